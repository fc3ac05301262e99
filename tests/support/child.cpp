/*
 * Runs a function in a forked child and returns what it wrote to stderr with its exit code or
 * ending signal. The pipe is read to its end before the wait, since a child blocked on a full pipe
 * would never exit. Two helpers build and recognise a runtime error line.
 */
#include "support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vandrix::test {

ChildOutcome RunInChild(const std::function<void()> &body) {
  ChildOutcome outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return outcome;
  // Output still buffered at the fork would be copied into the child and could be written twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    body();
    _exit(0);
  }
  // While the parent held this end open, read would never report the end.
  close(pipeEnds[1]);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.stderrText.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return outcome;
  }
  outcome.exited = WIFEXITED(status);
  outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return outcome;
}

std::string FatalLinePrefix(int code) {
  char line[48];
  std::snprintf(line, sizeof line, "Error: Runtime error %3d at ", code);
  return line;
}

bool IsFatalLine(const std::string &text, int code) {
  std::string prefix = FatalLinePrefix(code);
  // The 9 bytes are eight upper-case hex digits and the line feed.
  if (text.size() != prefix.size() + 9 || text.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
    char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return text.back() == '\n';
}

}  // namespace vandrix::test
