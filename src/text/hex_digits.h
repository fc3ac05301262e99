// Bytes as upper-case hexadecimal digits, the digit of the high four bits
// first: the encoders of a picture's data.
#pragma once

#include <cstddef>

namespace vandrix {

// Writes the 2 * n digits of the n bytes to `digits`, with the fastest
// encoder that the processor has, chosen once at run time.
void ToHex(const unsigned char *bytes, std::size_t n, char *digits);

// The encoders one by one, for the tests: byte by byte from a table;
// sixteen bytes at a time with SSE2; 32 at a time with AVX2. Each is there
// only where it is built (HasSse2Encoder, HasAvx2Encoder) and may be run
// only where the processor has it (platform::cpu::HasAvx2).
void ToHexPlain(const unsigned char *bytes, std::size_t n, char *digits);
void ToHexSse2(const unsigned char *bytes, std::size_t n, char *digits);
void ToHexAvx2(const unsigned char *bytes, std::size_t n, char *digits);
bool HasSse2Encoder();
bool HasAvx2Encoder();

}  // namespace vandrix
