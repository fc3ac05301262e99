// The POSIX backend, compiled once more for the fault-injection tests under
// the namespace vandrix_posix, so that the injecting backend in
// faulty_platform.cpp can stand in its place and call it.
#define vandrix vandrix_posix
#include "platform/posix.cpp"
