// Start-up of the program against a bare Qt window holding one line of text, each as a whole
// process on the offscreen platform: the time from process start to the first painted frame,
// the processor time and the peak memory, with their ratios to the baseline's measured in the
// same run.
//
// The two programs run in pairs, in alternating order, and the time ratio is the median of the
// pairs' own ratios: on a shared machine whose speed drifts from second to second, the two runs
// of a pair meet the same machine, while a ratio of two medians mixes runs made at different
// speeds. All runs are held on the processor the benchmark starts on: the processors of a
// virtual machine can differ in speed by a third, and a pair split across two would compare the
// processors, not the programs.
// Usage: bench_startup [pairs]   (the probes are looked up beside this program)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Sample
{
    double millis = 0;
    double cpuMillis = 0;
    double peakMiB = 0;
};

long long monotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double millis(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Sample runOnce(const std::string& program)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const long long started = monotonicNanos();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(2);
    }
    close(out[1]);
    char buffer[64] = {};
    const ssize_t got = read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not reach its first paint\n", program.c_str());
        std::exit(2);
    }
    return {static_cast<double>(std::atoll(buffer) - started) / 1e6,
            millis(usage.ru_utime) + millis(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

struct Series
{
    std::vector<double> time, cpu, memory;
    void add(const Sample& s)
    {
        time.push_back(s.millis);
        cpu.push_back(s.cpuMillis);
        memory.push_back(s.peakMiB);
    }
};

void printRow(const char* name, const Series& s)
{
    std::printf("  %-20s %8.1f ms  %8.1f ms  %7.1f MiB\n", name, median(s.time), median(s.cpu),
                median(s.memory));
}

void printRatio(const char* name, double ratio)
{
    std::printf("  %-20s %6.3f\n", name, ratio);
}

void printRatio(const char* name, double ratio, double target)
{
    std::printf("  %-20s %6.3f (target at most %.2f) %s\n", name, ratio, target,
                ratio <= target ? "ok" : "OVER");
}

// Qt warns on every start when the session has no runtime folder; the probes get one of their
// own for the benchmark's run. Returns the folder to remove afterwards, or null.
const char* giveRuntimeFolder()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return nullptr;
    static char folder[] = "/tmp/bench_startup.XXXXXX";
    if (!mkdtemp(folder))
        return nullptr;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    return folder;
}

// Children inherit the affinity, so both programs of every pair run where the benchmark does.
void holdToOneProcessor()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0)
        std::printf("held on processor %d\n", cpu);
}

} // namespace

int main(int argc, char* argv[])
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* runtimeFolder = giveRuntimeFolder();
    holdToOneProcessor();
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir(self, n > 0 ? static_cast<size_t>(n) : 0);
    dir = dir.substr(0, dir.rfind('/'));
    const std::string formProgram = dir + "/startup_form";
    const std::string bareProgram = dir + "/startup_bare";

    runOnce(formProgram); // warm the caches for both
    runOnce(bareProgram);
    Series form, bare;
    std::vector<double> timeRatios, cpuRatios;
    for (int i = 0; i < pairs; ++i) {
        const bool formFirst = i % 2 == 0;
        const Sample first = runOnce(formFirst ? formProgram : bareProgram);
        const Sample second = runOnce(formFirst ? bareProgram : formProgram);
        const Sample& f = formFirst ? first : second;
        const Sample& b = formFirst ? second : first;
        form.add(f);
        bare.add(b);
        timeRatios.push_back(f.millis / b.millis);
        cpuRatios.push_back(f.cpuMillis / b.cpuMillis);
    }
    std::printf("start-up to first paint (medians of %d pairs)\n", pairs);
    std::printf("  %-20s %11s %11s %11s\n", "", "to paint", "processor", "peak");
    printRow("registration window", form);
    printRow("window with a label", bare);
    printRatio("time ratio", median(timeRatios), 1.4);
    printRatio("processor ratio", median(cpuRatios));
    printRatio("memory ratio", median(form.memory) / median(bare.memory), 1.2);
    if (runtimeFolder)
        rmdir(runtimeFolder);
    return 0;
}
