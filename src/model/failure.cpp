/*
 * Ends the process once the two scratch files of the watched TFiles are discarded; Fail and Check
 * both go through FailAt.
 */
#include "model/failure.h"

#include <cstdint>

#include "model/document.h"
#include "platform/platform.h"

namespace vandrix {
namespace {

TFiles *Watched = nullptr;

[[noreturn]] void FailAt(int code, const void *address) {
  // Nothing is reported here: the process ends whatever comes of it.
  if (Watched != nullptr) {
    platform::DiscardScratch(Watched->Place, Watched->Output, Watched->Scratch);
    platform::DiscardScratch(Watched->Place, Watched->Spool, Watched->SpoolScratch);
  }
  platform::Fatal(code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

}  // namespace

// Only the pointer is kept, so `files` must outlive any later failure.
void WatchOnFailure(TFiles &files) { Watched = &files; }

// Not inlined, so that return address 0 is the place that called Fail.
__attribute__((noinline)) void Fail(int code) { FailAt(code, __builtin_return_address(0)); }

__attribute__((noinline)) void Check(int code) {
  if (code != 0) FailAt(code, __builtin_return_address(0));
}

}  // namespace vandrix
