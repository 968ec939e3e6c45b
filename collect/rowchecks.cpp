/*
 * Checks registration rows alone and against one another, and picks which rows count.
 * checkFeeAndName() and checkDate() add problems to one row. checkDuplicates() adds messages to
 * rows sharing a name, an e-mail, or a name spelt differently. chooseCounted() groups the files of
 * each person and counts only the latest that passes Save's checks, and sortByName() orders the
 * rows. Unread rows take no part in the duplicate checks or the grouping.
 */
#include "collect/rowchecks.h"

#include "collect/formdate.h"
#include "regfile/filename.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString compared(const QString& text)
{
    // Exact keys ignore only outer blanks and case: "Nowak " and "nowak" match, "Now ak" and
    // "nowak" do not.
    return text.trimmed().toCaseFolded();
}

constexpr qsizetype NamedOthers = 3;

QString nameKey(const RegistrationRow& r)
{
    const QString last = compared(r.lastName);
    const QString first = compared(r.firstName);
    // A row with neither name has an empty key, which no check links.
    return last.isEmpty() && first.isEmpty() ? QString() : last + u'\n' + first;
}

// The names without diacritics, case and repeated blanks: "Łukasz  Nowak" is "lukasz nowak".
QString looseNameKey(const RegistrationRow& r)
{
    const auto loose = [](const QString& text) {
        QString plain;
        for (QChar c : text.normalized(QString::NormalizationForm_D)) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            // The stroke of Ł is no combining mark.
            plain += c == u'\u0141' ? u'L' : c == u'\u0142' ? u'l' : c;
        }
        return plain.simplified().toCaseFolded();
    };
    const QString last = loose(r.lastName);
    const QString first = loose(r.firstName);
    return last.isEmpty() && first.isEmpty() ? QString() : last + u'\n' + first;
}

QString emailKey(const RegistrationRow& r)
{
    return compared(r.email);
}

// Whether `a` is the later file of one person: by the date in the form (a file with no date,
// or one that cannot be read, is the earliest), then by the modification time.
bool later(const RegistrationRow& a, const RegistrationRow& b)
{
    const QDate da = readFormDate(a.date).date;
    const QDate db = readFormDate(b.date).date;
    // A valid date is later than a missing or unreadable one, whatever the modification times.
    if (da.isValid() != db.isValid())
        return da.isValid();
    if (da != db)
        return da > db;
    // Equal dates fall back to the modification time; with equal times neither row is later.
    return a.modifiedNs > b.modifiedNs;
}

// The files of each person: linked by the same name or the same e-mail, also through other
// files ("A" and "B" share the name, "B" and "C" the e-mail: all three are one person).
QList<QList<qsizetype>> samePersonGroups(const QList<RegistrationRow>& rows)
{
    QList<qsizetype> parent(rows.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Union-find with path halving: each step points i at its grandparent.
    const auto root = [&](qsizetype i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    QHash<QString, qsizetype> firstByName;
    QHash<QString, qsizetype> firstByEmail;
    // The first row with a key stands for it; each later row with the key joins its set, so sets
    // merge across names and e-mails.
    const auto link = [&](QHash<QString, qsizetype>& first, const QString& key, qsizetype i) {
        if (key.isEmpty())
            return;
        if (const auto found = first.constFind(key); found != first.cend())
            parent[root(i)] = root(*found);
        else
            first.insert(key, i);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].read)
            continue;
        link(firstByName, nameKey(rows[i]), i);
        link(firstByEmail, emailKey(rows[i]), i);
    }
    // Groups are numbered by the first appearance of their root, and each lists its rows in input
    // order; unread rows belong to none.
    QHash<qsizetype, qsizetype> groupOfRoot;
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].read)
            continue;
        const qsizetype r = root(i);
        if (!groupOfRoot.contains(r)) {
            groupOfRoot.insert(r, groups.size());
            groups.append(QList<qsizetype>());
        }
        groups[groupOfRoot.value(r)] << i;
    }
    return groups;
}

// Rows that share a non-empty key each get the message naming the other files.
template <typename Key> void markShared(QList<RegistrationRow>& rows, Key key, const QString& what)
{
    QHash<QString, QList<qsizetype>> byKey;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].read)
            continue;
        const QString k = key(rows[i]);
        if (!k.isEmpty())
            byKey[k] << i;
    }
    for (const QList<qsizetype>& group : std::as_const(byKey)) {
        if (group.size() < 2)
            continue;
        for (qsizetype i : group) {
            QStringList others;
            for (qsizetype j : group) {
                // others holds at most NamedOthers names: with five files sharing a key, each
                // names three and adds "and 1 more files".
                if (j != i && others.size() < NamedOthers)
                    others << quoted(rows[j].shownName);
            }
            // A folder of many copies must not make every row name every other file.
            const qsizetype unnamed = group.size() - 1 - others.size();
            QString message = what + others.join(QStringLiteral(", "));
            if (unnamed > 0)
                message += QStringLiteral(" and %1 more files").arg(unnamed);
            rows[i].problems << message + u'.';
        }
    }
}

} // namespace

