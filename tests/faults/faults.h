// Control of the fault-injecting platform backend, which the linker puts
// between the library and the POSIX backend in the fault-injection build only.
//
// Every call of the platform layer but the fatal exit is one file
// operation. The backend counts them from the last Reset on and makes the
// k-th one fail with a chosen error number. Its counts live in memory shared
// with child processes, so a parent reads what its child did after the
// child has ended, however it ended.
#pragma once

#include <string>

namespace vandrix::test::faults {

// Starts counting from 0; `failAt` (1-based, 0 for none) is the operation
// that fails, with `error`.
void Reset(long failAt = 0, int error = 0);

// Operations counted since Reset.
long Count();

// The first operation that failed on its own, without injection: 0 if none.
long FirstRealFailure();

// The name of the k-th operation counted ("Write", "Replace", ...).
std::string NameOf(long k);

}  // namespace vandrix::test::faults
