// Festival, mark and seasonal texts of a day.
#include "calendar/Festivals.h"

#include <array>

#include "calendar/ScheduleRecurrence.h"
#include "calendar/tables/FestivalTables.h"

namespace bramblet::calendar {

namespace {

using tables::FestivalDay;

bool festivalFalls(const tables::SolarFestivalRow& row, int month, int day, int weekday) {
    if (row.month != month) {
        return false;
    }
    switch (row.rule) {
    case FestivalDay::Fixed:
        return day == row.day;
    case FestivalDay::SecondSunday:
        return weekday == 0 && day >= 8 && day <= 14;
    case FestivalDay::SecondSundayOnTwelfth:
        return weekday == 0 && day == 12;
    case FestivalDay::ThirdSunday:
        return weekday == 0 && day >= 15 && day <= 21;
    case FestivalDay::FourthThursday:
        return weekday == 4 && day >= 22 && day <= 28;
    }
    return false;
}

constexpr std::array<const char*, 9> kNineNumerals = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Days of the winter nines and of the plum-rain and dog-day windows.
constexpr int kNinesDays = 81;
constexpr int kDaysAfterSolsticeBeforeNextYear = 180;
constexpr int kPlumRainEntryWindow = 10; // a 丙 day within 10 days from 芒种
constexpr int kPlumRainExitWindow = 12;  // a 未 day within 12 days from 小暑
constexpr int kDogPeriodDays = 10;
constexpr int kLongMiddlePeriodGap = 21; // 立秋 this many days after the start: 中伏 has 20 days

} // namespace

SolarFestivalTexts solarFestival(int year, int month, int dayOfMonth, int weekday) {
    SolarFestivalTexts texts;
    for (const auto& row : tables::kSolarFestivals) {
        if (year < row.fromYear || !festivalFalls(row, month, dayOfMonth, weekday)) {
            continue;
        }
        if (row.shortName[0] != '\0') {
            texts.shortName = row.shortName;
        }
        texts.fullText = row.fullText;
    }
    return texts;
}

std::string lunarFestival(const LunarDay& lunar, FestivalSettingsReader* settings) {
    std::string name;
    if (!lunar.leap) {
        for (const auto& row : tables::kLunarFestivals) {
            if (row.month == lunar.month && row.day == lunar.day) {
                name = row.name;
            }
        }
    }
    // 腊八, 小年 and 除夕 belong to the year's last month, which is the leap twelfth month when
    // one follows the twelfth.
    if (lunar.month != 12 || lunar.nextMonthNo != 1) {
        return name;
    }
    if (lunar.day == 8) {
        name = "腊八节";
    }
    if (lunar.day == 23 || lunar.day == 24) {
        const std::string setting = settings ? settings->smallNewYear() : std::string();
        const int smallNewYearDay = setting == "23" ? 23 : (setting.empty() || setting == "24") ? 24 : 0;
        if (lunar.day == smallNewYearDay) {
            name = "小年";
        }
    }
    if ((lunar.day == 30 && lunar.longMonth) || (lunar.day == 29 && !lunar.longMonth)) {
        name = "除夕";
    }
    return name;
}

std::string winterNinesText(int day, int winterSolstice, int nextWinterSolstice) {
    int k = day - winterSolstice;
    if (k > kDaysAfterSolsticeBeforeNextYear) {
        k = day - nextWinterSolstice;
    }
    if (k < 0 || k >= kNinesDays) {
        return {};
    }
    return std::string(kNineNumerals[static_cast<std::size_t>(k / 9)]) + "九第" + std::to_string(k % 9 + 1) +
           "天";
}

std::string plumRainText(int day, int mangzhong, int xiaoshu, int dayCycle) {
    std::string text;
    if (day - mangzhong >= 0 && day - mangzhong < kPlumRainEntryWindow && dayCycle % 10 == 2) {
        text = "入梅 ";
    }
    if (day - xiaoshu >= 0 && day - xiaoshu < kPlumRainExitWindow && dayCycle % 12 == 7) {
        text = "出梅";
    }
    return text;
}

std::string dogDaysText(int day, int dogDaysStart, int liqiu) {
    const int k = day - dogDaysStart;
    const int middle = liqiu - dogDaysStart >= kLongMiddlePeriodGap ? 2 * kDogPeriodDays : kDogPeriodDays;
    if (k >= 0 && k < kDogPeriodDays) {
        return "初伏第" + std::to_string(k + 1) + "天";
    }
    if (k >= kDogPeriodDays && k < kDogPeriodDays + middle) {
        return "中伏第" + std::to_string(k - kDogPeriodDays + 1) + "天";
    }
    if (k >= kDogPeriodDays + middle && k < 2 * kDogPeriodDays + middle) {
        return "末伏第" + std::to_string(k - kDogPeriodDays - middle + 1) + "天";
    }
    return {};
}

AnniversaryTexts anniversaryTexts(const std::vector<AnniversaryMark>& anniversaries, const MarkDay& day) {
    AnniversaryTexts texts;
    for (const auto& a : anniversaries) {
        if (day.dayValue < a.startDay) {
            continue;
        }
        if (a.mode == 1 && a.param1 == day.month && a.param2 == day.dayOfMonth) {
            texts.anniversary = a.name;
        } else if (a.mode == 2 && !day.leap && a.param1 == day.lunarMonth && a.param2 == day.lunarDay) {
            texts.lunarAnniversary = a.name;
        }
    }
    return texts;
}

std::string scheduleText(const std::vector<ScheduleMark>& schedules, const MarkDay& day,
                         std::int64_t todayDayValue) {
    const ScheduleDay d{day.year,       day.month,    day.dayOfMonth, day.weekday,
                        day.lunarMonth, day.lunarDay, day.dayValue,   day.lastDayOfMonth};
    std::string text;
    for (const auto& s : schedules) {
        if (s.kind > 2) {
            continue; // reminders only: never shown in the calendar
        }
        if (s.mode != 1 && day.dayValue < todayDayValue) {
            continue; // repeating schedules are shown from today on
        }
        if (scheduleFallsOnDay({s.mode, s.param1, s.param2, s.param3, s.startDay, s.endDay}, d)) {
            text += s.text;
            text += "\r\n";
        }
    }
    return text;
}

} // namespace bramblet::calendar
