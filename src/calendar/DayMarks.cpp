// Festival, mark and seasonal texts of the month's records (fields 23..32), in the order of the
// steps: solar festivals, the user's marks, lunar festivals, seasonal counts.
#include "calendar/DayMarks.h"

#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/Festivals.h"
#include "calendar/MonthCalendar.h"

namespace bramblet::calendar {

namespace {

// The setting as already read by the caller.
class FixedSetting : public FestivalSettingsReader {
public:
    explicit FixedSetting(const std::string& value) : m_value(value) {}
    std::string smallNewYear() override { return m_value; }

private:
    const std::string& m_value;
};

} // namespace

void fillDayMarks(MonthCalendar& month, const CalendarMarkLists& marks, const FestivalSettings& settings) {
    FixedSetting fixed(settings.smallNewYear);
    FestivalSettingsReader* reader = settings.reader ? settings.reader : &fixed;
    const int n = month.dayCount;
    if (n <= 0) {
        return;
    }
    // The note list may hold every note ever written: one pass marks this month's days.
    const std::int64_t firstValue = dayNumberToDayValue(month.firstDay);
    std::vector<char> hasNote(static_cast<std::size_t>(n), 0);
    for (const std::int64_t value : marks.noteDays) {
        const std::int64_t k = value - firstValue;
        if (k >= 0 && k < n) {
            hasNote[static_cast<std::size_t>(k)] = 1;
        }
    }
    // Counted from the real month end, also in October 1582 (21 records, last day 31).
    const int lastDayOfMonth = month.displayDay(n);

    for (int i = 1; i <= n; ++i) {
        DayRecord& r = month.record(i);
        const int dayOfMonth = month.displayDay(i);
        const bool leap = !r.leapMark.empty();

        const SolarFestivalTexts solar = solarFestival(month.year, month.month, dayOfMonth, r.weekday);
        r.solarFestival = solar.shortName;
        r.solarFestivalFull = solar.fullText;

        const MarkDay markDay{dayNumberToDayValue(r.day),
                              month.year,
                              month.month,
                              dayOfMonth,
                              r.weekday,
                              r.lunarMonth,
                              r.lunarDay,
                              leap,
                              lastDayOfMonth};
        AnniversaryTexts anniversaries = anniversaryTexts(marks.anniversaries, markDay);
        r.anniversary = std::move(anniversaries.anniversary);
        r.lunarAnniversary = std::move(anniversaries.lunarAnniversary);
        r.noteMark = hasNote[static_cast<std::size_t>(i - 1)] ? "5" : "";
        r.scheduleText = scheduleText(marks.schedules, markDay, settings.todayDayValue);

        r.lunarFestival =
            lunarFestival({r.lunarMonth, r.lunarDay, r.nextMonthNo, leap, r.monthSize == "大"}, reader);

        const LunarYear& ly = month.lunarYearOf(r.day);
        r.winterNinesText = winterNinesText(r.day, ly.termDays[1], ly.termDays[25]);
        r.plumRainText = plumRainText(r.day, ly.mangzhong, ly.xiaoshu, r.dayCycle);
        r.dogDaysText = dogDaysText(r.day, ly.dogDaysStart, ly.liqiu);
    }
}

} // namespace bramblet::calendar
