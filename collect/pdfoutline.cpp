/*
 * Adds a two-level outline to a PDF through qpdf's C interface. withOutline() reads the PDF into a
 * Document and builds an /Outlines dictionary whose single item is `top` and whose grandchildren
 * are `children`. It links the outline into the catalog with /PageMode /UseOutlines and writes the
 * PDF back to memory. Document owns the qpdf handle and turns qpdf errors into PlatformError.
 */
#include "collect/pdfoutline.h"

#include "fileio/platformerror.h"

#include <qpdf/qpdf-c.h>

#include <memory>
#include <vector>

namespace {

// qpdf's C interface: its C++ headers do not compile with clang in C++20.
class Document
{
public:
    explicit Document(const QByteArray& pdf) : m_data(qpdf_init())
    {
        qpdf_set_suppress_warnings(m_data, QPDF_TRUE);
        // Warnings are suppressed; only a result with QPDF_ERRORS set, found by check(), ends the
        // read.
        check(qpdf_read_memory(m_data, "forms", pdf.constData(), static_cast<unsigned long long>(pdf.size()),
                               nullptr));
    }
    ~Document() { qpdf_cleanup(&m_data); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    qpdf_data data() const { return m_data; }
    // The outline root and its items are made indirect objects, so /Parent, /First, /Last, /Prev
    // and /Next refer to them by reference.
    qpdf_oh dictionary() const { return qpdf_make_indirect_object(m_data, qpdf_oh_new_dictionary(m_data)); }

    // An item opening `page` at its top, under `parent`.
    qpdf_oh item(const Bookmark& mark, qpdf_oh parent) const
    {
        // Bookmark pages count from 1 and qpdf_get_page_n from 0, hence page - 1 below; page 0 or
        // one past the last page is refused.
        if (mark.page < 1 || mark.page > qpdf_get_num_pages(m_data))
            throw PlatformError(QStringLiteral("the forms document has no page %1").arg(mark.page));
        const qpdf_oh item = dictionary();
        qpdf_oh_replace_key(m_data, item, "/Title",
                            qpdf_oh_new_unicode_string(m_data, mark.title.toUtf8().constData()));
        qpdf_oh_replace_key(m_data, item, "/Parent", parent);
        const qpdf_oh destination = qpdf_oh_new_array(m_data);
        qpdf_oh_append_item(m_data, destination, qpdf_get_page_n(m_data, size_t(mark.page - 1)));
        qpdf_oh_append_item(m_data, destination, qpdf_oh_new_name(m_data, "/XYZ"));
        // The destination is [page /XYZ null null null]: in PDF, null left, top and zoom keep the
        // viewer's current values.
        for (int i = 0; i < 3; ++i)
            qpdf_oh_append_item(m_data, destination, qpdf_oh_new_null(m_data));
        qpdf_oh_replace_key(m_data, item, "/Dest", destination);
        return item;
    }

    // Links the items as the children of `parent`, in their order, each shown.
    void adopt(qpdf_oh parent, const std::vector<qpdf_oh>& children, qsizetype shown) const
    {
        for (size_t i = 0; i < children.size(); ++i) {
            if (i > 0)
                qpdf_oh_replace_key(m_data, children[i], "/Prev", children[i - 1]);
            if (i + 1 < children.size())
                qpdf_oh_replace_key(m_data, children[i], "/Next", children[i + 1]);
        }
        // With no children the parent gets no /First, /Last or /Count and stays a leaf.
        if (children.empty())
            return;
        qpdf_oh_replace_key(m_data, parent, "/First", children.front());
        qpdf_oh_replace_key(m_data, parent, "/Last", children.back());
        // A positive /Count marks the item open, with that many visible descendants.
        qpdf_oh_replace_key(m_data, parent, "/Count", qpdf_oh_new_integer(m_data, shown));
    }

    QByteArray written()
    {
        check(qpdf_init_write_memory(m_data));
        // The pages' streams go through as Qt compressed them.
        qpdf_set_decode_level(m_data, qpdf_dl_none);
        check(qpdf_write(m_data));
        return {reinterpret_cast<const char*>(qpdf_get_buffer(m_data)),
                qsizetype(qpdf_get_buffer_length(m_data))};
    }

private:
    void check(QPDF_ERROR_CODE code)
    {
        // Only the error bit counts: a code with just the warning bit set returns normally.
        if ((code & QPDF_ERRORS) == 0)
            return;
        const qpdf_error error = qpdf_get_error(m_data);
        throw PlatformError(
            QStringLiteral("the forms document could not be made: ") +
            QString::fromUtf8(error ? qpdf_get_error_full_text(m_data, error) : "qpdf failed"));
    }

    qpdf_data m_data;
};

} // namespace

QByteArray withOutline(const QByteArray& pdf, const Bookmark& top, const QList<Bookmark>& children)
{
    Document document(pdf);
    const qpdf_data data = document.data();
    const qpdf_oh root = document.dictionary();
    qpdf_oh_replace_key(data, root, "/Type", qpdf_oh_new_name(data, "/Outlines"));
    const qpdf_oh first = document.item(top, root);
    std::vector<qpdf_oh> items;
    items.reserve(size_t(children.size()));
    for (const Bookmark& child : children)
        items.push_back(document.item(child, first));
    document.adopt(first, items, children.size());
    // The open top item shows its children: the outline shows them all.
    document.adopt(root, {first}, children.size() + 1);
    const qpdf_oh catalog = qpdf_get_root(data);
    qpdf_oh_replace_key(data, catalog, "/Outlines", root);
    qpdf_oh_replace_key(data, catalog, "/PageMode", qpdf_oh_new_name(data, "/UseOutlines"));
    return document.written();
}