void checkFeeAndName(RegistrationRow& row)
{
    if (!row.read)
        return;
    // statedFee is empty when the fee line is not a whole number, so such a line never equals the
    // computed fee and is always reported.
    if (row.statedFee != row.computedFee) {
        const QString stated = row.statedFeeText.isEmpty()
                                   ? QStringLiteral("no fee")
                                   : QStringLiteral("the fee ") + quoted(row.statedFeeText);
        row.problems << QStringLiteral("The file states %1, the form computes %2 euro.")
                            .arg(stated)
                            .arg(row.computedFee);
    }
    const QString expected = proposedFileName(row.lastName, row.firstName) + QStringLiteral(".txe");
    // Only the last part of the shown path is compared, so the folder the file sits in does not
    // matter.
    if (QFileInfo(row.shownName).fileName() != expected)
        row.problems
            << QStringLiteral("The file name is not the one the form proposes: %1.").arg(quoted(expected));
}

void checkDuplicates(QList<RegistrationRow>& rows)
{
    markShared(rows, nameKey, QStringLiteral("The same last and first name as in "));
    markShared(rows, emailKey, QStringLiteral("The same e-mail as in "));
    // Names that differ only in how they were typed: a weaker note, which replaces nothing.
    QList<QString> exact(rows.size());
    QHash<QString, QList<qsizetype>> byLooseName;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].read)
            continue;
        exact[i] = nameKey(rows[i]);
        if (const QString loose = looseNameKey(rows[i]); !loose.isEmpty())
            byLooseName[loose] << i;
    }
    for (const QList<qsizetype>& group : std::as_const(byLooseName)) {
        // The first few files of each spelling are all a message names.
        QHash<QString, QList<qsizetype>> bySpelling;
        for (qsizetype i : group) {
            QList<qsizetype>& files = bySpelling[exact[i]];
            // Every spelling gets a key even when its list is full, so bySpelling.size() counts
            // all spellings; each list keeps at most NamedOthers + 1 rows.
            if (files.size() <= NamedOthers)
                files << i;
        }
        // A single spelling means the exact name check already reported these rows; only different
        // spellings of one loose name get this note.
        if (bySpelling.size() < 2)
            continue;
        QStringList spellings = bySpelling.keys();
        // Sorting the spellings makes the files named independent of hash order.
        spellings.sort();
        QHash<QString, qsizetype> spellingCount;
        for (qsizetype i : group)
            ++spellingCount[exact[i]];
        for (qsizetype i : group) {
            QStringList others;
            for (const QString& spelling : spellings) {
                if (spelling == exact[i])
                    continue;
                for (qsizetype j : bySpelling.value(spelling)) {
                    if (others.size() < NamedOthers)
                        others << quoted(rows[j].shownName);
                }
            }
            // unnamed counts the rows of other spellings left out: with spellings of 2, 2 and 1
            // files, a row of the first names 3 and leaves 5 - 2 - 3 = 0.
            const qsizetype unnamed = group.size() - spellingCount.value(exact[i]) - others.size();
            QString message =
                QStringLiteral("Possibly the same person as ") + others.join(QStringLiteral(", "));
            if (unnamed > 0)
                message += QStringLiteral(" and %1 more files").arg(unnamed);
            rows[i].problems << message + u'.';
        }
    }
}

void checkDate(RegistrationRow& row)
{
    if (row.read && readFormDate(row.date).unreadable)
        row.problems
            << QStringLiteral("The date %1 cannot be read as month, day and year.").arg(quoted(row.date));
}

void chooseCounted(QList<RegistrationRow>& rows)
{
    // counted and replacedBy are reset first, so a second run on the same rows gives the same
    // counted flags.
    for (RegistrationRow& r : rows) {
        r.counted = false;
        r.replacedBy.clear();
    }
    for (const QList<qsizetype>& group : samePersonGroups(rows)) {
        QList<qsizetype> candidates;
        for (qsizetype i : group) {
            if (rows[i].passesSaveChecks)
                candidates << i;
        }
        // A person with no file passing Save's checks has no counted row, and none of the files is
        // marked replaced.
        if (candidates.isEmpty())
            continue;
        // Of files equally late, the one found first.
        const qsizetype latest =
            *std::max_element(candidates.begin(), candidates.end(),
                              [&](qsizetype a, qsizetype b) { return later(rows[b], rows[a]); });
        rows[latest].counted = true;
        const QString counting = quoted(rows[latest].shownName);
        for (qsizetype i : candidates) {
            if (i == latest)
                continue;
            RegistrationRow& r = rows[i];
            r.replacedBy = rows[latest].path;
            // When the latest is not strictly later, date and modification time both tie, and the
            // message says so.
            if (later(rows[latest], r))
                r.problems << QStringLiteral("Replaced by the later file %1.").arg(counting);
            else
                r.problems << QStringLiteral(
                                  "Replaced by the file %1, which has the same date and modification "
                                  "time: which of the two is later cannot be told.")
                                  .arg(counting);
        }
    }
}

QString countingRule()
{
    return QStringLiteral(
        "Counted: each file read that passes Save's checks, except one replaced by a later file "
        "of the same person (the same last and first name, or the same e-mail, also through "
        "other files: of all files so linked, only the latest counts); later means by the date "
        "in the form, whatever its separator, then by the file's modification time.");
}

void sortByName(QList<RegistrationRow>& rows)
{
    // Polish collation, ignoring case, by last then first name; the shown name breaks ties, and
    // stable_sort keeps input order for rows equal in all three.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&](const RegistrationRow& a, const RegistrationRow& b) {
        if (const int c = collator.compare(a.lastName, b.lastName))
            return c < 0;
        if (const int c = collator.compare(a.firstName, b.firstName))
            return c < 0;
        return a.shownName < b.shownName;
    });
}
