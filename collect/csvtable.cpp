#include "collect/csvtable.h"

#include "fileio/ioerrors.h"

#include <QIODevice>

namespace {

bool startsLikeFormula(const QString& t)
{
    return !t.isEmpty() && QStringView(u"=+-@\t\r").contains(t.front());
}

void put(QIODevice& out, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        raiseIoError(out);
}

void putRecord(QIODevice& out, const QList<Cell>& cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const Cell& c : cells)
        fields << csvField(c);
    put(out, (fields.join(u',') + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

QString csvField(const Cell& cell)
{
    if (cell.number)
        return QString::number(*cell.number);
    QString t = cell.text;
    if (startsLikeFormula(t))
        t.prepend(u'\'');
    if (!t.contains(u',') && !t.contains(u'"') && !t.contains(u'\n') && !t.contains(u'\r'))
        return t;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

void writeRegistrationsCsv(QIODevice& out, const QList<RegistrationRow>& rows, const FormCaptions& captions)
{
    put(out, QByteArrayLiteral("\xEF\xBB\xBF"));
    QList<Cell> headings;
    for (const QString& h : registrationHeadings(captions))
        headings << Cell::ofText(h);
    putRecord(out, headings);
    for (const RegistrationRow& r : rows)
        putRecord(out, registrationCells(r, captions));
}
