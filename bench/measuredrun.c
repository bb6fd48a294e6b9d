// SPDX-License-Identifier: MIT
// Runs a program and reports its wall time, CPU time and peak memory on file descriptor 3:
//   kolvenar-measured-run PROGRAM [ARG...]
// A child forked from a large benchmark process starts with that process's resident set
// as its high-water mark, so the peak of the program itself is only known when it is
// forked from a small process like this one.
#define _GNU_SOURCE
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        close(3);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    const double cpu = (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                       (double)usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    dprintf(3, "%d %.9f %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall, cpu,
            usage.ru_maxrss);
    return 0;
}
