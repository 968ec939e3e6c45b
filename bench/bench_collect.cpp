// olma-collect on generated folders of 1,000 and 10,000 registrations, each run in a process of
// its own: files per second, and the peak memory of 10,000 against that of 1,000. Then the
// 1,000 as paper forms in one PDF: pages per second and bytes per page, against the workbook's
// run of the same files.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so that the collector runs with this process's environment.
extern char** environ;

namespace {

// The 10,000-file run must take under this many wall-clock seconds, and its peak memory may be at
// most this ratio times that of the 1,000-file run.
constexpr double SecondsTarget = 5.0;
constexpr double PeakRatioTarget = 1.5;
// The PDF run must make at least this many pages a second at no more than 20 KiB a page.
constexpr double PagesPerSecondTarget = 50;
constexpr double BytesPerPageTarget = 20 * 1024;

// A registration as Save writes it, in the code page's bytes; every person is another.
QByteArray registration(int i)
{
    // The number goes into the last name and the mail address, so that no two registrations are
    // alike.
    const QByteArray n = QByteArray::number(i);
    const QByteArray last = "Wi\x9Cniewska" + n;
    const QByteArray first = "\xA3ucja";
    QByteArray lines = "12/31/04\r\n" + last + "\r\n" + first + "\r\nlucja" + n +
                       "@ichtj.waw.pl\r\nInstytut Chemii i Techniki J\xB9"
                       "drowej\r\n---\r\n"
                       "Poster: Yes\r\nOral Speach: No\r\nRadation Chemistry\r\n\r\n\r\n\r\n"
                       "Photochemistry\r\n\r\n\r\n\r\n---\r\n"
                       "Radioliza wody w porach\r\nnanomateria\xB3\xF3w\r\n\r\n---\r\n";
    // Every third registration, for i = 0, 3, 6 and so on, takes the first branch, so 1,000 files
    // give 334 of it and 666 of the other.
    const bool accompanied = i % 3 == 0;
    lines += accompanied ? "Yes\r\nNowak\r\nJan\r\n---\r\nDouble\r\n400\r\n"
                         : "No\r\n\r\n\r\n---\r\nSingle\r\n275\r\n";
    lines += "---\r\nPrzelew 400 \x80\r\n";
    return lines;
}

// Stops with false at the first file that cannot be opened or written; if mkpath fails, that shows
// up as the first open failing.
bool generate(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        // The index in the name keeps every file name distinct.
        QFile f(folder + QStringLiteral("/OLMA 2005 Reg Wi\u015bniewska%1 \u0141ucja.txe").arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(registration(i)) < 0)
            return false;
    }
    return true;
}

// The figures of one collector run; status stays -1 when the spawn fails or the child does not
// exit normally, and main takes any status but 0 as a failure.
struct Figures
{
    double seconds = 0;
    // The processor time the collector used: on a busy machine the wall time says more about
    // the other processes.
    double cpuSeconds = 0;
    // From ru_maxrss, which Linux gives in kilobytes.
    long peakKb = 0;
    int status = -1;
};

