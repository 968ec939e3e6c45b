// Start-up of the program against a bare Qt window holding one line of text, each as a whole
// process on the offscreen platform: the time from process start to the first painted frame
// and the peak memory, with their ratios to the baseline's measured in the same run.
// Usage: bench_startup [runs]   (the probes are looked up beside this program)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    double peakMiB = 0;
};

long long monotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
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
    return {(std::atoll(buffer) - started) / 1e6, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir(self, n > 0 ? static_cast<size_t>(n) : 0);
    dir = dir.substr(0, dir.rfind('/'));
    const std::string form = dir + "/startup_form";
    const std::string bare = dir + "/startup_bare";

    runOnce(form); // warm the caches for both
    runOnce(bare);
    std::vector<double> formTimes, bareTimes, formMemory, bareMemory;
    for (int i = 0; i < runs; ++i) {
        const Sample f = runOnce(form);
        const Sample b = runOnce(bare);
        formTimes.push_back(f.millis);
        formMemory.push_back(f.peakMiB);
        bareTimes.push_back(b.millis);
        bareMemory.push_back(b.peakMiB);
    }
    const double timeRatio = median(formTimes) / median(bareTimes);
    const double memoryRatio = median(formMemory) / median(bareMemory);
    std::printf("start-up to first paint (median of %d runs)\n", runs);
    std::printf("  registration window: %8.1f ms  %7.1f MiB peak\n", median(formTimes), median(formMemory));
    std::printf("  window with a label: %8.1f ms  %7.1f MiB peak\n", median(bareTimes), median(bareMemory));
    std::printf("  time ratio   %.2f (target at most 1.40) %s\n", timeRatio,
                timeRatio <= 1.4 ? "ok" : "OVER");
    std::printf("  memory ratio %.2f (target at most 1.20) %s\n", memoryRatio,
                memoryRatio <= 1.2 ? "ok" : "OVER");
    return 0;
}
