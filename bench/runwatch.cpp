// Runs a command and appends to FIGURES when a marker file first appeared (ms after the start,
// -1 if never), when the command ended (ms) and its peak RSS (KiB), for the queue benchmarks.
// The marker is looked for every 0.1 ms. Usage: runwatch FIGURES MARKER COMMAND [ARGUMENT...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: runwatch FIGURES MARKER COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const char* marker = argv[2];
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double marked = -1;
    int status = 0;
    rusage usage{};
    const timespec pause{0, 100 * 1000};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (marked < 0 && access(marker, F_OK) == 0) {
            marked = MillisecondsSince(start);
        }
        nanosleep(&pause, nullptr);
    }
    const double ended = MillisecondsSince(start);
    if (marked < 0 && access(marker, F_OK) == 0) {
        marked = ended;
    }
    std::FILE* figures = std::fopen(argv[1], "a");
    if (figures == nullptr) {
        return 1;
    }
    std::fprintf(figures, "%.3f %.3f %ld\n", marked, ended, usage.ru_maxrss);
    return std::fclose(figures) == 0 ? 0 : 1;
}
