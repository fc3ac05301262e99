/* runner: runs one command and prints its wall time and peak memory.
 *
 *   runner OUT PROGRAM [ARGS...]
 *
 * OUT is a file that receives the program's standard output ("-" keeps the
 * runner's own). Prints one line, "SECONDS MAXRSS_KIB STATUS", where
 * SECONDS is the wall time from just before fork to the end of the wait,
 * MAXRSS_KIB the largest resident set of the program or of any process it
 * waited for, and STATUS the exit status (128 + signal when killed). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: runner OUT PROGRAM [ARGS...]\n");
        return 2;
    }
    int out = -1;
    if (strcmp(argv[1], "-") != 0) {
        out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) {
            fprintf(stderr, "runner: %s: %s\n", argv[1], strerror(errno));
            return 2;
        }
    }
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = fork();
    if (pid < 0) {
        perror("runner: fork");
        return 2;
    }
    if (pid == 0) {
        if (out >= 0) {
            dup2(out, 1);
            close(out);
        }
        execvp(argv[2], argv + 2);
        fprintf(stderr, "runner: %s: %s\n", argv[2], strerror(errno));
        _exit(127);
    }
    int status;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) < 0) {
        perror("runner: wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double wall = (double)(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %ld %d\n", wall, ru.ru_maxrss, code);
    return 0;
}
