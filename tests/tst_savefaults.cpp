// A save with a failure injected at each of its system calls in turn, and killed at each (by
// strace's fault injection), for a new file, a file replaced and a file written in place.
// Whatever happens, the registration's name holds the old file or the new one, whole; a
// failed save says so and leaves nothing beside it; a save that reports success left the new
// file. Killed while written in place, a file may be neither, and its old bytes are then in the
// backup beside it. The test prints the table of what each call's failure leaves.
#include "support/formsnapshot.h"
#include "support/imagemount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <unistd.h>

namespace {

const QString SaveFile = QStringLiteral(OLMA_SAVE_FILE);
const QByteArray OldBytes = "the registration saved before\r\n";
const QByteArray NewBytes = QByteArray("the registration as the form holds it now\r\n").repeated(20);

enum class Kind { New, Replaced, InPlace };

// The `ordinal`-th call of the system call `name` in the process, as strace counts them.
struct Call
{
    QString name;
    int ordinal;
};

struct Ran
{
    bool killed = false;
    int status = -1;
    QString err;
};

Ran runSave(const QStringList& straceOptions, const QString& target, const QString& content)
{
    QProcess p;
    p.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} +
                                          straceOptions +
                                          QStringList{QStringLiteral("--"), SaveFile, target, content});
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + 9, p.exitCode(),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

// A folder with the old file as the kind of save finds it, and the new content beside.
class Scene
{
public:
    // In a fresh folder of `base` (the temporary folder when empty).
    explicit Scene(Kind kind, const QString& base = QString())
        : m_kind(kind), m_dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/tst_savefaults-XXXXXX")
                                             : base + QStringLiteral("/XXXXXX"))
    {
        QVERIFY(m_dir.isValid() && QDir().mkdir(folder()));
        QVERIFY(writeBytes(content(), NewBytes));
        if (kind != Kind::New)
            QVERIFY(writeBytes(target(), OldBytes));
        if (kind == Kind::InPlace)
            QCOMPARE(::link(QFile::encodeName(target()).constData(),
                            QFile::encodeName(folder() + QStringLiteral("/other.txe")).constData()),
                     0);
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("f")); }
    QString target() const { return folder() + QStringLiteral("/reg.txe"); }
    // Beside the test, not on the disk tried: a stick's driver may read a file just written as zeros.
    QString content() const { return m_local.filePath(QStringLiteral("content")); }

    // What the name holds: "old", "new", "nothing" or "neither".
    QString held() const
    {
        if (!QFile::exists(target()))
            return QStringLiteral("nothing");
        const QByteArray bytes = fileBytes(target());
        if (m_kind == Kind::InPlace && fileBytes(folder() + QStringLiteral("/other.txe")) != bytes)
            return QStringLiteral("two files");
        return bytes == OldBytes   ? QStringLiteral("old")
               : bytes == NewBytes ? QStringLiteral("new")
                                   : QStringLiteral("neither");
    }
    // What else the folder holds: temporary files, backups (ending in "~") and anything else.
    QStringList beside(const char* kind) const
    {
        QStringList found;
        for (const QString& entry : QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::NoDotAndDotDot | QDir::System)) {
            if (entry == u"reg.txe" || entry == u"other.txe")
                continue;
            const bool backup = entry.startsWith(u"reg.txe.") && entry.endsWith(u'~');
            const bool temporary = entry.startsWith(u"reg.txe.") && !backup;
            if ((qstrcmp(kind, "backup") == 0 && backup) || (qstrcmp(kind, "temporary") == 0 && temporary) ||
                (qstrcmp(kind, "other") == 0 && !backup && !temporary))
                found << folder() + u'/' + entry;
        }
        return found;
    }

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QTemporaryDir m_local;
};

// The calls of an undisturbed save, from the mark the helper makes before it to its end.
QList<Call> callsOfASave(Kind kind, const QString& base)
{
    Scene scene(kind, base);
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("trace"));
    const Ran ran = runSave({QStringLiteral("-o"), log}, scene.target(), scene.content());
    if (ran.status != 0 || scene.held() != u"new")
        return {};
    QFile trace(log);
    if (!trace.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression callLine(QStringLiteral("^(?:\\d+\\s+)?(\\w+)\\("));
    QHash<QString, int> seen;
    QList<Call> calls;
    bool marked = false;
    for (const QByteArray& line : trace.readAll().split('\n')) {
        const QRegularExpressionMatch m = callLine.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const int ordinal = ++seen[name];
        if (name == u"exit_group")
            break;
        if (marked)
            calls << Call{name, ordinal};
        marked = marked || name == u"getppid";
    }
    return calls;
}

