#include "regfile/savechecks.h"

#include "form/frolma.h"
#include "regfile/registrationformat.h"

#include <algorithm>
#include <array>

namespace {

bool titleHasSeparatorLine(const TFrOLMA& f)
{
    // Read back, such a line would end the title early and shift every later value.
    const QStringList lines = f.RTTitle->text().split(QStringLiteral("\r\n"));
    return lines.contains(QLatin1String(regformat::Separator));
}

bool noField(const TFrOLMA& f)
{
    return std::none_of(regformat::Fields.begin(), regformat::Fields.end(),
                        [&](const regformat::CheckLine& l) { return (f.*l.box)->isChecked(); });
}

struct Check
{
    bool (*fails)(const TFrOLMA&);
    const char* message;
};

// In the order they are evaluated; a later failing check replaces the message of an earlier.
const std::array<Check, 6> Checks{{
    {titleHasSeparatorLine, "A line of the title MUST NOT be ---!"},
    {noField, "You MUST write field first!"},
    {[](const TFrOLMA& f) { return f.EInstitution->text().isEmpty(); },
     "You MUST write your Institution first!"},
    {[](const TFrOLMA& f) { return f.EEmail->text().isEmpty(); }, "You MUST write your e-mail first!"},
    {[](const TFrOLMA& f) { return f.ELastName->text().isEmpty(); }, "You MUST write your last name!"},
    {[](const TFrOLMA& f) { return f.EFirstName->text().isEmpty(); }, "You MUST write your first name!"},
}};

} // namespace

QStringList failingSaveChecks(const TFrOLMA& form)
{
    QStringList messages;
    for (const Check& c : Checks) {
        if (c.fails(form))
            messages << QString::fromLatin1(c.message);
    }
    return messages;
}

QString saveRefusal(const TFrOLMA& form)
{
    const QStringList messages = failingSaveChecks(form);
    return messages.isEmpty() ? QString() : messages.last();
}
