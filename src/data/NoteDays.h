#pragma once
// Table 记事 as the rest of the program reads it: the days that have a note (the calendar's
// marks), a day's note (the calendar's 安排与记事 page) and the days whose note holds a keyword
// (the note query). The daily notes module owns the table; everything it writes goes through
// its rules (modules/notes/DailyNotes.h), and these reads are the only others.

#include "data/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramblet {

/// Appends the 日期值 of every note in ID order (duplicates kept); false when the table could
/// not be read.
bool loadNoteDays(Database& db, std::vector<std::int64_t>& days);

/// The text of the day's note (the first one in ID order), or empty when the day has none.
std::optional<std::string> noteTextOn(Database& db, std::int64_t dayValue);

/// The DayValues whose note holds `keyword` (taken literally), oldest first; with `range` only
/// those from its first to its last DayValue.
std::vector<std::int64_t> noteDaysMatching(Database& db, std::string_view keyword,
                                           const std::optional<std::pair<std::int64_t, std::int64_t>>& range);

} // namespace bramblet
