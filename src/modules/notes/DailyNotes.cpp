/*
 * Keeps daily notes in the 记事 table, one row per day value, with the year, month and day in
 * separate columns, and keeps m_marks.noteDays in step with the rows. checkAdd and checkModify
 * validate the input and compute the day value that the caller then passes to add or modify. The
 * listing methods read the table by year, month, day or scope. Import turns .txt files named after
 * a date into notes, and export writes each note in a scope to a GBK-encoded file named after its
 * date.
 */
#include "modules/notes/DailyNotes.h"

#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "data/TextCodec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoText = "请输入记事内容！";
constexpr const char* kNoSuchDay = "这个日期不存在！";
constexpr const char* kOutOfRange = "日期超出范围！";
constexpr const char* kDayTaken = "你要添加的日期已有记事！";
constexpr const char* kMoveTaken = "你要修改的日期另外已有记事！";

// Years a file name may carry (the stored import accepts these and no others).
constexpr int kFirstFileYear = -4598;
constexpr int kLastFileYear = 10000;

// Text made only of spaces, tabs, carriage returns and newlines counts as blank, and so does empty
// text.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads field 1, the only column each caller's query selects, from every row in order.
std::vector<int> integers(RecordSet rs) {
    std::vector<int> out;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back(static_cast<int>(rs.readField(1).toInt()));
    return out;
}

NoteDate dateOfRow(const RecordSet& rs) {
    return {static_cast<int>(rs.readField("记事年").toInt()),
            static_cast<int>(rs.readField("记事月").toInt()),
            static_cast<int>(rs.readField("记事日").toInt())};
}

