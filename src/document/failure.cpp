/*
 * Releases the files of the document in progress, then ends the process, reporting an address cut
 * to 32 bits.
 */
#include "document/failure.h"

#include <cstdint>

#include "document/state.h"
#include "platform/platform.h"

namespace vandrix {
namespace {

[[noreturn]] void FailAt(int code, const void *address) {
  T_Files &files = Doc.Files;
  // Results are ignored here: the process ends whatever they are.
  if (files.Input != platform::NoFile) platform::Close(files.Input);
  platform::DiscardScratch(files.Place, files.Output, files.Scratch);
  platform::DiscardScratch(files.Place, files.Spool, files.SpoolScratch);
  platform::Fatal(code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

}  // namespace

// Kept out of line so that the return address is that of the failing call, not of a function this
// was inlined into.
__attribute__((noinline)) void Fail(int code) { FailAt(code, __builtin_return_address(0)); }

__attribute__((noinline)) void Check(int code) {
  if (code != 0) FailAt(code, __builtin_return_address(0));
}

}  // namespace vandrix
