#pragma once
#include <QString>
#include <QStringList>

// olma-collect run as an organiser runs it, and its fixture folder.
struct CollectRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` in `folder` (the temporary folder when empty), in the test's
// environment with the "NAME=value" settings of `environment`. Root reads every file whatever its
// mode; `unprivileged` runs it as a user who may not (Qt refuses to start with only the
// effective user changed).
CollectRun runCollector(const QString& program, const QStringList& arguments, const QString& folder,
                        bool unprivileged = false, const QStringList& environment = {});
// Runs `program` as a shell hands it the arguments written in bash's words (`$'\xe1'` for a byte
// that is no UTF-8), so they reach it byte for byte.
CollectRun runCollectorFromShell(const QString& program, const QString& shellWords, const QString& folder);

// The folder tests/data/collect, its subfolders included.
QString collectFixtures();
// Copies it into `to`; a failed copy fails the test.
void copyCollectFixtures(const QString& to);