bool removesAName(const QString& call)
{
    return call == u"unlink" || call == u"unlinkat";
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(std::optional<ImageMount::Kind>)

class TestSaveFaults : public QObject
{
    Q_OBJECT

    // What one run left; fails the test where that is not one of the outcomes allowed.
    QString judged(Kind kind, const QString& base, const Call& call, const QString& fault)
    {
        Scene scene(kind, base);
        const bool kill = fault == u"SIGKILL";
        const QString inject =
            call.name + (kill ? QStringLiteral(":signal=SIGKILL") : QStringLiteral(":error=") + fault) +
            QStringLiteral(":when=%1").arg(call.ordinal);
        const Ran ran = runSave({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                 QStringLiteral("trace=") + call.name, QStringLiteral("-e"),
                                 QStringLiteral("inject=") + inject},
                                scene.target(), scene.content());
        const QString where = QStringLiteral("%1 #%2 %3: ").arg(call.name).arg(call.ordinal).arg(fault);
        const QString held = scene.held();
        const QStringList backups = scene.beside("backup");
        const QStringList temporaries = scene.beside("temporary");
        const auto fail = [&](const QString& why) {
            QTest::qFail(qPrintable(where + why +
                                    QStringLiteral(" (name holds %1, status %2, \"%3\", beside: %4)")
                                        .arg(held)
                                        .arg(ran.status)
                                        .arg(ran.err, (backups + temporaries).join(u' '))),
                         __FILE__, __LINE__);
            return QString();
        };
        if (!scene.beside("other").isEmpty())
            return fail(QStringLiteral("a file of another name was left"));
        const QString old = kind == Kind::New ? QStringLiteral("nothing") : QStringLiteral("old");
        const bool backupHoldsOld = backups.size() == 1 && fileBytes(backups[0]) == OldBytes;
        if (held != u"new" && held != old && !(kind == Kind::InPlace && held == u"neither" && backupHoldsOld))
            return fail(QStringLiteral("the name holds neither file whole"));
        if (kill) {
            if (ran.killed != true)
                return fail(QStringLiteral("not killed"));
            return held + (backups.isEmpty() ? QString() : QStringLiteral(", backup")) +
                   (temporaries.isEmpty() ? QString() : QStringLiteral(", temporary"));
        }
        const bool leftoversAllowed = removesAName(call.name);
        if (ran.status == 0) {
            if (held != u"new")
                return fail(QStringLiteral("saved, but the name does not hold the new file"));
            if (!leftoversAllowed && !(backups + temporaries).isEmpty())
                return fail(QStringLiteral("saved, and a file left beside"));
            return QStringLiteral("new");
        }
        if (ran.status != 1 || ran.err.isEmpty())
            return fail(QStringLiteral("neither saved nor an error shown"));
        if (held == u"new")
            return fail(QStringLiteral("an error shown for a file saved"));
        const bool backupNamed = backupHoldsOld && ran.err.contains(backups[0]);
        if (held == u"neither" && !backupNamed)
            return fail(QStringLiteral("a file left neither, and no backup named"));
        if (!leftoversAllowed && !temporaries.isEmpty())
            return fail(QStringLiteral("a temporary file left by a failed save"));
        if (!leftoversAllowed && !backups.isEmpty() && !backupNamed)
            return fail(QStringLiteral("a backup left and not named"));
        return held + QStringLiteral(", \"") + ran.err + u'"';
    }

private Q_SLOTS:
    void initTestCase()
    {
        QProcess probe;
        probe.start(QStringLiteral("strace"),
                    {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0)
            QSKIP("strace cannot trace here (no ptrace for this process)");
    }

    void everyCallFailingLeavesOneWholeFile_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<std::optional<ImageMount::Kind>>("disk");
        const std::optional<ImageMount::Kind> here;
        QTest::newRow("new file") << Kind::New << here;
        QTest::newRow("file replaced") << Kind::Replaced << here;
        QTest::newRow("written in place") << Kind::InPlace << here;
        // Sticks, with neither a rename that refuses to replace nor second names.
        QTest::newRow("new file on FAT") << Kind::New << std::optional(ImageMount::Kind::Fat);
        QTest::newRow("new file on exFAT") << Kind::New << std::optional(ImageMount::Kind::ExFat);
    }
    void everyCallFailingLeavesOneWholeFile()
    {
        QFETCH(Kind, kind);
        QFETCH(std::optional<ImageMount::Kind>, disk);
        std::optional<ImageMount> stick;
        if (disk) {
            stick.emplace(*disk, 16 * 1024 * 1024);
            if (!stick->mounted())
                QSKIP(qPrintable(stick->refusal()));
        }
        const QString base = stick ? stick->path() : QString();
        const QList<Call> calls = callsOfASave(kind, base);
        QVERIFY2(!calls.isEmpty(), "an undisturbed save was not traced");
        QStringList table{QStringLiteral("call | EIO | ENOSPC | SIGKILL")};
        for (const Call& call : calls) {
            QStringList row{QStringLiteral("%1 #%2").arg(call.name).arg(call.ordinal)};
            for (const QString& fault :
                 {QStringLiteral("EIO"), QStringLiteral("ENOSPC"), QStringLiteral("SIGKILL")}) {
                row << judged(kind, base, call, fault);
                if (QTest::currentTestFailed())
                    return;
            }
            table << row.join(QStringLiteral(" | "));
        }
        qInfo().noquote() << QTest::currentDataTag() << "\n" << table.join(u'\n');
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
