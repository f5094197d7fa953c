#include "calendar/cli/MonthText.h"

#include <cstdio>

#include "calendar/CalendarDate.h"

namespace bramblet::calendar {

namespace {

constexpr const char* kStems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char* kBranches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr const char* kWeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"};

/// Display cells of a UTF-8 text: a CJK character counts two.
int cells(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80)
            continue;
        n += c >= 0xE0 ? 2 : 1;
    }
    return n;
}

std::string padded(const std::string& text, int width) {
    const int missing = width - cells(text);
    return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

void writeJsonString(std::ostream& out, const std::string& text) {
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out << escaped;
        } else
            out << c;
    }
    out << '"';
}

void writeJsonStringOrNull(std::ostream& out, const std::string& text) {
    if (text.empty())
        out << "null";
    else
        writeJsonString(out, text);
}

} // namespace

std::string stemBranch(int counter) {
    const int c = ((counter % 60) + 60) % 60;
    return std::string(kStems[c % 10]) + kBranches[c % 12];
}

std::string isoDate(int dayNumber) {
    const CalendarDate d = dateOfDayNumber(dayNumber);
    char text[24];
    if (d.year < 0)
        std::snprintf(text, sizeof text, "-%04d-%02d-%02d", -d.year, d.month, d.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

void writeMonthTable(std::ostream& out, const MonthCalendar& month) {
    out << yearLabel(month.year) << month.month << "月\n";
    out << padded("日期", 13) << padded("星期", 6) << padded("农历", 20) << padded("节气", 18)
        << padded("月相", 18) << "日干支\n";
    for (int i = 1; i <= month.dayCount; ++i) {
        const DayRecord& r = month.record(i);
        const std::string lunar = r.leapMark + r.lunarMonthName + "月" + r.monthSize + " " + r.lunarDayName;
        const std::string term = r.termName.empty() ? "" : r.termName + " " + r.termTime;
        const std::string phase = r.phaseName.empty() ? "" : r.phaseName + " " + r.phaseTime;
        out << padded(isoDate(r.day), 13) << padded(kWeekdayNames[r.weekday], 6) << padded(lunar, 20)
            << padded(term, 18) << padded(phase, 18) << stemBranch(r.dayCycle) << '\n';
    }
}

void writeDayJson(std::ostream& out, const MonthCalendar& month, int i) {
    const DayRecord& r = month.record(i);
    bool first = true;
    const auto key = [&](const char* name) -> std::ostream& {
        out << (first ? "{\"" : ",\"") << name << "\":";
        first = false;
        return out;
    };
    const auto text = [&](const char* name, const std::string& value) { writeJsonString(key(name), value); };
    const auto textOrNull = [&](const char* name, const std::string& value) {
        writeJsonStringOrNull(key(name), value);
    };
    text("date", isoDate(r.day));
    key("jdn") << r.day + kJ2000JulianDay;
    key("weekday") << r.weekday;
    key("lunarMonth") << r.lunarMonth;
    key("lunarDay") << r.lunarDay;
    key("leap") << (r.leapMark.empty() ? "false" : "true");
    text("monthSize", r.monthSize);
    text("lunarMonthName", r.lunarMonthName);
    textOrNull("term", r.termName);
    textOrNull("termTime", r.termTime);
    textOrNull("termOfDay", r.termOfDay);
    textOrNull("phase", r.phaseName);
    textOrNull("phaseTime", r.phaseTime);
    text("dayGanzhi", stemBranch(r.dayCycle));
    text("yearGanzhi", stemBranch(r.yearCounter));
    text("monthGanzhi", stemBranch(r.monthCounter));
    out << '}';
}

} // namespace bramblet::calendar
