// The skim: passes over the tokens from a file's position as NextToken
// reads them, without making them, for text where only the group depth and
// a few numbers matter. Braces count on the run's Depth; each counted word
// ("\fN", "\deffN", "\shplidN", "\shpzN": rtf_words.h) goes to its Words.
// It stops, at the token that does it, on a "}" that would take the depth
// below the Floor, on a "{" at the Floor as OpenStop says, on "\binN" with
// data, on a word longer than the reader's buffer, and where fewer than
// `tail` bytes are left (SkimTo: at `stopAt`): there it stops at the first
// token that starts at or past that place, its position at or past it.
#pragma once

#include <cstdint>

#include "reader/byte_file.h"
#include "reader/skim_rules.h"

namespace vandrix {

void Skim(TByteFile &file, TSkimRun &run, std::int64_t tail);
void SkimTo(TByteFile &file, TSkimRun &run, std::int64_t stopAt);

}  // namespace vandrix
