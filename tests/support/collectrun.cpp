/*
 * Runs a collector program in a child process and waits up to 60 s for it, collecting its exit
 * status, stdout and stderr as UTF-8. The status is -1 on a timeout or a crash. runCollector
 * merges extra environment settings and can drop root to uid and gid 65534. runCollectorFromShell
 * lets bash parse the arguments.
 */
#include "support/collectrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <grp.h>
#include <unistd.h>

namespace {

CollectRun finished(QProcess& p)
{
    // On a timeout there is no output, and err holds the process error string.
    if (!p.waitForFinished(60000))
        return {-1, QString(), p.errorString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

CollectRun runCollector(const QString& program, const QStringList& arguments, const QString& folder,
                        bool unprivileged, const QStringList& environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    p.setProcessEnvironment(env);
    if (unprivileged && geteuid() == 0) {
        // Runs in the child before exec. Groups and gid are dropped before uid, since after setuid
        // they can no longer be changed; any failure exits with 127.
        p.setChildProcessModifier([] {
            constexpr uid_t Nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(127);
        });
    }
    p.setWorkingDirectory(folder.isEmpty() ? QDir::tempPath() : folder);
    p.start(program, arguments);
    return finished(p);
}

CollectRun runCollectorFromShell(const QString& program, const QString& shellWords, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // The program is bash's $0, so exec replaces bash with it, and bash parses shellWords into its
    // arguments.
    p.start(QStringLiteral("/bin/bash"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + shellWords, program});
    return finished(p);
}

QString collectFixtures()
{
    return QStringLiteral(OLMA_TEST_DATA "/collect");
}

void copyCollectFixtures(const QString& to)
{
    const QDir from(collectFixtures());
    QDirIterator it(collectFixtures(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the subfolder layout, creating each target folder before copying into it.
        const QString target = to + u'/' + from.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(source, target));
    }
}
