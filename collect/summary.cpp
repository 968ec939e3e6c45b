#include "collect/summary.h"

#include <algorithm>

namespace {

template <typename Pred> int countOf(const QList<RegistrationRow>& rows, Pred pred)
{
    return int(
        std::count_if(rows.begin(), rows.end(), [&](const RegistrationRow& r) { return r.read && pred(r); }));
}

int feesOf(const QList<RegistrationRow>& rows, int room)
{
    int sum = 0;
    for (const RegistrationRow& r : rows) {
        if (r.read && (room < 0 || r.room == room))
            sum += r.computedFee;
    }
    return sum;
}

} // namespace

QStringList summaryHeadings()
{
    return {QStringLiteral("Item"), QStringLiteral("Count"), QStringLiteral("Fees (EUR)")};
}

QList<SummaryLine> summarize(const QList<RegistrationRow>& rows, const FormCaptions& captions)
{
    QList<SummaryLine> s;
    s << SummaryLine{
        QStringLiteral("Registrations read"), countOf(rows, [](const auto&) { return true; }), {}};
    for (int room = 0; room < captions.rooms.size(); ++room) {
        s << SummaryLine{captions.rooms[room], countOf(rows, [&](const auto& r) { return r.room == room; }),
                         feesOf(rows, room)};
    }
    s << SummaryLine{QStringLiteral("Accompanying persons"),
                     countOf(rows, [](const auto& r) { return r.accompanied; }),
                     {}};
    s << SummaryLine{QStringLiteral("All computed fees"), {}, feesOf(rows, -1)};
    for (int field = 0; field < captions.fields.size(); ++field) {
        s << SummaryLine{captions.fields[field],
                         countOf(rows, [&](const auto& r) { return r.fields[std::size_t(field)]; }),
                         {}};
    }
    s << SummaryLine{QStringLiteral("Posters"), countOf(rows, [](const auto& r) { return r.poster; }), {}};
    s << SummaryLine{
        QStringLiteral("Oral presentations"), countOf(rows, [](const auto& r) { return r.oral; }), {}};
    s << SummaryLine{
        QStringLiteral("Files with problems"),
        int(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return !r.problems.isEmpty(); })),
        {}};
    return s;
}
