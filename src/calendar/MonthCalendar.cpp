#include "calendar/MonthCalendar.h"

#include <cmath>
#include <utility>

#include "calendar/AstronomicalSeries.h"
#include "calendar/CalendarDate.h"
#include "calendar/Instants.h"

namespace bramblet::calendar {

const std::array<const char*, 24> kTermNames = {
    "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种",
    "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪"};

const std::array<const char*, 12> kLunarMonthNames = {"十二", "正", "二", "三", "四", "五",
                                                      "六",   "七", "八", "九", "十", "十一"};

namespace {

constexpr const char* kLeapMark = "闰";
constexpr const char* kLongMonth = "大";
constexpr const char* kShortMonth = "小";
constexpr const char* kPhaseNames[] = {"朔", "上弦", "望", "下弦"};

constexpr double kTropicalYear = 365.2422;
// Day number near the winter solstice of December 2000: the origin of the solstice-year grid.
constexpr double kSolsticeOrigin = 355;
constexpr double kTermSpacing = 15.2184;
constexpr double kLunation = 29.5306;
constexpr double kTwoPi = 6.283185307;
constexpr double kQuarterTurn = 1.57079632675;
constexpr double kTermStep = 0.26179938779166667; // 2pi / 24

int floorDiv(double a) {
    return static_cast<int>(std::floor(a));
}

int modulo(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

/// Half-open range of J2000 day numbers.
struct DayRange {
    int from, to;
    bool holds(int day) const { return day >= from && day < to; }
};

template <std::size_t N> bool inAny(const DayRange (&ranges)[N], int day) {
    for (const DayRange& r : ranges)
        if (r.holds(day))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Historical eras (Julian dates in the comments).

// Lunar years from late 686, 667, 477, 458 and 420 BC whose last month the calendar then in use
// counted into the following year; and the two months after each.
constexpr DayRange kShiftedYears[] = {
    {-980381, -980026}, {-973441, -973087}, {-904045, -903691}, {-897105, -896751}, {-883226, -882871}};
constexpr DayRange kMonthsAfterShiftedYears[] = {
    {-980026, -979967}, {-973087, -973028}, {-903691, -903632}, {-896751, -896692}, {-882871, -882812}};
constexpr DayRange kShiftedYearsMonthCounter[] = {
    {-980351, -979997}, {-973412, -973057}, {-904015, -903661}, {-897076, -896721}, {-883196, -882842}};
constexpr DayRange k124BC{-775112, -774758};         // 124-123 BC: months renumbered, leap ninth month
constexpr DayRange kOneMonth123BC{-774758, -774728}; // the month after it carries no leap mark
constexpr DayRange kZhouCalendar{-478478, -474463};  // AD 689-12-18 .. 700-12-14: 正月 is the 11th month
constexpr DayRange kZhouCalendarUnshifted[] = {
    {-477416, -477386}, {-476323, -476293}, {-475231, -475201}, {-474493, -474463}};
constexpr int kQinAndEarlier = -810816;              // before late January 221 BC
constexpr DayRange kShangToZhou{-1314490, -1112175}; // 1600-1047 BC
constexpr DayRange kZhouToQin{-1112175, -811170};
constexpr DayRange kZhouToQinMonthCounter{-1112175, -810904};
constexpr int kBeforeShang = -1314490;
constexpr DayRange kWangMang[] = {{-727185, -721781}, {-643821, -642816}}; // AD 9-23, 237-240
constexpr DayRange kAD761{-452197, -452048};
constexpr DayRange kYearCounterUndo123BC{-775024, -774994};

/// Era offset added to the month number of a month that begins on JD v.
int eraMonthOffset(int v) {
    if (v >= 1724360 && v <= 1729763) // AD 9 to 23
        return 1;
    if (v >= 1807724 && v <= 1808728) // April 237 to January 240
        return 1;
    if (v >= 1999348 && v <= 1999496) // AD 761 to 762
        return 2;
    if (v >= 1339370 && v <= 1640640) // 1047 BC to 222 BC
        return 2;
    if (v >= 1137055 && v <= 1339339)
        return 1;
    if (v >= 1339340 && v <= 1339369)
        return 2;
    return 0;
}

/// Leap index of a 13-month year before 104 BC: the year's last month, by era.
int ancientLeapIndex(int yy) {
    if (yy >= -220)
        return 12;
    if (yy >= -1046)
        return 13;
    if (yy >= -1599)
        return 14;
    return 15; // no month affected
}

int reducedMonth(int monthNo) {
    return modulo(monthNo - 1, 12) + 1;
}
const char* monthName(int monthNo) {
    return kLunarMonthNames[static_cast<std::size_t>(modulo(monthNo, 12))];
}

// ---------------------------------------------------------------------------------------------
// Full-precision instants of the month's phases and terms. Consecutive months share some of
// them, so the last few are kept, keyed by their event number and the correction they used.

struct CachedInstant {
    bool valid = false;
    bool newMoon = false;
    long long event = 0;
    int year = 0;
    double instant = 0;
};

thread_local std::array<CachedInstant, 64> t_instantCache{};

double cachedInstant(bool newMoon, long long event, int year) {
    auto& cache = t_instantCache;
    const double correction = newMoon ? newMoonInstantCorrection(year) : termInstantCorrection(year);
    CachedInstant& slot =
        cache[static_cast<std::size_t>(modulo(static_cast<int>(event % 64), 64)) ^ (newMoon ? 32 : 0)];
    if (slot.valid && slot.newMoon == newMoon && slot.event == event &&
        (newMoon ? newMoonInstantCorrection(slot.year) : termInstantCorrection(slot.year)) == correction)
        return slot.instant;
    const double w = static_cast<double>(event) * (newMoon ? kQuarterTurn : kTermStep);
    slot = {true, newMoon, event, year, newMoon ? newMoonInstant(w, year) : termInstant(w, year)};
    return slot.instant;
}

/// Civil day of the month of a day number (the display day, also in October 1582).
std::string dayOfMonthText(int day) {
    return std::to_string(dateOfDayNumber(day).day);
}

// ---------------------------------------------------------------------------------------------
// Per-day fields

struct DayContext {
    const LunarYear& ly;
    int day;
    int r; ///< month index - 1 (monthIndex)
    int k; ///< month index, 1-based
    bool thirteenMonths;
    SexagenaryMode mode;
};

int monthIndex(const LunarYear& ly, int day) {
    int r = floorDiv((day - ly.newMoonDays[1]) / 30.0);
    if (r < 14 && ly.newMoonDays[static_cast<std::size_t>(r + 2)] <= day)
        r += 1;
    return r;
}

void fillLunarDate(DayRecord& rec, const DayContext& c) {
    const auto k = static_cast<std::size_t>(c.k);
    rec.lunarDay = c.day - c.ly.newMoonDays[k] + 1;
    rec.lunarDayName = lunarDayName(rec.lunarDay);
    rec.lunarMonth = reducedMonth(c.ly.monthNo[k]);
    rec.nextMonthNo = rec.lunarMonth == 12 ? reducedMonth(c.ly.monthNo[k + 1]) : 0;
    rec.lunarMonthName = monthName(c.ly.monthNo[k]);
    rec.monthSize = c.ly.monthLen[k] == 30 ? kLongMonth : kShortMonth;
    rec.leapMark = c.ly.leap[k] ? kLeapMark : "";
}

/// Where the calendars in use named months differently from the arrangement (the renamings of
/// the historical eras).
void applyHistoricalNaming(DayRecord& rec, const DayContext& c) {
    const int s = c.day;
    const auto k = static_cast<std::size_t>(c.k);
    const int nextNo = c.ly.monthNo[k + 1];
    const int next = reducedMonth(nextNo);
    if (inAny(kShiftedYears, s)) {
        rec.leapMark.clear();
        rec.lunarMonth = next;
        rec.nextMonthNo = rec.lunarMonth == 12 ? 1 : 0;
        rec.lunarMonthName = monthName(nextNo);
    }
    if (inAny(kMonthsAfterShiftedYears, s)) {
        rec.lunarMonth = next == 1 ? 12 : next;
        if (modulo(nextNo - 1, 13) + 1 == 13) {
            rec.leapMark = kLeapMark;
            rec.nextMonthNo = 1;
        } else {
            rec.nextMonthNo = 0;
        }
        rec.lunarMonthName = monthName(nextNo);
    }
    if (k124BC.holds(s)) {
        rec.lunarMonth -= 1;
        if (rec.lunarMonth == 0) {
            rec.nextMonthNo = 1;
            rec.lunarMonth = 12;
        }
        if (rec.lunarMonth == 9)
            rec.leapMark = kLeapMark;
        rec.lunarMonthName = monthName(c.ly.monthNo[k] - 1);
    }
    if (kOneMonth123BC.holds(s))
        rec.leapMark.clear();
    if (kZhouCalendar.holds(s)) {
        if (rec.lunarMonth == 11) {
            rec.lunarMonth = 1;
            rec.lunarMonthName = "正";
        } else if (rec.lunarMonth == 1) {
            rec.lunarMonth = 0;
            rec.lunarMonthName = "一";
        } else if (rec.lunarMonth == 12) {
            rec.lunarMonth = 0;
            rec.nextMonthNo = 0;
        }
    }
    if (s < kQinAndEarlier && rec.lunarMonth == 12 && rec.leapMark == kLeapMark) {
        rec.lunarMonthName = "十三";
        rec.leapMark.clear();
    }
    const bool beforeRainWater = s < c.ly.termDays[6];
    if (kShangToZhou.holds(s) && c.thirteenMonths && rec.lunarMonth == 12 && beforeRainWater)
        rec.lunarMonthName = "十三";
    if (s < kBeforeShang && c.thirteenMonths && beforeRainWater) {
        if (rec.lunarMonth == 12)
            rec.lunarMonthName = "十三";
        else if (rec.lunarMonth == 11)
            rec.lunarMonthName = "十二";
    }
}

void fillTermOfDay(DayRecord& rec, const DayContext& c) {
    int q = floorDiv((c.day - c.ly.termDays[1]) / 15.5);
    if (q <= 22 && c.day >= c.ly.termDays[static_cast<std::size_t>(q + 2)])
        q += 1;
    if (q >= 0 && q <= 23 && c.day == c.ly.termDays[static_cast<std::size_t>(q + 1)])
        rec.termOfDay = kTermNames[static_cast<std::size_t>(q)];
}

/// Month index adjusted for the eras whose lunar year began in another month.
int yearCounterMonthIndex(const DayRecord& rec, const DayContext& c) {
    const int s = c.day;
    int r = c.r;
    if (inAny(kWangMang, s))
        r += 1;
    if (kAD761.holds(s))
        r += 2;
    if (kZhouCalendar.holds(s))
        r += inAny(kZhouCalendarUnshifted, s) ? 0 : 2;
    const bool thirteenth = rec.lunarMonthName == "十三";
    if (kZhouToQin.holds(s) && !thirteenth)
        r += 2;
    if (kShangToZhou.holds(s) && !thirteenth)
        r += 1;
    if (kYearCounterUndo123BC.holds(s))
        r -= 1;
    return r;
}

void fillCounters(DayRecord& rec, const DayContext& c) {
    const int s = c.day;
    double x;
    if (c.mode == SexagenaryMode::BySolarTerms)
        x = c.ly.lichun - (s < c.ly.lichun ? 365 : 0) + 5844 - 35;
    else
        x = s - modulo(yearCounterMonthIndex(rec, c) + 10, 12) * 29.5 + 5844 - 35;
    rec.yearCounter = floorDiv(x / kTropicalYear + 0.5) + 9000;

    int m = floorDiv((s - c.ly.termDays[1]) / 30.43685);
    if (m < 12 && s >= c.ly.termDays[static_cast<std::size_t>(2 * m + 2)])
        m += 1;
    rec.solarMonthCounter = m + 12 * floorDiv((c.ly.termDays[13] + 390) / kTropicalYear) + 900000;

    if (c.mode == SexagenaryMode::BySolarTerms) {
        rec.monthCounter = rec.solarMonthCounter;
    } else {
        const double xm = s - modulo(c.r + 10, 12) * 29.5 + 389;
        int counter =
            12 * floorDiv(xm / kTropicalYear + 0.4) + c.ly.monthNo[static_cast<std::size_t>(c.k)] + 90001;
        if (inAny(kWangMang, s))
            counter -= 1;
        if (kAD761.holds(s))
            counter -= 2;
        if (kZhouToQinMonthCounter.holds(s)) {
            counter -= 2;
            if (inAny(kShiftedYearsMonthCounter, s))
                counter += 1;
        }
        if (kShangToZhou.holds(s))
            counter -= 1;
        if (s < kBeforeShang && c.thirteenMonths && rec.lunarMonth == 11 && s < c.ly.termDays[6])
            counter += 1;
        if (k124BC.holds(s))
            counter -= 1;
        rec.monthCounter = counter;
    }
    rec.dayCycle = modulo(s - 6 + 9000000, 60);
}

void fillHijri(DayRecord& rec, int day) {
    const HijriDate h = hijriDate(day);
    rec.hijriYear = std::to_string(h.year);
    rec.hijriMonth = std::to_string(h.month);
    rec.hijriDay = std::to_string(h.day);
}

/// Moon phases of the month (A10).
void fillPhases(MonthCalendar& month, int year, double x0) {
    const int d0 = month.firstDay;
    const int end = d0 + month.dayCount;
    const double w0 = moonSunElongation((x0 + 3) / 36525, 10, 3);
    long long q = static_cast<long long>(std::floor((w0 - 0.78) / 3.1415926535 * 2));
    int day = floorDiv(cachedInstant(true, q, year) + 0.5);
    while (day + 5 < end) {
        const double t = cachedInstant(true, q, year);
        day = floorDiv(t + 0.5);
        if (day >= end)
            break;
        const double w = static_cast<double>(q) * kQuarterTurn;
        const int phase = modulo(floorDiv(std::fmod(w, kTwoPi) / kTwoPi * 4 + 4.01), 4);
        ++q;
        if (day >= d0) {
            DayRecord& rec = month.records[static_cast<std::size_t>(day - d0)];
            rec.phaseName = kPhaseNames[phase];
            rec.phaseDayText = dayOfMonthText(day);
            rec.phaseTime = timeText(t, year);
        }
    }
}

/// Solar-term instants of the month and the text of the next term after the selected day (A11).
void fillTermInstants(MonthCalendar& month, int year, int selectedDay, double x0) {
    const int d0 = month.firstDay;
    const int n = month.dayCount;
    const double w0 = sunApparentLongitude((x0 + 6) / 36525, 3);
    long long q = static_cast<long long>(std::floor((w0 - 0.13) / kTwoPi * 24));
    int day = floorDiv(cachedInstant(false, q, year) + 0.5);
    month.nextTermText.clear();
    bool ranPastMonth = false;
    double t = 0;
    int k = 0;
    while (day + 12 < d0 + n + 16) {
        t = cachedInstant(false, q, year);
        day = floorDiv(t + 0.5);
        if (day >= d0 + n + 16)
            break;
        const double w = static_cast<double>(q) * kTermStep;
        k = modulo(floorDiv(std::fmod(w, kTwoPi) / kTwoPi * 24 + 30.01), 24);
        ++q;
        const int i = day - d0 + 1;
        if (i >= 1 && i <= n) {
            DayRecord& rec = month.record(i);
            rec.termName = kTermNames[static_cast<std::size_t>(k)];
            rec.termDayText = dayOfMonthText(day);
            rec.termTime = timeText(t, year);
            if (i > selectedDay && month.nextTermText.empty())
                month.nextTermText = rec.termName + ";" + rec.termDayText + ";" + rec.termTime;
        }
        if (i > n) {
            ranPastMonth = true;
            break;
        }
    }
    if (ranPastMonth && month.nextTermText.empty())
        month.nextTermText = std::string(kTermNames[static_cast<std::size_t>(k)]) + ";" +
                             dayOfMonthText(day) + ";" + timeText(t, year);
}

} // namespace

// -------------------------------------------------------------------------------------------------

void arrangeLunarYear(LunarYear& ly, double x, int year) {
    ly = LunarYear{};
    double w = std::floor((x - kSolsticeOrigin + 183) / kTropicalYear) * kTropicalYear + kSolsticeOrigin;
    if (termDay(w, year) > x)
        w -= kTropicalYear;
    for (std::size_t k = 1; k <= 25; ++k)
        ly.termDays[k] = termDay(w + kTermSpacing * static_cast<double>(k - 1), year);

    double s = newMoonDay(ly.termDays[1], year);
    if (s > ly.termDays[1])
        s -= 29.53;
    for (std::size_t k = 1; k <= 15; ++k)
        ly.newMoonDays[k] = newMoonDay(s + kLunation * static_cast<double>(k - 1), year);

    for (std::size_t k = 1; k <= 14; ++k) {
        ly.monthLen[k] = ly.newMoonDays[k + 1] - ly.newMoonDays[k];
        ly.monthNo[k] = static_cast<int>(k);
    }
    ly.monthNo[15] = 15;
    ly.year = floorDiv((ly.termDays[1] + 190) / kTropicalYear) + 2000;

    int leapIndex = 0;
    if (ly.termDays[25] >= ly.newMoonDays[14]) {
        if (ly.year < -103) {
            leapIndex = ancientLeapIndex(ly.year);
        } else {
            // The first month whose principal term does not fall before its last day.
            leapIndex = 14;
            for (std::size_t k = 1; k <= 13; ++k) {
                if (ly.termDays[2 * k - 1] >= ly.newMoonDays[k + 1]) {
                    leapIndex = static_cast<int>(k);
                    break;
                }
            }
        }
        for (int k = leapIndex; k <= 15; ++k)
            ly.monthNo[static_cast<std::size_t>(k)] -= 1;
    }

    for (std::size_t k = 1; k <= 15; ++k) {
        // Ordinal 1 is the solstice month, number 11.
        const int number = modulo(ly.monthNo[k] + 9, 12) + 1;
        const int v = ly.newMoonDays[std::min<std::size_t>(k, 15)] + kJ2000JulianDay;
        ly.monthNo[k] = number + eraMonthOffset(v);
        ly.leap[k] = static_cast<int>(k) == leapIndex && leapIndex >= 1 && !(v >= 1339340 && v <= 1339369);
    }

    ly.lichun = ly.termDays[4];
    ly.mangzhong = ly.termDays[12];
    ly.xiaoshu = ly.termDays[14];
    ly.liqiu = ly.termDays[16];
    for (int i = 1; i <= 10; ++i) {
        if (modulo(ly.termDays[13] + i + 2451564, 10) == 7) {
            ly.dogDaysStart = ly.termDays[13] + i + 19;
            break;
        }
    }
    ly.termCorrection = termInstantCorrection(year);
    ly.newMoonCorrection = newMoonInstantCorrection(year);
    ly.valid = true;
}

void clearInstantCache() {
    t_instantCache.fill(CachedInstant{});
}

int MonthCalendar::displayDay(int i) const {
    return dateOfDayNumber(firstDay + i - 1).day;
}

const LunarYear& MonthCalendar::lunarYearOf(int day) const {
    for (int i = 0; i < lunarYearCount; ++i)
        if (lunarYears[static_cast<std::size_t>(i)].holds(day))
            return lunarYears[static_cast<std::size_t>(i)];
    return lunarYears[0];
}

void computeMonth(const CalendarState& state, const CalendarMarkLists& marks,
                  const FestivalSettings& festivals, LunarYear& lunarYear, MonthCalendar& month) {
    const int year = state.year;
    const int d0 = dayNumber(year, state.month, 1);
    const int d1 = state.month == 12 ? dayNumber(year + 1, 1, 1) : dayNumber(year, state.month + 1, 1);
    month.year = year;
    month.month = state.month;
    month.firstDay = d0;
    month.dayCount = d1 - d0;
    month.firstWeekday = weekday(d0);
    month.records.assign(static_cast<std::size_t>(month.dayCount), DayRecord{});
    month.lunarYearCount = 0;

    const bool thirteenMonths = year < -1046 && hasThirteenMonths(d0 - 180, year);
    const double termCorrection = termInstantCorrection(year);
    const double newMoonCorrection = newMoonInstantCorrection(year);

    for (int i = 1; i <= month.dayCount; ++i) {
        const int s = d0 + i - 1;
        DayRecord& rec = month.record(i);
        rec.day = s;
        rec.weekday = weekday(s);
        rec.weekOfYear = std::to_string(weekOfYear(s, year));
        // An arrangement made while another year was shown may carry other instant corrections;
        // rearranging then keeps every month independent of the way it was reached.
        if (!lunarYear.holds(s) || lunarYear.termCorrection != termCorrection ||
            lunarYear.newMoonCorrection != newMoonCorrection)
            arrangeLunarYear(lunarYear, s, year);
        if (month.lunarYearCount == 0 ||
            month.lunarYears[static_cast<std::size_t>(month.lunarYearCount - 1)].termDays[1] !=
                lunarYear.termDays[1])
            month.lunarYears[static_cast<std::size_t>(month.lunarYearCount++)] = lunarYear;

        const int r = monthIndex(lunarYear, s);
        const DayContext c{lunarYear, s, r, r + 1, thirteenMonths, state.sexagenaryMode};
        fillLunarDate(rec, c);
        applyHistoricalNaming(rec, c);
        fillTermOfDay(rec, c);
        fillCounters(rec, c);
        fillHijri(rec, s);
    }

    const double x0 = d0 + deltaTDays(d0) - 1.0 / 3;
    fillPhases(month, year, x0);
    fillTermInstants(month, year, state.day, x0);
    fillDayMarks(month, marks, festivals);
}

MonthCalendar computeMonth(int year, int month, LunarYear& lunarYear, SexagenaryMode mode, int selectedDay) {
    MonthCalendar result;
    const CalendarState state{year, month, selectedDay, mode};
    computeMonth(state, CalendarMarkLists{}, FestivalSettings{}, lunarYear, result);
    return result;
}

HijriDate hijriDate(int day) {
    double d = day + 503105;
    const double z = std::floor((d + 0.1) / 10631);
    d -= 10631 * z;
    const double y = std::floor((d + 0.5) / 354.366);
    d -= std::floor(354.366 * y + 0.5);
    const double m = std::floor((d + 0.11) / 29.51);
    d -= std::floor(29.51 * m + 0.5);
    return HijriDate{static_cast<int>(30 * z + y + 1), static_cast<int>(m + 1), static_cast<int>(d + 1)};
}

std::string lunarDayName(int k) {
    // Characters 十一二三四五六七八九 then the tens 初十廿三, indexed as in the day's digits.
    static const std::array<const char*, 14> chars = {"十", "一", "二", "三", "四", "五", "六",
                                                      "七", "八", "九", "初", "十", "廿", "三"};
    if (k < 1 || k > 30)
        return {};
    if (k == 10)
        return "初十";
    if (k == 20)
        return "二十";
    return std::string(chars[static_cast<std::size_t>(10 + k / 10)]) +
           chars[static_cast<std::size_t>(k % 10)];
}

} // namespace bramblet::calendar
