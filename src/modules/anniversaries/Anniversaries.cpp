/*
 * Checks, stores and mirrors the anniversaries of table 纪念日. A change runs the input checks, then
 * a duplicate test, then one SQL statement. Only after the statement succeeds does it update the
 * in-memory row and the calendar-mark entry at the same index. Only load sorts; add appends and
 * the others edit in place, so row i and mark i stay the same record.
 */
#include "modules/anniversaries/Anniversaries.h"

#include "calendar/CalendarDate.h"
#include "data/TextCodec.h"

#include <algorithm>

namespace bramblet {
namespace {

using F = AnniversaryField;

// Start years the calendar can show.
constexpr long long kFirstStartYear = -4600;
constexpr long long kLastStartYear = 10000;

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

AnniversaryRefusal warning(const char* text, F focus) {
    return {text, MsgIcon::Warning, kErrorTitle, focus};
}

} // namespace

// Only mode 1 is 公历; any other value shows as 农历.
const char* calendarName(int mode) {
    return mode == 1 ? "公历" : "农历";
}

// Years below 1 move to the astronomical count: "-1" (1 BC) becomes year 0, while "2000" stays
// 2000.
std::int64_t startDayValue(std::string_view startYear) {
    const long long year = leadingInteger(startYear);
    return calendar::dayValue({static_cast<int>(year < 1 ? year + 1 : year), 1, 1});
}

// The first failing check wins, so a blank start year is reported before a bad month. Days go up
// to 31 for 公历 and 30 for 农历, so day 31 with 农历 is refused.
std::optional<AnniversaryRefusal> checkAnniversary(const AnniversaryInput& input) {
    if (input.calendarIndex < 0)
        return warning("请选择历法！", F::Calendar);
    if (blank(input.startYear))
        return warning("请输入起始年份！", F::StartYear);
    // "0", and texts that read as 0 ("-", "00"): there is no year 0.
    const long long year = leadingInteger(input.startYear);
    if (year == 0)
        return warning("请输入正确的起始年份！", F::StartYear);
    if (blank(input.month))
        return warning("请输入月份！", F::Month);
    const long long month = leadingInteger(input.month);
    if (month > 12 || month < 1)
        return warning("月份输入错误！", F::Month);
    if (blank(input.day))
        return warning("请输入日期！", F::Day);
    const long long day = leadingInteger(input.day);
    if (day > (input.calendarIndex == 0 ? 31 : 30) || day < 1)
        return warning("日期输入错误！", F::Day);
    // The range test comes after the month and day tests: "10001" is refused here as information,
    // with no field to focus.
    if (year < kFirstStartYear || year > kLastStartYear)
        return AnniversaryRefusal{"日期超出范围！", MsgIcon::Information, "", std::nullopt};
    if (blank(input.name))
        return warning("请输入你的纪念日名称！", F::Name);
    return std::nullopt;
}

// Month and day are read as numbers, so "05" gives 5.
calendar::AnniversaryMark Anniversaries::markOf(const AnniversaryEntry& entry) {
    return {entry.mode,
            static_cast<int>(leadingInteger(entry.month)),
            static_cast<int>(leadingInteger(entry.day)),
            entry.startYear,
            startDayValue(entry.startYear),
            entry.name};
}

AnniversaryEntry Anniversaries::entryOf(std::int64_t id, const AnniversaryInput& input) {
    return {id, input.calendarIndex + 1, input.startYear, input.month, input.day, input.name};
}

// Any 方式 other than "1" loads as 2. The stable sort keeps rows with equal names in query order.
// The result tells whether the record set was open.
bool Anniversaries::load() {
    RecordSet rs = m_db.query("select * from 纪念日");
    m_rows.clear();
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        m_rows.push_back({rs.readField("ID").toInt(), rs.readField("方式").text() == "1" ? 1 : 2,
                          rs.readField("起始年").text(), rs.readField("参数1").text(),
                          rs.readField("参数2").text(), rs.readField("名称").text()});
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const AnniversaryEntry& a, const AnniversaryEntry& b) {
        return gbkLess(a.name, b.name);
    });
    m_marks.anniversaries.clear();
    for (const AnniversaryEntry& entry : m_rows)
        m_marks.anniversaries.push_back(markOf(entry));
    return rs.isOpen();
}

// The duplicate test matches 方式, the month and day texts and the name, but not the start year. It
// compares the first match's name once more in C++.
Anniversaries::Result Anniversaries::add(const AnniversaryInput& input) {
    if (auto refusal = checkAnniversary(input))
        return {refusal};
    const std::string mode = std::to_string(input.calendarIndex + 1);
    RecordSet same = m_db.query("select * from 纪念日 where 方式 = ? and 参数1=? and 参数2=? and 名称=?",
                                {mode, input.month, input.day, input.name});
    same.moveFirst();
    if (!same.atEnd() && same.readField("名称").text() == input.name)
        return {warning("你要添加的日期已存在！", F::List)};
    if (!m_db.execute(
            "insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) values (?,?,?,?,?,?)",
            {mode, input.month, input.day, input.startYear, startDayValue(input.startYear), input.name}))
        return {std::nullopt, true};
    // The row is appended unsorted: with three rows the new one is row 3 until the next load sorts
    // it.
    m_rows.push_back(entryOf(m_db.lastInsertId(), input));
    m_marks.anniversaries.push_back(markOf(m_rows.back()));
    return {std::nullopt, false, static_cast<int>(m_rows.size()) - 1};
}

// A row of -1 (nothing selected) is refused here, before the input checks.
Anniversaries::Result Anniversaries::change(int row, const AnniversaryInput& input) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {AnniversaryRefusal{"请选择你要修改的日期！", MsgIcon::Warning, kErrorTitle, std::nullopt}};
    if (auto refusal = checkAnniversary(input))
        return {refusal};
    const AnniversaryEntry changed = entryOf(m_rows[static_cast<size_t>(row)].id, input);
    const calendar::AnniversaryMark mark = markOf(changed);
    // This test compares month and day as numbers, so "5" matches "05". The row being changed is
    // skipped, so saving it unchanged passes.
    for (size_t i = 0; i < m_marks.anniversaries.size(); ++i) {
        const calendar::AnniversaryMark& other = m_marks.anniversaries[i];
        if (static_cast<int>(i) != row && other.mode == mark.mode && other.param1 == mark.param1 &&
            other.param2 == mark.param2 && other.name == mark.name)
            return {warning("你要修改的日期另外已经存在！", F::List)};
    }
    if (!m_db.execute("update 纪念日 set 方式=?,参数1=?,参数2=?,起始年=?,起始日期值=?,名称=? where ID= " +
                          std::to_string(changed.id),
                      {std::to_string(changed.mode), input.month, input.day, input.startYear, mark.startDay,
                       input.name}))
        return {std::nullopt, true};
    // The row keeps its position even when its new name would sort elsewhere.
    m_rows[static_cast<size_t>(row)] = changed;
    m_marks.anniversaries[static_cast<size_t>(row)] = mark;
    return {std::nullopt, false, row};
}

// On failure both lists stay untouched.
bool Anniversaries::remove(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    if (!m_db.execute("delete from 纪念日 where ID=" + std::to_string(m_rows[static_cast<size_t>(row)].id)))
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_marks.anniversaries.erase(m_marks.anniversaries.begin() + row);
    return true;
}

bool Anniversaries::clear() {
    if (!m_db.execute("delete from 纪念日 where 方式>'0'"))
        return false;
    m_rows.clear();
    m_marks.anniversaries.clear();
    return true;
}

} // namespace bramblet
