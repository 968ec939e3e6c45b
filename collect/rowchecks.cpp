#include "collect/rowchecks.h"

#include "regfile/filename.h"

#include <QCollator>
#include <QDate>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString compared(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

constexpr qsizetype NamedOthers = 3;

QString nameKey(const RegistrationRow& r)
{
    const QString last = compared(r.lastName);
    const QString first = compared(r.firstName);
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

// The date as the form holds it, month/day/year of this century; invalid when it is no date.
QDate formDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    bool ok[3] = {};
    const int month = parts[0].trimmed().toInt(&ok[0]);
    const int day = parts[1].trimmed().toInt(&ok[1]);
    const int year = parts[2].trimmed().toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return {};
    return QDate(year < 100 ? 2000 + year : year, month, day);
}

bool later(const RegistrationRow& a, const RegistrationRow& b)
{
    const QDate da = formDate(a.date);
    const QDate db = formDate(b.date);
    if (da.isValid() != db.isValid())
        return da.isValid();
    if (da != db)
        return da > db;
    return a.modifiedMs > b.modifiedMs;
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
    if (row.statedFee != row.computedFee) {
        const QString stated = row.statedFeeText.isEmpty()
                                   ? QStringLiteral("no fee")
                                   : QStringLiteral("the fee ") + quoted(row.statedFeeText);
        row.problems << QStringLiteral("The file states %1, the form computes %2 euro.")
                            .arg(stated)
                            .arg(row.computedFee);
    }
    const QString expected = proposedFileName(row.lastName, row.firstName) + QStringLiteral(".txe");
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
            if (files.size() <= NamedOthers)
                files << i;
        }
        if (bySpelling.size() < 2)
            continue;
        QStringList spellings = bySpelling.keys();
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
            const qsizetype unnamed = group.size() - spellingCount.value(exact[i]) - others.size();
            QString message =
                QStringLiteral("Possibly the same person as ") + others.join(QStringLiteral(", "));
            if (unnamed > 0)
                message += QStringLiteral(" and %1 more files").arg(unnamed);
            rows[i].problems << message + u'.';
        }
    }
}

void chooseCounted(QList<RegistrationRow>& rows)
{
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].counted = false;
        if (rows[i].read && rows[i].passesSaveChecks)
            candidates << i;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](qsizetype a, qsizetype b) { return later(rows[a], rows[b]); });
    // From the latest file on, each file counts unless a file already counted names the same
    // person: so every file left out names the one that counts instead.
    QHash<QString, qsizetype> countedByName;
    QHash<QString, qsizetype> countedByEmail;
    for (qsizetype i : candidates) {
        RegistrationRow& r = rows[i];
        const QString name = nameKey(r);
        const QString email = emailKey(r);
        const qsizetype by = !name.isEmpty() && countedByName.contains(name) ? countedByName.value(name)
                             : !email.isEmpty() && countedByEmail.contains(email)
                                 ? countedByEmail.value(email)
                                 : -1;
        if (by >= 0) {
            r.problems << QStringLiteral("Replaced by the later file %1.").arg(quoted(rows[by].shownName));
            continue;
        }
        r.counted = true;
        if (!name.isEmpty())
            countedByName.insert(name, i);
        if (!email.isEmpty())
            countedByEmail.insert(email, i);
    }
}

QString countingRule()
{
    return QStringLiteral(
        "Counted: each file read that passes Save's checks, except one replaced by a later file "
        "of the same person (the same last and first name, or the same e-mail); later means "
        "by the date in the form, then by the file's modification time.");
}

void sortByName(QList<RegistrationRow>& rows)
{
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
