/*
 * The first call probes the processor; a static keeps the answer for later calls.
 */
#include "platform/cpu.h"

namespace vandrix::platform::cpu {

bool HasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace vandrix::platform::cpu
