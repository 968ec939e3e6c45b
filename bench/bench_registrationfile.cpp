// Save and Open of a typical registration, and Open of large files: how long each takes, how
// Open grows with the file's size, and how much memory it needs beyond the idle window's.
#include "form/frolma.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "regfile/opencommand.h"
#include "regfile/savecommand.h"
#include "shell/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr double OpenGrowthTarget = 12.0;
constexpr double MemoryTarget = 6.0;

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

void fillTypical(TFrOLMA& f)
{
    f.MEDate->setText(QStringLiteral("12/31/04"));
    f.ELastName->setText(QStringLiteral("Nov\u00e1kov\u00e1"));
    f.EFirstName->setText(QStringLiteral("Jana"));
    f.EEmail->setText(QStringLiteral("jana@example.org"));
    f.EInstitution->setText(QStringLiteral("Politechnika \u0141\u00f3d\u017a"));
    f.CBPoster->setChecked(true);
    f.CBRadiatChem->setChecked(true);
    f.RTTitle->setText(QStringLiteral("Electron transfer in ice\r\nRadicals at 77 K\r\n"));
    f.EAFirstName->setText(QStringLiteral("Piotr"));
    f.EExtraNotes->setText(QStringLiteral("Vegetarian meals, please"));
}

// Milliseconds per run of `command` on the window, the mean of `runs`.
double msPerRun(int runs, const std::function<void()>& command)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        command();
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void report(const char* what, double ms, qint64 bytes)
{
    std::printf("%-46s %10.3f ms  %8.1f MB/s  (%lld bytes)\n", what, ms, double(bytes) / 1e6 / (ms / 1e3),
                static_cast<long long>(bytes));
}

QByteArray registrationWith(const QByteArray& institution, const QByteArray& title)
{
    return "12/31/04\r\nNovak\r\nJana\r\njana@example.org\r\n" + institution +
           "\r\n---\r\nPoster: Yes\r\nOral Speach: No\r\nRadation "
           "Chemistry\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n---\r\n" +
           title + "\r\n---\r\nNo\r\n\r\n\r\n---\r\nSingle\r\n275\r\n---\r\n\r\n";
}

// A title block of `lines` lines of 100 bytes each.
QByteArray titleOf(int lines)
{
    const QByteArray line = QByteArray(98, 't') + "\r\n";
    return line.repeated(lines).chopped(2);
}

struct LargeOpen
{
    double ms;
    double memoryRatio;
    qint64 bytes;
};

// One Open of `path` into a fresh idle window of this process: its time and peak memory growth.
int openOnce(const QString& path)
{
    TFileDialog::setHook([&](const TFileDialog&) { return std::optional<QString>(path); });
    std::unique_ptr<TFrOLMA> form = idleWindow();
    const qint64 idleKb = statusKb("VmRSS:");
    resetPeak();
    const double ms = msPerRun(1, [&] { openRegistration(*form); });
    std::printf("%f %f\n", ms, double(statusKb("VmHWM:") - idleKb) * 1024);
    return 0;
}

// Each large Open runs in a process of its own, started afresh as a user's program would be. In
// one process every later Open would reuse memory that an earlier one had touched and freed,
// which makes a small file look cheaper than a large one whose memory the system must supply.
LargeOpen openLarge(const QString& path)
{
    double best = 0;
    double memory = 0;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-once"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() != 2) {
            std::fprintf(stderr, "the Open of %s failed\n", qPrintable(path));
            std::exit(2);
        }
        const double ms = figures.value(0).toDouble();
        best = run == 0 ? ms : std::min(best, ms);
        memory = std::max(memory, figures.value(1).toDouble() / double(QFileInfo(path).size()));
    }
    return {best, memory, QFileInfo(path).size()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication(app);
    messagebox::setHook([](const messagebox::Request& r) {
        return r.buttons == messagebox::Buttons::YesNo ? messagebox::Answer::Yes : messagebox::Answer::Ok;
    });
    if (argc == 3 && qstrcmp(argv[1], "--open-once") == 0)
        return openOnce(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    QString chosen;
    TFileDialog::setHook([&](const TFileDialog&) { return std::optional<QString>(chosen); });

    {
        std::unique_ptr<TFrOLMA> form = idleWindow();
        fillTypical(*form);
        chosen = dir.filePath(QStringLiteral("typical.txe"));
        const double save = msPerRun(300, [&] { saveRegistration(*form); });
        report("Save, typical registration", save, QFileInfo(chosen).size());
        const double open = msPerRun(300, [&] { openRegistration(*form); });
        report("Open, typical registration", open, QFileInfo(chosen).size());
    }

    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QString title2 = write("title-2mb.txe", registrationWith("Institute", titleOf(20'000)));
    const QString title20 = write("title-20mb.txe", registrationWith("Institute", titleOf(200'000)));
    const QString institution2 =
        write("institution-2mb.txe", registrationWith(QByteArray(2'000'000, 'i'), "x"));

    std::printf(
        "\nOpen of large files, each in a fresh process (best of 3; memory: peak growth over the idle "
        "window / file size)\n");
    bool ok = true;
    const auto large = [&](const char* what, const QString& path) {
        const LargeOpen r = openLarge(path);
        report(what, r.ms, r.bytes);
        std::printf("%-46s %10.2f x file size (target at most %.0f)\n", "  peak memory growth", r.memoryRatio,
                    MemoryTarget);
        ok = ok && r.memoryRatio <= MemoryTarget;
        return r;
    };
    const LargeOpen small = large("Open, title of 20,000 lines (2 MB)", title2);
    const LargeOpen big = large("Open, title of 200,000 lines (20 MB)", title20);
    large("Open, institution line of 2 MB", institution2);
    const double ratio = big.ms / small.ms;
    std::printf("\nOpen time 20 MB / 2 MB: %.2f (10x the size; target at most %.0f)\n", ratio,
                OpenGrowthTarget);
    ok = ok && ratio <= OpenGrowthTarget;
    std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
    return ok ? 0 : 1;
}
