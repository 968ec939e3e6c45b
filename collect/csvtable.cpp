#include "collect/csvtable.h"

#include "fileio/ioerrors.h"

#include <QIODevice>

#include <algorithm>

namespace {

// What a spreadsheet program would take for a formula or a command: "=" always; a tab or a
// carriage return first, which some programs skip; a sign ("+", "-", "@", which Excel and
// Lotus start formulas with) followed by what makes one: a name or reference, a bracket, an
// operator, or the "|" and "!" of a DDE command. A sign before a number, a blank or nothing
// ("-", "+48 123", "-5 participants") is a text to every program and stays as it is.
bool startsLikeFormula(const QString& t)
{
    if (t.isEmpty())
        return false;
    if (QStringView(u"=\t\r").contains(t.front()))
        return true;
    if (!QStringView(u"+-@").contains(t.front()) || t.size() == 1)
        return false;
    const QChar next = t.at(1);
    if (next.isLetter() || QStringView(u"$(=+-@'\"").contains(next))
        return true;
    return std::any_of(t.begin() + 1, t.end(),
                       [](QChar c) { return QStringView(u"()|!:;*/^&<>=+-%\"").contains(c); });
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
