// Save and Open of a typical registration, and of the worst files a registration may be: how long
// each takes and how much memory it needs beyond the idle window's.
#include "form/frolma.h"
#include "meanruntime.h"
#include "regfile/sizelimit.h"

#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messagebox.h"
#include "regfile/opencommand.h"
#include "regfile/savecommand.h"
#include "shell/application.h"
#include "support/formfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The largest registration file the program opens or saves.
constexpr qint64 FileBound = MaxRegistrationBytes;
constexpr double TimeTargetMs = 1000;
constexpr double MemoryTargetMiB = 150;
constexpr int Runs = 3;

// Kilobytes of a line of /proc/self/status such as "VmHWM:".
qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak resident size starts again from the present one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

std::unique_ptr<TFrOLMA> idleWindow()
{
    auto form = std::make_unique<TFrOLMA>();
    FrOLMA = form.get();
    form->show();
    QCoreApplication::processEvents();
    return form;
}

QByteArray registrationWith(const QByteArray& institution, const QByteArray& title, const QByteArray& notes)
{
    return "12/31/04\r\nNovak\r\nJana\r\njana@example.org\r\n" + institution +
           "\r\n---\r\nPoster: Yes\r\nOral Speach: No\r\nRadation "
           "Chemistry\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n---\r\n" +
           title + "\r\n---\r\nNo\r\n\r\n\r\n---\r\nSingle\r\n275\r\n---\r\n" + notes + "\r\n";
}

// A registration whose one growing value, made by `fill` from a byte count, brings the file to
// `size` bytes.
QByteArray registrationOfSize(qint64 size, const std::function<QByteArray(qint64)>& fill,
                              const std::function<QByteArray(const QByteArray&)>& place)
{
    const qint64 rest = place(QByteArray()).size();
    return place(fill(size - rest));
}

// A title block of `bytes` bytes in 20,000 lines.
QByteArray titleOf(qint64 bytes)
{
    constexpr int Lines = 20'000;
    const qint64 perLine = bytes / Lines;
    QByteArray title = (QByteArray(perLine - 2, 't') + "\r\n").repeated(Lines - 1);
    return title + QByteArray(bytes - title.size(), 'e');
}

struct Figures
{
    double openMs;
    double openMiB;
    double saveMs;
    double saveMiB;
};

// In a child process: Open of `path` into a fresh idle window, then Save of it to `saved`; prints
// the time and the peak memory above the idle window of each.
int openAndSaveOnce(const QString& path, const QString& saved)
{
    bool failed = false;
    messagebox::setHook([&](const messagebox::Request& r) {
        failed = failed || r.kind == messagebox::Kind::Error;
        return r.buttons == messagebox::Buttons::YesNo ? messagebox::Answer::Yes : messagebox::Answer::Ok;
    });
    QString chosen = path;
    TFileDialog::setHook([&](const TFileDialog&) { return std::optional<QString>(chosen); });
    std::unique_ptr<TFrOLMA> form = idleWindow();
    const qint64 idleKb = statusKb("VmRSS:");
    const auto above = [&] { return double(statusKb("VmHWM:") - idleKb) / 1024; };
    try {
        resetPeak();
        const double openMs = msPerRun(1, [&] { openRegistration(*form); });
        const double openMiB = above();
        chosen = saved;
        resetPeak();
        const double saveMs = msPerRun(1, [&] { saveRegistration(*form); });
        const double saveMiB = above();
        if (failed || !QFileInfo::exists(saved))
            return 3;
        std::printf("%f %f %f %f\n", openMs, openMiB, saveMs, saveMiB);
    } catch (const std::exception&) {
        return 3;
    }
    return 0;
}

