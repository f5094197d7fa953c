#include "calendar/cli/MonthText.h"

#include <cstdio>

#include "calendar/Almanac.h"
#include "calendar/CalendarDate.h"
#include "calendar/Locations.h"
#include "calendar/RiseSet.h"

namespace bramblet::calendar {

namespace {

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

// The texts of the day as they read on one line: "\r\n" inside a text becomes " / ".
std::string oneLine(std::string text) {
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p))
        text.replace(p, 2, " / ");
    return text;
}

// Festival, seasonal, almanac, era and rise-and-set texts of record i, labelled, non-empty only.
std::string dayDetail(const MonthCalendar& month, int i, const RiseSetPlace& place) {
    const DayRecord& r = month.record(i);
    std::string line;
    const auto add = [&line](const char* label, const std::string& value) {
        if (!value.empty())
            line += std::string(line.empty() ? "" : "  ") + label + value;
    };
    add("", r.solarFestivalFull);
    add("", r.lunarFestival);
    add("", r.winterNinesText);
    add("", r.plumRainText);
    add("", r.dogDaysText);
    add("", zodiacSign(month, i));
    add("星宿 ", lunarMansion(r.day));
    add("日建 ", dayOfficer(r.day, r.solarMonthCounter));
    const AlmanacLine almanac = almanacLine(r);
    add("宜 ", std::string(almanac.suited));
    add("忌 ", std::string(almanac.unsuited));
    add("", oneLine(eraText(month, i)));
    add("", oneLine(riseSetText(r.day, place.lw, place.phi)));
    return line;
}

} // namespace

RiseSetPlace defaultRiseSetPlace() {
    const Place& first = provinces().front().places.front();
    return {westLongitude(first.longitude()), latitudeRadians(first.latitude())};
}

std::string stemBranch(int counter) {
    return yearStemBranch(counter);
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

void writeMonthTable(std::ostream& out, const MonthCalendar& month, const RiseSetPlace& place) {
    out << yearLabel(month.year) << month.month << "月\n";
    out << padded("日期", 13) << padded("星期", 6) << padded("农历", 20) << padded("节气", 18)
        << padded("月相", 18) << "日干支\n";
    for (int i = 1; i <= month.dayCount; ++i) {
        const DayRecord& r = month.record(i);
        const std::string lunar = r.leapMark + r.lunarMonthName + "月" + r.monthSize + " " + r.lunarDayName;
        const std::string term = r.termName.empty() ? "" : r.termName + " " + r.termTime;
        const std::string phase = r.phaseName.empty() ? "" : r.phaseName + " " + r.phaseTime;
        out << padded(isoDate(r.day), 13) << padded(weekdayName(r.weekday), 6) << padded(lunar, 20)
            << padded(term, 18) << padded(phase, 18) << stemBranch(r.dayCycle) << '\n';
        out << "  " << dayDetail(month, i, place) << '\n';
    }
}

void writeDayJson(std::ostream& out, const MonthCalendar& month, int i, const RiseSetPlace& place) {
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
    textOrNull("solarFestival", r.solarFestival);
    textOrNull("solarFestivalFull", r.solarFestivalFull);
    textOrNull("lunarFestival", r.lunarFestival);
    textOrNull("winterNines", r.winterNinesText);
    textOrNull("plumRain", r.plumRainText);
    textOrNull("dogDays", r.dogDaysText);
    const AlmanacLine almanac = almanacLine(r);
    text("yi", std::string(almanac.suited));
    text("ji", std::string(almanac.unsuited));
    text("zodiacSign", zodiacSign(month, i));
    text("lunarMansion", lunarMansion(r.day));
    text("dayOfficer", dayOfficer(r.day, r.solarMonthCounter));
    textOrNull("eraText", eraText(month, i));
    text("riseSet", riseSetText(r.day, place.lw, place.phi));
    out << '}';
}

} // namespace bramblet::calendar