// One run of the collector with `options` on the folder.
Figures collect(const QString& folder, const QList<QByteArray>& options)
{
    // The collector's path comes from the OLMA_COLLECT definition; argv points into program, in
    // and options, which all stay alive until posix_spawn has returned.
    const QByteArray program = OLMA_COLLECT;
    const QByteArray in = folder.toLocal8Bit();
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& option : options)
        argv.push_back(const_cast<char*>(option.constData()));
    argv.push_back(const_cast<char*>(in.constData()));
    argv.push_back(nullptr);
    Figures f;
    // The timer starts before the spawn, so the wall time also covers the start and the exit of
    // the process.
    QElapsedTimer timer;
    timer.start();
    // The collector's own report is not part of the figures shown.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Only stdout goes to /dev/null, so the collector's errors still reach stderr.
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return f;
    int status = 0;
    rusage usage{};
    // Blocks until the child ends, and fills usage with that child's own processor time and peak
    // memory.
    wait4(pid, &status, 0, &usage);
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    f.peakKb = usage.ru_maxrss;
    const auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    f.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    // A child killed by a signal also reports -1.
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    std::printf("olma-collect, -o and --csv, one process per run\n");
    Figures small;
    Figures large;
    // The 1,000-file run comes first and fills small, then the 10,000-file run fills large, each
    // through its pointer.
    for (const auto& [count, figures] : {std::pair<int, Figures*>{1000, &small}, {10000, &large}}) {
        const QString folder = dir.filePath(QStringLiteral("in%1").arg(count));
        if (!generate(folder, count)) {
            std::fprintf(stderr, "cannot generate %d files\n", count);
            return 2;
        }
        const QString out = dir.filePath(QStringLiteral("out%1").arg(count));
        *figures = collect(folder, {"-o", (out + QStringLiteral(".xlsx")).toLocal8Bit(), "--csv",
                                    (out + QStringLiteral(".csv")).toLocal8Bit()});
        if (figures->status != 0) {
            std::fprintf(stderr, "olma-collect ended with status %d on %d files\n", figures->status, count);
            return 2;
        }
        std::printf("%6d files: %.2f s (processor %.2f s), %.0f files/s, peak memory %.1f MiB\n", count,
                    figures->seconds, figures->cpuSeconds, count / figures->seconds,
                    figures->peakKb / 1024.0);
    }
    // For example, peaks of 48 MiB and 60 MiB give 1.25, which is within the 1.5 target.
    const double ratio = double(large.peakKb) / double(small.peakKb);
    const bool fast = large.seconds < SecondsTarget;
    const bool flat = ratio <= PeakRatioTarget;
    std::printf("10000 files in %.2f s (target < %.0f s): %s\n", large.seconds, SecondsTarget,
                fast ? "met" : "MISSED");
    std::printf("peak memory 10000 / 1000 files: %.2f (target <= %.1f): %s\n", ratio, PeakRatioTarget,
                flat ? "met" : "MISSED");

    // The same 1,000 files as paper forms, after the page that lists them.
    const QString pdf = dir.filePath(QStringLiteral("forms.pdf"));
    // Reuses the folder generated for the 1,000-file run, so this run must come after the loop.
    const Figures forms = collect(dir.filePath(QStringLiteral("in1000")), {"--forms", pdf.toLocal8Bit()});
    if (forms.status != 0) {
        std::fprintf(stderr, "olma-collect --forms ended with status %d\n", forms.status);
        return 2;
    }
    constexpr int Forms = 1000;
    // The list page is counted in the file size but not in the divisor: a 15,000,000-byte PDF
    // gives 15,000 bytes, about 14.6 KiB, a page.
    const double bytesPerPage = double(QFileInfo(pdf).size()) / Forms;
    const double pagesPerSecond = Forms / forms.seconds;
    std::printf("olma-collect --forms, 1000 files: %.2f s (processor %.2f s), %.0f pages/s, %.1f KiB a page, "
                "peak memory %.1f MiB\n",
                forms.seconds, forms.cpuSeconds, pagesPerSecond, bytesPerPage / 1024, forms.peakKb / 1024.0);
    // Compared with small, the workbook run over the same 1,000 files.
    std::printf("forms / workbook of the same files: %.2f times the time, %.2f times the processor time\n",
                forms.seconds / small.seconds, forms.cpuSeconds / small.cpuSeconds);
    const bool quick = pagesPerSecond >= PagesPerSecondTarget;
    const bool compact = bytesPerPage <= BytesPerPageTarget;
    std::printf("%.0f pages/s (target >= %.0f): %s\n", pagesPerSecond, PagesPerSecondTarget,
                quick ? "met" : "MISSED");
    std::printf("%.1f KiB a page (target <= %.0f KiB): %s\n", bytesPerPage / 1024, BytesPerPageTarget / 1024,
                compact ? "met" : "MISSED");
    // The exit code is 0 only when all four targets are met and 1 when any is missed; 2 is kept
    // for a failure to generate the files or to run the collector.
    return fast && flat && quick && compact ? 0 : 1;
}
