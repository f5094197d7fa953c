#pragma once
// The program's festival and commemoration lists.

#include <climits>
#include <span>

namespace bramblet::calendar::tables {

/// How a solar festival's day is found in its month.
enum class FestivalDay {
    Fixed,                 ///< the given day of the month
    SecondSunday,          ///< Sunday, days 8..14
    SecondSundayOnTwelfth, ///< Sunday on the 12th (then day 12 is also the 2nd Sunday)
    ThirdSunday,           ///< Sunday, days 15..21
    FourthThursday,        ///< Thursday, days 22..28
};

inline constexpr int kEveryYear = INT_MIN;

struct SolarFestivalRow {
    int month;
    int day; ///< for FestivalDay::Fixed
    FestivalDay rule;
    int fromYear;          ///< first year the row applies, or kEveryYear
    const char* shortName; ///< empty: the row writes only the full text
    const char* fullText;
};

/// In the order they are tested; a later applying row overwrites an earlier one.
extern const std::span<const SolarFestivalRow> kSolarFestivals;

struct LunarFestivalRow {
    int month;
    int day;
    const char* name;
};

/// Festivals of ordinary (not leap) lunar months.
extern const std::span<const LunarFestivalRow> kLunarFestivals;

} // namespace bramblet::calendar::tables
