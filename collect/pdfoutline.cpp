#include "collect/pdfoutline.h"

#include "fileio/platformerror.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace {

using Object = QPDFObjectHandle;

class Outline
{
public:
    explicit Outline(QPDF& pdf) : m_pdf(pdf)
    {
        for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            m_pages.push_back(page.getObjectHandle());
    }

    // An item opening `page` at its top, under `parent`.
    Object item(const Bookmark& mark, Object parent)
    {
        if (mark.page < 1 || size_t(mark.page) > m_pages.size())
            throw PlatformError(QStringLiteral("the forms document has no page %1").arg(mark.page));
        Object item = m_pdf.makeIndirectObject(Object::newDictionary());
        item.replaceKey("/Title", Object::newUnicodeString(mark.title.toStdString()));
        item.replaceKey("/Parent", std::move(parent));
        item.replaceKey("/Dest", Object::newArray({m_pages[size_t(mark.page - 1)], Object::newName("/XYZ"),
                                                   Object::newNull(), Object::newNull(), Object::newNull()}));
        return item;
    }

    // Links the items as the children of `parent`, in their order, all shown.
    static void adopt(Object parent, const std::vector<Object>& children)
    {
        if (children.empty())
            return;
        for (size_t i = 0; i < children.size(); ++i) {
            Object child = children[i];
            if (i > 0)
                child.replaceKey("/Prev", children[i - 1]);
            if (i + 1 < children.size())
                child.replaceKey("/Next", children[i + 1]);
        }
        parent.replaceKey("/First", children.front());
        parent.replaceKey("/Last", children.back());
        parent.replaceKey("/Count", Object::newInteger(qint64(children.size())));
    }

private:
    QPDF& m_pdf;
    std::vector<Object> m_pages;
};

} // namespace

QByteArray withOutline(const QByteArray& pdf, const Bookmark& top, const QList<Bookmark>& children)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("forms", pdf.constData(), size_t(pdf.size()));
        Outline outline(document);
        Object root = document.makeIndirectObject(Object::newDictionary());
        root.replaceKey("/Type", Object::newName("/Outlines"));
        Object first = outline.item(top, root);
        std::vector<Object> items;
        items.reserve(size_t(children.size()));
        for (const Bookmark& child : children)
            items.push_back(outline.item(child, first));
        Outline::adopt(first, items);
        Outline::adopt(root, {first});
        // The open top item shows its children: the outline's count is all it shows.
        root.replaceKey("/Count", Object::newInteger(qint64(items.size()) + 1));
        document.getRoot().replaceKey("/Outlines", root);
        document.getRoot().replaceKey("/PageMode", Object::newName("/UseOutlines"));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // The pages' streams go through as Qt compressed them.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return {reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize())};
    } catch (const PlatformError&) {
        throw;
    } catch (const std::exception& e) {
        throw PlatformError(QStringLiteral("the forms document could not be made: ") +
                            QString::fromUtf8(e.what()));
    }
}
