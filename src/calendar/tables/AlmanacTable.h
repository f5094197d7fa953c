#pragma once
// The activities suited (宜) and unsuited (忌) for each solar-month branch and cycle day, derived
// from the 1740 almanac manual by tools/almanac/derive_almanac_table.py (how each line came about
// is in AlmanacDerivation.tsv beside the generated source).

namespace bramblet::calendar::tables {

/// 720 lines separated by "\r\n"; line (branch * 60 + cycleDay + 1), branch 0 being the 子 month
/// (from 大雪) and cycle day 0 甲子. Each line is the suited words, a TAB, the unsuited words;
/// words inside a half are separated by ".".
extern const char* const kAlmanacTableText;

} // namespace bramblet::calendar::tables
