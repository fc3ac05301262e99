// What the processor can do, asked once: the one probe of its features,
// which the SIMD paths (text/hex_digits, text/utf8, reader/masks and
// reader/skim_avx2) choose by. It asks the processor, not the system: the
// same on every system that the library is built for.
#pragma once

namespace vandrix::platform::cpu {

// Whether the processor runs AVX2 instructions; false where the compiler
// gives no way to ask (a processor other than x86).
bool HasAvx2();

}  // namespace vandrix::platform::cpu
