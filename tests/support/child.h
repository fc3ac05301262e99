// Running library calls in a child process, for the fatal path, which ends
// the process that it runs in.
#pragma once

#include <functional>
#include <string>

namespace vandrix::test {

struct ChildOutcome {
  bool exited = false;  // ended by exit, not by a signal
  int code = -1;        // exit code, or the signal number
  std::string stderrText;
};

// Runs `body` in a forked child whose standard error is captured; the child
// exits with 0 when `body` returns.
ChildOutcome RunInChild(const std::function<void()> &body);

// The line that the fatal path writes for `code`, up to the address: the
// number right-aligned in three characters.
std::string FatalLinePrefix(int code);

// Whether `text` is exactly the fatal line for `code`: the prefix, eight
// upper-case hexadecimal digits and a line end.
bool IsFatalLine(const std::string &text, int code);

}  // namespace vandrix::test
