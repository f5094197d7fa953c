/*
 * Reads and writes the stored birthday text and turns a contact's birthday into a calendar
 * anniversary mark. parseBirthday tokenizes the text with the number and unit helpers, birthdayOf
 * accepts it only for a chosen 生日类别, and birthdayMark and birthdayMarks build marks from that for
 * one contact or for the contact rows of 通讯簿. For lunar dates, lunarYearDays lays out one lunar
 * year's ordinary days by walking Gregorian months of the calendar module. LunarDays caches each
 * year's layout so that many lookups in one year compute it once, while gregorianOfLunar starts
 * from an empty cache on every call.
 */
#include "modules/contacts/Birthday.h"

#include "calendar/MonthCalendar.h"

#include <charconv>

namespace bramblet::contacts {
namespace {

// Reads a decimal number (an optional '-' when `sign`) after blanks; advances `pos`.
std::optional<int> number(std::string_view text, size_t& pos, bool sign) {
    // Leading spaces are skipped, so " 3月" reads the month 3.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    int value = 0;
    const char* begin = text.data() + pos;
    // std::from_chars accepts a leading '-' for an int, so it is refused here when `sign` is
    // false. Only the first number (a year or a month) may be negative, which lets astronomical
    // years such as "-100年" read.
    if (!sign && pos < text.size() && text[pos] == '-')
        return std::nullopt;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    // No digits, or a value too large for int (errc::result_out_of_range), gives none.
    if (result.ec != std::errc() || result.ptr == begin)
        return std::nullopt;
    pos += static_cast<size_t>(result.ptr - begin);
    // Trailing spaces are eaten as well, so the unit check that follows sees the unit at once: "3
    // 月" reads.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return value;
}

bool unit(std::string_view text, size_t& pos, std::string_view what) {
    // A plain byte comparison of the UTF-8 unit; substr clamps at the end of the text, so a short
    // tail simply fails.
    if (text.substr(pos, what.size()) != what)
        return false;
    pos += what.size();
    return true;
}

} // namespace

std::string birthdayText(const BirthdayDate& date) {
    std::string text;
    // Without a year the text starts at the month: {none, 3, 15} gives "3月15日".
    if (date.year)
        text = std::to_string(*date.year) + "年";
    return text + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

std::optional<BirthdayDate> parseBirthday(std::string_view text) {
    size_t pos = 0;
    BirthdayDate date;
    // The first number is a year only when "年" follows it; otherwise it is the month, so
    // "1980年3月15日" and "3月15日" share one path.
    auto first = number(text, pos, true);
    if (!first)
        return std::nullopt;
    if (unit(text, pos, "年")) {
        date.year = *first;
        first = number(text, pos, false);
        if (!first)
            return std::nullopt;
    }
    date.month = *first;
    if (!unit(text, pos, "月"))
        return std::nullopt;
    const auto day = number(text, pos, false);
    if (!day || !unit(text, pos, "日"))
        return std::nullopt;
    date.day = *day;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // Text left over after "日" is refused. The day range is 1-31 whatever the month, so "2月31日"
    // reads.
    if (pos != text.size() || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

std::optional<Birthday> birthdayOf(const Contact& contact) {
    // Any other kind, kNoChoice included, means no birthday even when the text reads as a date.
    if (contact.birthdayKind != kGregorianBirthday && contact.birthdayKind != kLunarBirthday)
        return std::nullopt;
    const auto date = parseBirthday(contact.birthday);
    if (!date)
        return std::nullopt;
    return Birthday{contact.birthdayKind, *date};
}

namespace {

// The Gregorian day of every day of the ordinary (not leap) months of the lunar year that
// begins in Gregorian `year`.
std::map<std::pair<int, int>, calendar::CalendarDate> lunarYearDays(int year) {
    std::map<std::pair<int, int>, calendar::CalendarDate> days;
    if (year < calendar::kFirstYear || year >= calendar::kLastYear)
        return days;
    // The lunar year opens in January or February of `year` and ends before the next one
    // opens in January or February of year + 1: walk those months.
    calendar::LunarYear arrangement;
    bool opened = false;
    // Fourteen months, January of `year` to February of year + 1, reach the next lunar new year,
    // which falls in one of those two months.
    for (int step = 0; step < 14; ++step) {
        const int y = year + step / 12;
        const int m = step % 12 + 1;
        const calendar::MonthCalendar shown = calendar::computeMonth(y, m, arrangement);
        for (int i = 1; i <= shown.dayCount; ++i) {
            const calendar::DayRecord& r = shown.record(i);
            // Leap-month days are skipped, so a leap month's day 1 is never taken for a new year
            // and the keys hold ordinary months only.
            if (!r.leapMark.empty())
                continue;
            if (r.lunarMonth == 1 && r.lunarDay == 1) {
                // A second 1/1 ends the year. A first 1/1 met only in year + 1 means `year` holds
                // no lunar new year in the walk, and the map comes back empty.
                if (opened || y > year)
                    return days; // the next lunar year began
                opened = true;
            }
            if (opened)
                days.emplace(std::make_pair(r.lunarMonth, r.lunarDay),
                             calendar::CalendarDate{y, m, shown.displayDay(i)});
        }
    }
    return days;
}

} // namespace

std::optional<calendar::CalendarDate> gregorianOfLunar(int year, int month, int day) {
    // Each call lays out the whole lunar year again; a LunarDays object kept across many lookups
    // avoids that.
    return LunarDays().gregorian(year, month, day);
}

std::optional<calendar::CalendarDate> LunarDays::gregorian(int year, int month, int day) {
    auto found = m_years.find(year);
    if (found == m_years.end())
        found = m_years.emplace(year, lunarYearDays(year)).first;
    const auto date = found->second.find({month, day});
    if (date == found->second.end())
        return std::nullopt;
    return date->second;
}

std::optional<calendar::AnniversaryMark> birthdayMark(const Contact& contact) {
    const auto birthday = birthdayOf(contact);
    if (!birthday)
        return std::nullopt;
    calendar::AnniversaryMark mark;
    // Example: a lunar "1980年8月15日" gives mode 2, param1 8, param2 15, startYear "1980", and
    // startDay the day value of 1980-01-01.
    mark.mode = birthday->kind == kLunarBirthday ? 2 : 1;
    mark.param1 = birthday->date.month;
    mark.param2 = birthday->date.day;
    const int year = birthday->date.year.value_or(calendar::kFirstYear);
    mark.startYear = std::to_string(year);
    mark.startDay = calendar::dayValue({year, 1, 1});
    mark.name = contact.name + "生日";
    return mark;
}

std::vector<calendar::AnniversaryMark> birthdayMarks(Database& db) {
    std::vector<calendar::AnniversaryMark> marks;
    RecordSet rs =
        db.query("select ID,路径,姓名,生日类别,生日 from 通讯簿 where 类别='1' and 生日类别 in ('0','1') "
                 "order by ID");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        Contact c;
        c.name = rs.readField("姓名").text();
        c.birthdayKind = choiceIndex(rs.readField("生日类别").text());
        c.birthday = rs.readField("生日").text();
        if (auto mark = birthdayMark(c))
            marks.push_back(std::move(*mark));
    }
    return marks;
}

} // namespace bramblet::contacts