// A whole number written with an optional minus and digits only.
std::optional<int> wholeNumber(std::string_view text) {
    // Only spaces are trimmed here. More than six digits is refused, so the value never exceeds
    // 999999 and cannot overflow an int. For example, " -12 " gives −12, while "1a" or a lone "-"
    // gives nothing.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Fills `params` to match the placeholders of the returned condition. The Day level, and any level
// value outside the switch, filters on all three columns.
std::string scopeCondition(const NoteScope& scope, std::vector<SqlParam>& params) {
    const std::int64_t year = scope.date.year;
    const std::int64_t month = scope.date.month;
    const std::int64_t day = scope.date.day;
    switch (scope.level) {
    case NoteLevel::Year:
        params = {year};
        return " where 记事年=?";
    case NoteLevel::Month:
        params = {year, month};
        return " where 记事年=? and 记事月=?";
    case NoteLevel::Day:
        break;
    }
    params = {year, month, day};
    return " where 记事年=? and 记事月=? and 记事日=?";
}

// Writes `bytes` to `target` through a temporary file beside it, so that the target is
// either the old file or the complete new one.
bool writeFileSafely(const std::string& target, const std::string& bytes) {
    // The temporary sits beside the target so that replaceFile can swap it in on the same file
    // system.
    const auto temp = makeTemporaryBeside(target);
    if (!temp)
        return false;
    bool ok = false;
    {
        std::ofstream out(*temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        ok = out.good();
    }
    // The temporary is private to the owner; the exported file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::chmod(temp->c_str(), 0666 & ~mask) == 0;
    ok = ok && replaceFile(*temp, target);
    // On any failure the temporary is deleted and the target is left as it was.
    if (!ok)
        std::remove(temp->c_str());
    return ok;
}

} // namespace

// Only trailing spaces are removed; leading spaces and other trailing whitespace stay. An
// all-space text becomes empty.
std::string noteText(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The shown year is converted with astronomicalYear before checking. `dayValue` is written only
// when the day exists; it is then checked against the calendar's first and last day values.
std::optional<NoteRefusal> checkNoteDay(int shown, int month, int day, int& dayValue) {
    const int year = calendar::astronomicalYear(shown);
    if (!calendar::dayExists({year, month, day}))
        return NoteRefusal{kNoSuchDay, MsgIcon::Information, "", NoteField::Date};
    dayValue = calendar::dayValue({year, month, day});
    if (dayValue < calendar::kFirstDayValue || dayValue > calendar::kLastDayValue)
        return NoteRefusal{kOutOfRange, MsgIcon::Information, "", NoteField::Date};
    return std::nullopt;
}

std::string noteFileName(const NoteDate& date) {
    return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) +
           "日.txt";
}

// With no dot, rfind gives npos and the whole name is the stem. Each mark is searched after the
// previous one. The month and day offsets reuse the byte length of 年, which 月 and 日 share in
// UTF-8. For "2024年3月5日.txt" this gives 2024, 3 and 5.
std::optional<NoteDate> noteDateFromFileName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    const std::string_view stem = fileName.substr(0, dot);
    const size_t yearMark = stem.find("年");
    if (yearMark == std::string_view::npos)
        return std::nullopt;
    const size_t monthMark = stem.find("月", yearMark);
    if (monthMark == std::string_view::npos)
        return std::nullopt;
    const size_t dayMark = stem.find("日", monthMark);
    if (dayMark == std::string_view::npos)
        return std::nullopt;
    const size_t markBytes = std::string_view("年").size();
    const auto year = wholeNumber(stem.substr(0, yearMark));
    const auto month = wholeNumber(stem.substr(yearMark + markBytes, monthMark - yearMark - markBytes));
    const auto day = wholeNumber(stem.substr(monthMark + markBytes, dayMark - monthMark - markBytes));
    if (!year || !month || !day)
        return std::nullopt;
    // The range checks come before the calendar check, so a year outside the import's limits is
    // refused even if the calendar could hold it.
    if (*year < kFirstFileYear || *year > kLastFileYear || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    const NoteDate date{*year, *month, *day};
    // A file for a day the calendar does not have (30 February, 10 October 1582) would
    // store a note whose tree day and calendar day disagree.
    if (!calendar::dayExists({calendar::astronomicalYear(*year), *month, *day}))
        return std::nullopt;
    return date;
}

int dayValueOfFileDate(const NoteDate& date) {
    return calendar::dayValue({calendar::astronomicalYear(date.year), date.month, date.day});
}

std::vector<int> DailyNotes::years() {
    return integers(m_db.query("select distinct 记事年 from 记事 order by 记事年"));
}

std::vector<int> DailyNotes::months(int year) {
    return integers(
        m_db.query("select distinct 记事月 from 记事 where 记事年=? order by 记事月", {std::int64_t{year}}));
}

std::vector<int> DailyNotes::days(int year, int month) {
    return integers(m_db.query("select distinct 记事日 from 记事 where 记事年=? and 记事月=? order by 记事日",
                               {std::int64_t{year}, std::int64_t{month}}));
}

// Looks the note up by its year, month and day columns, unlike noteOf, which uses the day value.
std::optional<DailyNotes::Note> DailyNotes::noteOn(const NoteDate& date) {
    RecordSet rs = m_db.query("select 日期值,内容 from 记事 where 记事年=? and 记事月=? and 记事日=?",
                              {std::int64_t{date.year}, std::int64_t{date.month}, std::int64_t{date.day}});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return Note{rs.readField("日期值").toInt(), date, rs.readField("内容").text()};
}

std::optional<DailyNotes::Note> DailyNotes::noteOf(std::int64_t dayValue) {
    RecordSet rs = m_db.query("select * from 记事 where 日期值=" + std::to_string(dayValue));
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return Note{dayValue, dateOfRow(rs), rs.readField("内容").text()};
}

bool DailyNotes::hasNote(std::int64_t dayValue) {
    RecordSet rs = m_db.query("select count(日期值) from 记事 where 日期值=" + std::to_string(dayValue));
    rs.moveFirst();
    // An empty result and a zero count both mean no note.
    return !rs.atEnd() && rs.readField(1).toInt() != 0;
}

// The keyword is passed as a bound LIKE pattern built by likeContains, with the escape clause from
// kLikeEscape. Matches come back in ascending day-value order.
std::vector<NoteRow> DailyNotes::search(std::string_view keyword) {
    RecordSet rs = m_db.query(std::string("select 日期值,记事年,记事月,记事日 from 记事 where 内容 like ?") +
                                  kLikeEscape + " order by 日期值 asc",
                              {likeContains(keyword)});
    std::vector<NoteRow> rows;
    rows.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        rows.push_back({rs.readField("日期值").toInt(), dateOfRow(rs)});
    return rows;
}

std::vector<DailyNotes::Note> DailyNotes::notesUnder(const NoteScope& scope) {
    std::vector<SqlParam> params;
    const std::string where = scopeCondition(scope, params);
    RecordSet rs = m_db.query("select * from 记事" + where + " order by 日期值", params);
    std::vector<Note> notes;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        notes.push_back({rs.readField("日期值").toInt(), dateOfRow(rs), rs.readField("内容").text()});
    return notes;
}

// Checks run in a fixed order: blank text, then day validity and range, then whether the day is
// taken. Only a refusal from the first two points the caller at a field.
std::optional<NoteRefusal> DailyNotes::checkAdd(std::string_view text, int shown, int month, int day,
                                                int& dayValue) {
    if (isBlank(text))
        return NoteRefusal{kNoText, MsgIcon::Warning, kErrorTitle, NoteField::Text};
    if (auto refusal = checkNoteDay(shown, month, day, dayValue))
        return refusal;
    if (hasNote(dayValue))
        return NoteRefusal{kDayTaken, MsgIcon::Warning, "", std::nullopt};
    return std::nullopt;
}

std::optional<NoteRefusal> DailyNotes::checkModify(std::string_view text, int shown, int month, int day,
                                                   std::int64_t previousDayValue, int& dayValue) {
    if (isBlank(text))
        return NoteRefusal{kNoText, MsgIcon::Warning, kErrorTitle, NoteField::Text};
    if (auto refusal = checkNoteDay(shown, month, day, dayValue))
        return refusal;
    // Keeping the note on its own day is allowed; only a move onto another day that has a note is
    // refused.
    if (dayValue != previousDayValue && hasNote(dayValue))
        return NoteRefusal{kMoveTaken, MsgIcon::Warning, "", std::nullopt};
    return std::nullopt;
}

bool DailyNotes::insertRow(std::int64_t dayValue, const NoteDate& date, std::string_view text) {
    return m_db.execute("insert into 记事(日期值,记事年,记事月,记事日,内容) values (?,?,?,?,?)",
                        {dayValue, std::int64_t{date.year}, std::int64_t{date.month}, std::int64_t{date.day},
                         noteText(text)});
}

void DailyNotes::forgetDay(std::int64_t dayValue) {
    auto& days = m_marks.noteDays;
    days.erase(std::remove(days.begin(), days.end(), dayValue), days.end());
}

// The day is added to the marks only after the insert succeeds, so a failed insert leaves them
// unchanged.
bool DailyNotes::add(std::int64_t dayValue, const NoteDate& date, std::string_view text) {
    if (!insertRow(dayValue, date, text))
        return false;
    m_marks.noteDays.push_back(dayValue);
    return true;
}

bool DailyNotes::modify(std::int64_t previousDayValue, std::int64_t dayValue, const NoteDate& date,
                        std::string_view text) {
    // The row is found by its old day value and rewritten with every column at once. The marks are
    // updated only when the day actually moves and the update succeeded.
    if (!m_db.execute("update 记事 set 日期值=?,记事年=?,记事月=?,记事日=?,内容=? where 日期值 = " +
                          std::to_string(previousDayValue),
                      {dayValue, std::int64_t{date.year}, std::int64_t{date.month}, std::int64_t{date.day},
                       noteText(text)}))
        return false;
    if (dayValue != previousDayValue)
        std::replace(m_marks.noteDays.begin(), m_marks.noteDays.end(), previousDayValue, dayValue);
    return true;
}

// Chooses the action from the cached marks, not the table. On a marked day, non-blank text
// replaces the content and blank text deletes the note. On an unmarked day, blank text does
// nothing and returns true, and any other text adds a note.
bool DailyNotes::saveQuick(std::int64_t dayValue, const NoteDate& calendarDate, std::string_view text) {
    const auto& days = m_marks.noteDays;
    if (std::find(days.begin(), days.end(), dayValue) != days.end()) {
        if (!isBlank(text))
            return m_db.execute("update 记事 set 内容=? where 日期值 = " + std::to_string(dayValue),
                                {noteText(text)});
        return removeDay(dayValue);
    }
    if (isBlank(text))
        return true;
    return add(dayValue, calendarDate, text);
}

bool DailyNotes::removeDay(std::int64_t dayValue) {
    if (!m_db.execute("delete from 记事 where 日期值=" + std::to_string(dayValue)))
        return false;
    forgetDay(dayValue);
    return true;
}

// The marks are reloaded from the table even when the delete fails, so they match whatever rows
// remain.
bool DailyNotes::removeScope(const NoteScope& scope) {
    std::vector<SqlParam> params;
    const std::string where = scopeCondition(scope, params);
    const bool ok = m_db.execute("delete from 记事" + where, params);
    reloadNoteDays();
    return ok;
}

// The first failed delete returns before commit. The marks change only after a successful commit,
// either by reloading them from the table or by removing just the given days.
bool DailyNotes::removeDays(const std::vector<std::int64_t>& dayValues, bool reload) {
    Transaction tx(m_db);
    for (const std::int64_t value : dayValues) {
        if (!m_db.execute("delete from 记事 where 日期值=" + std::to_string(value)))
            return false;
    }
    if (!tx.commit())
        return false;
    if (reload) {
        reloadNoteDays();
    } else {
        for (const std::int64_t value : dayValues)
            forgetDay(value);
    }
    return true;
}

// Rebuilds the marks from every row's day value, in the table's unspecified row order.
void DailyNotes::reloadNoteDays() {
    m_marks.noteDays.clear();
    RecordSet rs = m_db.query("select 日期值 from 记事");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        m_marks.noteDays.push_back(rs.readField(1).toInt());
}

// An error opening or reading the folder ends the scan and returns the files found so far. The
// extension is compared in lower case, so "a.TXT" qualifies. Full paths are sorted bytewise.
std::vector<std::string> DailyNotes::importCandidates(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        std::string extension = name.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == "txt")
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Returns nothing when the name does not parse as a date, the file cannot be read, the text is
// blank after textFromImportedFile, the day already has a note, or the insert fails. None of these
// stop other imports.
std::optional<NoteRow> DailyNotes::importFile(const std::string& path) {
    const auto date = noteDateFromFileName(fs::path(path).filename().string());
    if (!date)
        return std::nullopt;
    const int dayValue = dayValueOfFileDate(*date);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        return std::nullopt;
    const std::string text = textFromImportedFile(bytes);
    if (isBlank(text) || hasNote(dayValue))
        return std::nullopt;
    if (!add(dayValue, *date, text))
        return std::nullopt;
    return NoteRow{dayValue, *date};
}

ExportResult DailyNotes::exportScope(const NoteScope& scope, const std::string& folder) {
    ExportResult result;
    // A separator is appended unless the folder already ends with one; an empty folder gives the
    // prefix "/".
    const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
    for (const Note& note : notesUnder(scope)) {
        const std::string target = prefix + noteFileName(note.date);
        // The export stops at the first file that cannot be written. `written` counts the files
        // before it, and `failedFile` names the one that failed.
        if (!writeFileSafely(target, utf8ToGbk(note.text))) {
            result.failedFile = target;
            break;
        }
        ++result.written;
    }
    return result;
}

} // namespace bramblet
