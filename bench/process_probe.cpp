// Starts a windowed program again and again on the X display and measures, for each run, the
// time from the start of the process to its first window being mapped and the process's peak
// memory (VmHWM) once it has settled. Prints the median and the range of both.
//   process_probe [--runs N] [--settle MS] -- PROGRAM [ARGUMENTS...]
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The process's VmHWM in KiB, or -1.
long peakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // A match at position 0 only, so the text has to open the line.
        if (line.rfind("VmHWM:", 0) == 0) {
            // The number starts after the six characters of "VmHWM:"; strtol skips the blanks
            // before it and stops at the unit, so "VmHWM:   51200 kB" gives 51200.
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    // Also the result when the status file cannot be opened, since the loop then reads nothing.
    return -1;
}

// A negative value means not measured; main gives up on a run that has one.
struct Run {
    double mappedMs = -1;
    long peakKiB = -1;
};

Run runOnce(Display* display, char** program, int settleMs) {
    // Watch the root for new top-level windows before the program can make one.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Passing True drops the events still queued, so a window mapped during the run before cannot
    // end this one's wait at once.
    XSync(display, True);
    // Taken before the fork, so that creating the process and loading the program count too.
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        // Reached only if execvp fails. _exit leaves the stdio buffers and exit handlers inherited
        // from the parent alone; the parent sees no window and waits out its deadline.
        _exit(127);
    }
    Run run;
    const Clock::time_point deadline = start + std::chrono::seconds(10);
    while (run.mappedMs < 0 && Clock::now() < deadline) {
        // XNextEvent blocks on an empty queue, which would defeat the deadline, so it is called
        // only while events are pending.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && run.mappedMs < 0) {
                run.mappedMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
        // The pause between polls adds roughly 0.2 ms to the measured time at worst.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    // Must come before the kill: an ended process has no VmHWM line to read.
    run.peakKiB = peakMemory(pid);
    kill(pid, SIGTERM);
    int status = 0;
    // Reaps the child, so that runs do not overlap.
    waitpid(pid, &status, 0);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    return run;
}

template <class T>
void report(const char* what, std::vector<T> values, double divisor, const char* unit) {
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: of 10 runs, the sixth
    // smallest. The list must not be empty.
    const double median = static_cast<double>(values[values.size() / 2]) / divisor;
    std::printf("%-26s median %7.2f %s  (min %.2f, max %.2f)\n", what, median, unit,
                static_cast<double>(values.front()) / divisor,
                static_cast<double>(values.back()) / divisor);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    int settleMs = 500;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
            // Text that is no number reads as 0 and becomes 1, so report gets at least one value.
            runs = std::max(1, std::atoi(argv[++first]));
        } else if (std::strcmp(argv[first], "--settle") == 0 && first + 1 < argc) {
            settleMs = std::max(0, std::atoi(argv[++first]));
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            // The first argument not recognised begins the program's command, so "--" may be left
            // out.
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: process_probe [--runs N] [--settle MS] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "process_probe: no X display\n");
        return 1;
    }
    std::vector<double> mapped;
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        // argv ends with a null pointer, so its tail is already the list execvp needs.
        const Run run = runOnce(display, argv + first, settleMs);
        if (run.mappedMs < 0 || run.peakKiB < 0) {
            std::fprintf(stderr, "process_probe: %s mapped no window within 10 s\n", argv[first]);
            return 1;
        }
        mapped.push_back(run.mappedMs);
        peaks.push_back(run.peakKiB);
    }
    std::printf("%s (%d runs)\n", argv[first], runs);
    report("  start to window mapped", mapped, 1, "ms ");
    report("  peak memory (VmHWM)", peaks, 1024, "MiB");
    XCloseDisplay(display);
    return 0;
}
