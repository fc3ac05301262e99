// The skim's block reader: 64 bytes at a time with AVX2, where the
// processor has it, for blocks that need only their braces counted and
// their picked words read.
#pragma once

#include <cstddef>

#include "reader/skim_rules.h"

namespace vandrix {

// Whether the block reader is built; it may be run only where the
// processor has AVX2 too (platform::cpu::HasAvx2).
bool HasAvx2Skimmer();

// The skim from P[from] over whole blocks, while at least one more than
// that and ControlRoom bytes are buffered: Stopped at a token that stops
// the skim, or Going at a token where the caller reads on one by one, at
// most a block and a byte before it may go on by blocks.
TSkimEnd SkimBlocksAvx2(const TSkimBytes &bytes, std::size_t from, TSkimRun &run);

}  // namespace vandrix