// Each worst file is opened and saved in a process of its own, started afresh as a user's program
// would be: in one process a later Open would reuse memory that an earlier one touched and freed.
// Best time and highest memory of `Runs` runs.
Figures openAndSave(const QString& path, const QString& saved)
{
    Figures best{};
    for (int run = 0; run < Runs; ++run) {
        QFile::remove(saved);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open-save-once"), path, saved});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || f.size() != 4) {
            std::fprintf(stderr, "the Open or Save of %s failed\n", qPrintable(path));
            std::exit(2);
        }
        const Figures r{f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()};
        best.openMs = run == 0 ? r.openMs : std::min(best.openMs, r.openMs);
        best.saveMs = run == 0 ? r.saveMs : std::min(best.saveMs, r.saveMs);
        best.openMiB = std::max(best.openMiB, r.openMiB);
        best.saveMiB = std::max(best.saveMiB, r.saveMiB);
    }
    return best;
}

void reportTypical(const char* what, double ms, qint64 bytes)
{
    std::printf("%-36s %9.3f ms  (%lld bytes)\n", what, ms, static_cast<long long>(bytes));
}

// Prints one command on a worst file; whether it is within the targets.
bool reportWorst(const char* what, double ms, double mib, double typicalMs)
{
    std::printf("  %-6s %8.1f ms (%5.2f of the target, %6.0f x typical)  %7.1f MiB above idle (%4.2f of the "
                "target)\n",
                what, ms, ms / TimeTargetMs, ms / typicalMs, mib, mib / MemoryTargetMiB);
    return ms <= TimeTargetMs && mib <= MemoryTargetMiB;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication(app);
    if (argc == 4 && qstrcmp(argv[1], "--open-save-once") == 0)
        return openAndSaveOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    messagebox::setHook([](const messagebox::Request& r) {
        return r.buttons == messagebox::Buttons::YesNo ? messagebox::Answer::Yes : messagebox::Answer::Ok;
    });
    QTemporaryDir dir;
    QString chosen;
    TFileDialog::setHook([&](const TFileDialog&) { return std::optional<QString>(chosen); });

    double typicalSave = 0;
    double typicalOpen = 0;
    {
        std::unique_ptr<TFrOLMA> form = idleWindow();
        fillFull(*form);
        chosen = dir.filePath(QStringLiteral("typical.txe"));
        typicalSave = msPerRun(300, [&] { saveRegistration(*form); });
        reportTypical("Save, typical registration", typicalSave, QFileInfo(chosen).size());
        typicalOpen = msPerRun(300, [&] { openRegistration(*form); });
        reportTypical("Open, typical registration", typicalOpen, QFileInfo(chosen).size());
    }

    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::exit(2);
        return f.fileName();
    };
    const auto line = [](qint64 bytes) { return QByteArray(bytes, 'i'); };
    const QString institution =
        write("institution.txe", registrationOfSize(FileBound, line, [](const QByteArray& v) {
                  return registrationWith(v, QByteArray(), QByteArray());
              }));
    // Saving an opened title adds a line break to it; the saved file stays within the bound too.
    const QString title =
        write("title.txe", registrationOfSize(FileBound - 2, titleOf, [](const QByteArray& v) {
                  return registrationWith(QByteArrayLiteral("Institute"), v, QByteArray());
              }));
    const QString notes = write("notes.txe", registrationOfSize(FileBound, line, [](const QByteArray& v) {
                                    return registrationWith(QByteArrayLiteral("Institute"), QByteArray(), v);
                                }));

    std::printf("\nWorst files under the bound of %lld bytes, each opened and saved in a fresh process (best "
                "of %d;\ntargets %.0f ms and %.0f MiB above the idle window; typical: the figures above)\n",
                static_cast<long long>(FileBound), Runs, TimeTargetMs, MemoryTargetMiB);
    bool ok = true;
    const auto worst = [&](const char* what, const QString& path) {
        const Figures f = openAndSave(path, dir.filePath(QStringLiteral("saved.txe")));
        std::printf("%s (%lld bytes)\n", what, static_cast<long long>(QFileInfo(path).size()));
        ok = reportWorst("Open", f.openMs, f.openMiB, typicalOpen) && ok;
        ok = reportWorst("Save", f.saveMs, f.saveMiB, typicalSave) && ok;
    };
    worst("One line of 1 MiB in the institution box", institution);
    worst("Title of 1 MiB in 20,000 lines", title);
    worst("Notes of 1 MiB", notes);
    std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
    return ok ? 0 : 1;
}
