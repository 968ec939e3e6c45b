/*
 * Lays out the columns shared by the CSV table and the workbook's "Registrations" sheet: the
 * headings, the positions the Summary's formulas use, and the cells of one registration, all in
 * the same order with the captioned fields inserted after Title. Every text cell passes through
 * visibleText first.
 */
#include "collect/columns.h"

namespace {

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

Cell text(const QString& t)
{
    return Cell::ofText(visibleText(t));
}

} // namespace

QString visibleText(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        const bool c0 = u < 0x20 && c != u'\t' && c != u'\n';
        // C1 includes what the code page leaves undefined: 0x90 would start a terminal's DCS.
        const bool c1 = u >= 0x7f && u <= 0x9f;
        if (c0 || c1)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

QStringList registrationHeadings(const FormCaptions& captions)
{
    QStringList h{QStringLiteral("File"),
                  QStringLiteral("Date"),
                  QStringLiteral("Last name"),
                  QStringLiteral("First name"),
                  QStringLiteral("E-mail"),
                  QStringLiteral("Institution"),
                  Heading::poster,
                  Heading::oral,
                  QStringLiteral("Title")};
    h << captions.fields;
    h << QStringList{QStringLiteral("Accompanying person: first name"),
                     QStringLiteral("Accompanying person: last name"),
                     Heading::room,
                     Heading::roomRate,
                     Heading::accompanyingFee,
                     Heading::statedFee,
                     Heading::computedFee,
                     QStringLiteral("Extra notes"),
                     Heading::counted,
                     Heading::problems};
    return h;
}

// Each position is found by looking up its heading, so it follows whatever number of captioned
// fields the headings hold; with two fields, poster is 6, oral 7, firstField 9, room 13 and
// problems 20.
RegistrationColumns registrationColumns(const FormCaptions& captions)
{
    const QStringList h = registrationHeadings(captions);
    return {int(h.indexOf(Heading::poster)),          int(h.indexOf(Heading::oral)),
            int(h.indexOf(captions.fields.value(0))), int(h.indexOf(Heading::room)),
            int(h.indexOf(Heading::roomRate)),        int(h.indexOf(Heading::accompanyingFee)),
            int(h.indexOf(Heading::statedFee)),       int(h.indexOf(Heading::computedFee)),
            int(h.indexOf(Heading::counted)),         int(h.indexOf(Heading::problems))};
}

QList<Cell> registrationCells(const RegistrationRow& r, const FormCaptions& captions)
{
    const QString problems = r.problems.join(u'\n');
    // An unread file still fills a row as wide as the headings: only its name, Counted as No and
    // its problems, every other cell empty.
    if (!r.read) {
        QList<Cell> cells(registrationHeadings(captions).size());
        cells.front() = text(r.shownName);
        cells[registrationColumns(captions).counted] = text(yesNo(false));
        cells.back() = text(problems);
        return cells;
    }
    // The cells must follow registrationHeadings one for one; a cell added or moved here needs its
    // heading moved alike.
    QList<Cell> c{text(r.shownName),     text(r.date),        text(r.lastName),
                  text(r.firstName),     text(r.email),       text(r.institution),
                  text(yesNo(r.poster)), text(yesNo(r.oral)), text(r.title)};
    for (bool field : r.fields)
        c << text(yesNo(field));
    // QList::value gives an empty caption for a room index outside the captions' rooms.
    c << text(r.accFirstName) << text(r.accLastName)
      << text(r.room ? captions.rooms.value(*r.room) : QString()) << Cell::ofEuro(r.roomRate)
      << Cell::ofEuro(r.accompanyingFee);
    // A stated fee that is no whole number shows as the file holds it.
    c << (r.statedFee ? Cell::ofEuro(*r.statedFee) : text(r.statedFeeText));
    c << Cell::ofEuro(r.computedFee) << text(r.notes) << text(yesNo(r.counted)) << text(problems);
    return c;
}
