#pragma once
// Day-correction lists (generated: DayCorrections.cpp comes from tools/derive_day_corrections;
// edit the tool or its data, never its output). Each list holds sorted correction-list indices of
// solar terms or new moons, AD 619 / 1645 to 1959, whose historical day is one day later or one
// day earlier than the astronomical day.

#include <span>

namespace bramblet::calendar::tables {

extern const std::span<const int> kTermDayLater;
extern const std::span<const int> kTermDayEarlier;
extern const std::span<const int> kNewMoonDayLater;
extern const std::span<const int> kNewMoonDayEarlier;

} // namespace bramblet::calendar::tables
