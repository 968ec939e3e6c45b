#include "collect/rowchecks.h"

#include "regfile/filename.h"

#include <QCollator>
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
    markShared(
        rows,
        [](const RegistrationRow& r) {
            const QString last = compared(r.lastName);
            const QString first = compared(r.firstName);
            return last.isEmpty() && first.isEmpty() ? QString() : last + u'\n' + first;
        },
        QStringLiteral("The same last and first name as in "));
    markShared(
        rows, [](const RegistrationRow& r) { return compared(r.email); },
        QStringLiteral("The same e-mail as in "));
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
