// Runs a program and reports its wall time, CPU time and peak resident set.
//
// usage: run_measured RESULT_FILE PROGRAM [ARGS...]
//
// Writes one line to RESULT_FILE: "wall_s user_s sys_s maxrss_kib exit_status".
// bench/compare times through this small launcher rather than forking from
// Python: the peak resident set of a child counts the pages of the process
// it was forked from until its exec, and this launcher's are few (about a
// megabyte) where the Python interpreter's are many.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_measured RESULT_FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = vfork();
    if (pid < 0) {
        std::fprintf(stderr, "run_measured: fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "run_measured: wait: %s\n", std::strerror(errno));
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
    const double user = static_cast<double>(usage.ru_utime.tv_sec) + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec);
    const double sys = static_cast<double>(usage.ru_stime.tv_sec) + 1e-6 * static_cast<double>(usage.ru_stime.tv_usec);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "run_measured: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    std::fprintf(out, "%.6f %.6f %.6f %ld %d\n", wall, user, sys, usage.ru_maxrss, code);
    std::fclose(out);
    return 0;
}
