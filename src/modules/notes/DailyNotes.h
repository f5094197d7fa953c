#pragma once
// The rules of the daily notes: one note per calendar day in table 记事, keyed by its
// DayValue. Reading the year/month/day tree, searching, the checks of the editor in their
// order, adding, changing and deleting, and the text-file import and export. Every change
// keeps the note days of the calendar-mark lists in step with the table.
//
// Windows call these and only decide what to show; no widget is involved here.

#include "calendar/CalendarMarks.h"
#include "data/Database.h"
#include "data/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// A note's day as stored in 记事年/记事月/记事日. The year is the one shown in the date
/// field (no year 0; 1 BCE is -1), except for notes saved from the perpetual calendar,
/// which store the calendar's own year number (1 BCE is 0).
struct NoteDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const NoteDate&, const NoteDate&) = default;
};

/// One note found by a search or listed for an export.
struct NoteRow {
    std::int64_t dayValue = 0;
    NoteDate date;
    friend bool operator==(const NoteRow&, const NoteRow&) = default;
};

/// A tree item: a year, a month of a year or a day.
enum class NoteLevel { Year, Month, Day };
struct NoteScope {
    NoteLevel level = NoteLevel::Day;
    NoteDate date; ///< the month and day only as far as the level reaches
};

/// A note text as stored: trailing spaces removed.
std::string noteText(std::string_view text);

/// The fields a refused save puts the focus on.
enum class NoteField { Date, Text };
using NoteRefusal = Refusal<NoteField>;

/// Checks that a day typed in a date field exists and lies in the supported range (checks
/// 2 and 3 of a save); on success `dayValue` holds its DayValue.
std::optional<NoteRefusal> checkNoteDay(int shownYear, int month, int day, int& dayValue);

/// How a note file is named: 记事年 + "年" + 记事月 + "月" + 记事日 + "日.txt".
std::string noteFileName(const NoteDate& date);
/// The day a file name stands for (the part before the last "." must read
/// "<year>年<month>月<day>日" with whole numbers, month 1-12, day 1-31 and of the month,
/// year -4598..10000); empty for any other name.
std::optional<NoteDate> noteDateFromFileName(std::string_view fileName);
/// DayValue of a day named by a file (years below 0 are shown years; 0 is the calendar's
/// 1 BCE, as notes saved from the calendar store and export it).
int dayValueOfFileDate(const NoteDate& date);

/// Outcome of an export.
struct ExportResult {
    int written = 0;        ///< files written completely
    std::string failedFile; ///< the file that could not be written (then the export stopped)
    bool ok() const { return failedFile.empty(); }
};

class DailyNotes {
public:
    DailyNotes(Database& db, calendar::CalendarMarkLists& marks) : m_db(db), m_marks(marks) {}

    // The tree, level by level, in ascending order.
    std::vector<int> years();
    std::vector<int> months(int year);
    std::vector<int> days(int year, int month);

    /// The note of a tree day: its DayValue and text.
    struct Note {
        std::int64_t dayValue = 0;
        NoteDate date;
        std::string text;
    };
    std::optional<Note> noteOn(const NoteDate& date);
    std::optional<Note> noteOf(std::int64_t dayValue);
    bool hasNote(std::int64_t dayValue);

    /// Notes whose text holds `keyword` (taken literally), oldest first.
    std::vector<NoteRow> search(std::string_view keyword);
    /// The notes under a tree item (for an export).
    std::vector<Note> notesUnder(const NoteScope& scope);

    /// Editor checks in their order (text, day, range, the day's existing note). `text` is
    /// the editor's text as typed; `dayValue` receives the day's DayValue.
    std::optional<NoteRefusal> checkAdd(std::string_view text, int shownYear, int month, int day,
                                        int& dayValue);
    /// As checkAdd, for moving the note of `previousDayValue`.
    std::optional<NoteRefusal> checkModify(std::string_view text, int shownYear, int month, int day,
                                           std::int64_t previousDayValue, int& dayValue);

    /// Inserts a note and appends its day to the note days.
    bool add(std::int64_t dayValue, const NoteDate& date, std::string_view text);
    /// Rewrites the note of `previousDayValue` with a new day and text.
    bool modify(std::int64_t previousDayValue, std::int64_t dayValue, const NoteDate& date,
                std::string_view text);
    /// The quick edit from the calendar: changes or deletes the day's note, or adds one.
    /// `calendarDate` carries the calendar's own (astronomical) year. False only when a
    /// statement failed.
    bool saveQuick(std::int64_t dayValue, const NoteDate& calendarDate, std::string_view text);

    /// Deletes one day's note (by DayValue).
    bool removeDay(std::int64_t dayValue);
    /// Deletes a year, a month or a day of the tree and reloads the note days.
    bool removeScope(const NoteScope& scope);
    /// Deletes the notes of the listed days in one transaction.
    bool removeDays(const std::vector<std::int64_t>& dayValues, bool reloadNoteDays);
    /// Reloads the note days from the table.
    void reloadNoteDays();

    /// Files of a folder that an import reads, in name order ("*.txt" in any case, no
    /// subfolders).
    static std::vector<std::string> importCandidates(const std::string& folder);
    /// Imports one file: the whole file or nothing, never over an existing note. The
    /// imported note, or empty when the file was skipped.
    std::optional<NoteRow> importFile(const std::string& path);
    /// Writes each note under `scope` into `folder` as a GBK text file, each through a
    /// temporary file renamed into place; stops at the first file that cannot be written.
    ExportResult exportScope(const NoteScope& scope, const std::string& folder);

    Database& db() { return m_db; }
    calendar::CalendarMarkLists& marks() { return m_marks; }

private:
    bool insertRow(std::int64_t dayValue, const NoteDate& date, std::string_view text);
    void forgetDay(std::int64_t dayValue);

    Database& m_db;
    calendar::CalendarMarkLists& m_marks;
};

} // namespace bramblet
