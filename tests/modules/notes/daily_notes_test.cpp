// The rules of the daily notes on a real data file: the editor's checks in their order,
// the note days kept in step, the quick edit, the search, and the text-file import and
// export.

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"
#include "data/DataFile.h"
#include "data/TextCodec.h"
#include "modules/notes/DailyNotes.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

namespace fs = std::filesystem;

// Each test gets a new data file in its own temporary folder, and `notes` writes to it through
// `db`. `marks.noteDays` holds the day values the calendar marks, and the tests check that it
// stays in step with the stored notes.
class DailyNotesTest : public ::testing::Test {
protected:
    // An ASSERT inside SetUp ends this test before its body runs, and reports `db.lastError()`
    // when the data file cannot be created.
    void SetUp() override { ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError(); }
    // Takes the calendar's own year numbering, where 0 is 1 BCE, not the shown year. A helper that
    // starts from a shown year passes `calendar::astronomicalYear(year)` first.
    int dv(int year, int month, int day) { return calendar::dayValue({year, month, day}); }
    std::string folder(const std::string& name) {
        const std::string path = dir.file(name);
        fs::create_directories(path);
        return path;
    }
    // The order of noteDays is never asserted here. Tests that compare several days use this
    // sorted copy, and the copy leaves `marks` itself untouched.
    std::vector<std::int64_t> sortedNoteDays() {
        auto days = marks.noteDays;
        std::sort(days.begin(), days.end());
        return days;
    }
    // Counts rows of the notes table straight from the file, without going through DailyNotes, so
    // a test sees that deletes really reached the data file.
    int noteCount() { return static_cast<int>(db.query("select ID from 记事").rowCount()); }

    // The members are declared in this order so that `notes` is built after the `db` and `marks`
    // it is given, and destroyed before them.
    TempDir dir;
    Database db;
    calendar::CalendarMarkLists marks;
    DailyNotes notes{db, marks};
};

// One row of the add checks. The inputs are the text and the shown date. `icon` and `title` are
// compared only when `message` expects a refusal.
struct CheckCase {
    const char* text;
    int year, month, day;
    const char* message; ///< "" when the save passes
    MsgIcon icon;
    const char* title;
};

// The 20 May 2009 note makes the last row reach the taken-day check. The rows run in check order.
// An empty or blank text is refused before the date is looked at, even on the missing 5 October
// 1582. Days 5 to 14 of October 1582 are refused while the 4th and 15th pass. 29 February is
// refused in 1900 and accepted in 1500. The range runs from -4600-01-01 to 10000-12-31 inclusive.
TEST_F(DailyNotesTest, AddChecksRunInOrderWithTheirMessages) {
    ASSERT_TRUE(notes.add(dv(2009, 5, 20), {2009, 5, 20}, "已有"));
    constexpr auto W = MsgIcon::Warning;
    constexpr auto I = MsgIcon::Information;
    // clang-format off
    const CheckCase cases[] = {
        {"",     1582, 10, 5,  "请输入记事内容！", W, "错误"}, // the text is checked first
        {"  \n ",2009, 1, 1,   "请输入记事内容！", W, "错误"},
        {"x",    1582, 10, 5,  "这个日期不存在！", I, ""},
        {"x",    1582, 10, 14, "这个日期不存在！", I, ""},
        {"x",    1582, 10, 32, "这个日期不存在！", I, ""},
        {"x",    1582, 10, 4,  "", I, ""},
        {"x",    1582, 10, 15, "", I, ""},
        {"x",    1582, 10, 31, "", I, ""},
        {"x",    1900, 2, 29,  "这个日期不存在！", I, ""},   // Gregorian
        {"x",    1500, 2, 29,  "", I, ""},                   // Julian
        {"x",    -4600, 1, 1,  "", I, ""},                   // the first day of the range
        {"x",    -4601, 12, 31,"日期超出范围！", I, ""},
        {"x",    10000, 12, 31,"", I, ""},
        {"x",    10001, 1, 1,  "日期超出范围！", I, ""},
        {"x",    2009, 5, 20,  "你要添加的日期已有记事！", W, ""},
    };
    // clang-format on
    for (const CheckCase& c : cases) {
        // Declared inside the loop, so every case starts from 0 and never sees the value an
        // earlier case left.
        int dayValue = 0;
        const auto refusal = notes.checkAdd(c.text, c.year, c.month, c.day, dayValue);
        // An empty expected message means the save must pass. Its day value must then be that of
        // the shown year after astronomicalYear, which is how the editor's shown date reaches the
        // calendar's day numbering.
        if (!*c.message) {
            EXPECT_FALSE(refusal) << c.year << "-" << c.month << "-" << c.day;
            EXPECT_EQ(dayValue, dv(calendar::astronomicalYear(c.year), c.month, c.day));
            continue;
        }
        // ASSERT, not EXPECT, because `refusal` is dereferenced just below.
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_STREQ(refusal->text, c.message);
        EXPECT_EQ(refusal->icon, c.icon) << c.message;
        EXPECT_STREQ(refusal->title, c.title) << c.message;
    }
}

// Modify is refused only by another note's day. Moving 甲 onto its own 20 May passes, and onto 乙's
// 21 May is refused. The text check still comes first: " " on the free 22 May gives the empty-text
// message.
TEST_F(DailyNotesTest, ModifyRefusesOnlyAnotherNotesDay) {
    ASSERT_TRUE(notes.add(dv(2009, 5, 20), {2009, 5, 20}, "甲"));
    ASSERT_TRUE(notes.add(dv(2009, 5, 21), {2009, 5, 21}, "乙"));
    int dayValue = 0;
    EXPECT_FALSE(notes.checkModify("甲改", 2009, 5, 20, dv(2009, 5, 20), dayValue)); // its own day
    const auto refusal = notes.checkModify("甲改", 2009, 5, 21, dv(2009, 5, 20), dayValue);
    ASSERT_TRUE(refusal);
    EXPECT_STREQ(refusal->text, "你要修改的日期另外已有记事！");
    EXPECT_STREQ(notes.checkModify(" ", 2009, 5, 22, dv(2009, 5, 20), dayValue)->text, "请输入记事内容！");
}

TEST_F(DailyNotesTest, ChangesKeepTheNoteDaysInStep) {
    // The text is stored with its trailing spaces removed, so "一  " reads back as "一".
    ASSERT_TRUE(notes.add(dv(2009, 5, 20), {2009, 5, 20}, "一  "));
    ASSERT_TRUE(notes.add(dv(2009, 6, 1), {2009, 6, 1}, "二"));
    ASSERT_TRUE(notes.add(dv(2010, 1, 1), {2010, 1, 1}, "三"));
    EXPECT_EQ(notes.noteOf(dv(2009, 5, 20))->text, "一"); // trailing spaces removed

    // The arguments are the old day value, then the new day value and shown date. The move takes 1
    // June out of noteDays and puts 2 July in.
    ASSERT_TRUE(notes.modify(dv(2009, 6, 1), dv(2009, 7, 2), {2009, 7, 2}, "二改"));
    EXPECT_EQ(sortedNoteDays(), (std::vector<std::int64_t>{dv(2009, 5, 20), dv(2009, 7, 2), dv(2010, 1, 1)}));
    EXPECT_EQ(notes.noteOn({2009, 7, 2})->text, "二改");
    EXPECT_FALSE(notes.noteOn({2009, 6, 1}));

    // The calendar marks the days from the note days.
    auto marked = [&](int year, int month, int day) {
        // Builds the shown month from `marks` alone (`{}` for the other input), so a day marked
        // "5" proves that noteDays reached the calendar.
        calendar::LunarYear arrangement;
        calendar::MonthCalendar shown;
        calendar::computeMonth({year, month, day}, marks, {}, arrangement, shown);
        return shown.record(day).noteMark == "5";
    };
    EXPECT_TRUE(marked(2009, 7, 2));
    EXPECT_FALSE(marked(2009, 6, 1));

    // A Year scope uses only the year field, so month and day stay 0. It deletes both 2009 notes
    // and leaves only 1 January 2010.
    ASSERT_TRUE(notes.removeScope({NoteLevel::Year, {2009, 0, 0}}));
    EXPECT_EQ(marks.noteDays, std::vector<std::int64_t>{dv(2010, 1, 1)});
    EXPECT_FALSE(marked(2009, 7, 2));
    EXPECT_EQ(notes.years(), std::vector<int>{2010});
    // Removing the last note by its day value empties both the table and noteDays.
    ASSERT_TRUE(notes.removeDay(dv(2010, 1, 1)));
    EXPECT_TRUE(marks.noteDays.empty());
    EXPECT_EQ(noteCount(), 0);
}

TEST_F(DailyNotesTest, TreeLevelsAndScopedDeletes) {
    // The notes are added out of order (2009 before 2008, 3 May before 20 May), so the level lists
    // below show that they come back sorted ascending.
    for (const auto& [y, m, d] : {std::tuple{2009, 5, 3}, {2009, 5, 20}, {2009, 11, 1}, {2008, 1, 1}})
        ASSERT_TRUE(notes.add(dv(y, m, d), {y, m, d}, "x"));
    EXPECT_EQ(notes.years(), (std::vector<int>{2008, 2009}));
    EXPECT_EQ(notes.months(2009), (std::vector<int>{5, 11}));
    EXPECT_EQ(notes.days(2009, 5), (std::vector<int>{3, 20}));
    // The May scope takes the 3rd and the 20th, leaving November as 2009's only month.
    ASSERT_TRUE(notes.removeScope({NoteLevel::Month, {2009, 5, 0}}));
    EXPECT_EQ(notes.months(2009), std::vector<int>{11});
    // Deleting November's only day leaves 2009 with no months at all.
    ASSERT_TRUE(notes.removeScope({NoteLevel::Day, {2009, 11, 1}}));
    EXPECT_TRUE(notes.months(2009).empty());
    EXPECT_EQ(marks.noteDays, std::vector<std::int64_t>{dv(2008, 1, 1)});
    // Clearing a search list deletes its days in one transaction.
    ASSERT_TRUE(notes.add(dv(2009, 1, 1), {2009, 1, 1}, "y"));
    // The two day values lie in different years, and both go in the one call.
    ASSERT_TRUE(notes.removeDays({dv(2008, 1, 1), dv(2009, 1, 1)}, false));
    EXPECT_TRUE(marks.noteDays.empty());
    EXPECT_EQ(noteCount(), 0);
}

TEST_F(DailyNotesTest, QuickEditAddsChangesOrDeletesTheDaysNote) {
    // dv uses the calendar's year 0, so this is the day the editor shows as -1.
    const int bce = dv(0, 12, 1); // 1 December 1 BCE in the calendar's own numbering
    // Blank text on a day that has no note succeeds but stores nothing.
    ASSERT_TRUE(notes.saveQuick(bce, {0, 12, 1}, "   "));
    EXPECT_EQ(noteCount(), 0); // an empty text on a day without a note stores nothing
    ASSERT_TRUE(notes.saveQuick(bce, {0, 12, 1}, "公元前一年  "));
    // A quick save files the note under the calendar's year number, 0, in the tree.
    EXPECT_EQ(notes.years(), std::vector<int>{0}); // the calendar's year number, 0 for 1 BCE
    EXPECT_EQ(notes.noteOf(bce)->text, "公元前一年");
    ASSERT_TRUE(notes.saveQuick(bce, {0, 12, 1}, "改"));
    EXPECT_EQ(notes.noteOf(bce)->text, "改");
    // Blank text that includes CR and LF counts as empty, so the existing note and its day are
    // deleted.
    ASSERT_TRUE(notes.saveQuick(bce, {0, 12, 1}, " \r\n "));
    EXPECT_EQ(noteCount(), 0); // emptied: deleted
    EXPECT_TRUE(marks.noteDays.empty());
    // The same day added in the editor stores the shown year -1.
    ASSERT_TRUE(notes.add(bce, {-1, 12, 1}, "x"));
    EXPECT_EQ(notes.years(), std::vector<int>{-1});
}

TEST_F(DailyNotesTest, UserTextIsStoredSearchedAndExportedVerbatim) {
    // The texts hold a quote, a percent sign, an underscore, a backslash and SQL-like text. Entry
    // i is stored on day 10 - i of March 2009, so the days run 10 down to 6.
    const std::vector<std::string> texts = {"O'Neil's day", "100% sure", "'); drop table 记事; --",
                                            "a_b and a\\b", "普通记事"};
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(
            notes.add(dv(2009, 3, 10 - static_cast<int>(i)), {2009, 3, 10 - static_cast<int>(i)}, texts[i]));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(notes.noteOn({2009, 3, 10 - static_cast<int>(i)})->text, texts[i]);

    // Collects the day of each search row in the order search returns them.
    auto daysOf = [&](const std::string& keyword) {
        std::vector<int> days;
        for (const NoteRow& row : notes.search(keyword))
            days.push_back(row.date.day);
        return days;
    };
    // The quote is in days 10 and 8, and the rows come back oldest first, as 8 then 10. `%`, `_`
    // and `\` match only as themselves: `%%` finds nothing, because no text holds two percent
    // signs.
    EXPECT_EQ(daysOf("'"), (std::vector<int>{8, 10})); // oldest first
    EXPECT_EQ(daysOf("%"), std::vector<int>{9});
    EXPECT_EQ(daysOf("_"), std::vector<int>{7});
    EXPECT_EQ(daysOf("\\"), std::vector<int>{7});
    EXPECT_EQ(daysOf("drop table"), std::vector<int>{8});
    EXPECT_EQ(daysOf("记事"), (std::vector<int>{6, 8}));
    EXPECT_TRUE(daysOf("%%").empty());

    const std::string out = folder("out");
    // Exports the month as one file per note. Each file is named like noteFileName and holds only
    // the text in GBK.
    ASSERT_TRUE(notes.exportScope({NoteLevel::Month, {2009, 3, 0}}, out).ok());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string file = out + "/2009年3月" + std::to_string(10 - i) + "日.txt";
        EXPECT_EQ(readAll(file), utf8ToGbk(texts[i])) << file; // GBK, no header, no line end
    }
}

TEST_F(DailyNotesTest, FileNamesGiveTheDayOrNothing) {
    // A name parses as year年month月day日, optionally followed by more text such as 备份, then .txt in
    // either case. Leading zeros are allowed. The year must lie between -4598 and 10000, and the
    // date must exist: 2009-02-30 and 1582-10-10 give nothing.
    const std::vector<std::pair<std::string, std::optional<NoteDate>>> cases = {
        {"2009年5月3日.txt", NoteDate{2009, 5, 3}},
        {"2009年05月03日.TXT", NoteDate{2009, 5, 3}},
        {"-1年12月1日.txt", NoteDate{-1, 12, 1}},
        {"-4598年1月1日.txt", NoteDate{-4598, 1, 1}},
        {"10000年12月31日.txt", NoteDate{10000, 12, 31}},
        {"2009年5月20日备份.txt", NoteDate{2009, 5, 20}},
        {"-4599年1月1日.txt", std::nullopt},
        {"10001年1月1日.txt", std::nullopt},
        {"2009年13月1日.txt", std::nullopt},
        {"2009年0月1日.txt", std::nullopt},
        {"2009年5月32日.txt", std::nullopt},
        {"2009年2月30日.txt", std::nullopt}, // no such day: its tree day and calendar day would differ
        {"1582年10月10日.txt", std::nullopt},
        {"x年5月3日.txt", std::nullopt},
        {"年5月3日.txt", std::nullopt},
        {"2009年5月.txt", std::nullopt},
        {"2009-5-3.txt", std::nullopt},
        {"记事.txt", std::nullopt},
    };
    for (const auto& [name, date] : cases)
        EXPECT_EQ(noteDateFromFileName(name), date) << name;
    // Written names drop leading zeros, and a negative year keeps its minus sign.
    EXPECT_EQ(noteFileName({2009, 5, 3}), "2009年5月3日.txt");
    EXPECT_EQ(noteFileName({-1, 12, 1}), "-1年12月1日.txt");
}

TEST_F(DailyNotesTest, ImportTakesWholeFilesAndNeverOverwrites) {
    // Eleven entries are written to the folder. Only four of them import. The blank file, the
    // impossible dates, the name with no date, the .doc file, the day that already has a note and
    // the folder with a note's name all add nothing.
    ASSERT_TRUE(notes.add(dv(2011, 1, 1), {2011, 1, 1}, "原有记事"));
    const std::string in = folder("in");
    writeAll(in + "/2009年5月20日.txt", "   ");                          // blank
    writeAll(in + "/2009年13月1日.txt", "十三月");                       // no 13th month
    writeAll(in + "/2009年2月30日.txt", "二月三十");                     // no such day
    writeAll(in + "/记事.txt", "无日期");                                // no day in the name
    writeAll(in + "/2009年5月4日.doc", "不是文本");                      // not .txt
    writeAll(in + "/2011年1月1日.txt", "覆盖？");                        // the day has a note
    // A GBK file is read back as UTF-8 text, and its CR LF stays inside the note.
    writeAll(in + "/2009年5月3日.TXT", utf8ToGbk("国标记事\r\n第二行")); // GBK
    writeAll(in + "/2010年1月2日.txt", "\xEF\xBB\xBF带标记的 UTF-8");
    // Trailing spaces are trimmed on import, just as they are in the editor.
    writeAll(in + "/2010年1月3日.txt", "UTF-8 记事  ");
    writeAll(in + "/-1年12月1日.txt", "公元前");
    fs::create_directories(in + "/2012年1月1日.txt"); // a folder, not a file

    std::vector<NoteRow> imported;
    for (const std::string& file : DailyNotes::importCandidates(in)) {
        if (const auto row = notes.importFile(file))
            imported.push_back(*row);
    }
    std::vector<NoteDate> dates;
    for (const NoteRow& row : imported)
        dates.push_back(row.date);
    // The import order is not asserted, so the dates are sorted by year, then month, then day.
    std::sort(dates.begin(), dates.end(), [](const NoteDate& a, const NoteDate& b) {
        return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
    });
    EXPECT_EQ(dates, (std::vector<NoteDate>{{-1, 12, 1}, {2009, 5, 3}, {2010, 1, 2}, {2010, 1, 3}}));
    EXPECT_EQ(notes.noteOn({2009, 5, 3})->text, "国标记事\r\n第二行");
    EXPECT_EQ(notes.noteOn({2010, 1, 2})->text, "带标记的 UTF-8");
    EXPECT_EQ(notes.noteOn({2010, 1, 3})->text, "UTF-8 记事");
    EXPECT_EQ(notes.noteOn({2011, 1, 1})->text, "原有记事");
    // The file named -1年 lands on the calendar's year-0 day value and keeps -1 as its date.
    EXPECT_EQ(notes.noteOf(dv(0, 12, 1))->date, (NoteDate{-1, 12, 1})); // -1 is 1 BCE
    // Five rows: the existing note plus the four imported, with one noteDays entry for each.
    EXPECT_EQ(noteCount(), 5);
    EXPECT_EQ(marks.noteDays.size(), 5u);
}

TEST_F(DailyNotesTest, ExportRoundTripsThroughImportIncludingTheCalendarsYearZero) {
    // The quick save puts this note under year 0. The export names its file 0年, and the import
    // into a second data file must read it back as the same calendar day.
    ASSERT_TRUE(notes.saveQuick(dv(0, 6, 1), {0, 6, 1}, "公元前一年的记事"));
    ASSERT_TRUE(notes.add(dv(2009, 5, 3), {2009, 5, 3}, "五月三日"));
    const std::string out = folder("out");
    // A Year scope of 0 selects the tree's year-0 notes.
    ASSERT_TRUE(notes.exportScope({NoteLevel::Year, {0, 0, 0}}, out).ok());
    ASSERT_TRUE(notes.exportScope({NoteLevel::Day, {2009, 5, 3}}, out).ok());
    EXPECT_TRUE(fs::exists(out + "/0年6月1日.txt"));
    EXPECT_TRUE(fs::exists(out + "/2009年5月3日.txt")); // no leading zeros

    // A separate folder, data file and marks, so the import cannot find the first file's notes.
    TempDir other;
    Database otherDb;
    ASSERT_TRUE(test::openNewDataFile(other.file("home"), otherDb));
    calendar::CalendarMarkLists otherMarks;
    DailyNotes imported(otherDb, otherMarks);
    for (const std::string& file : DailyNotes::importCandidates(out))
        ASSERT_TRUE(imported.importFile(file)) << file;
    EXPECT_EQ(imported.noteOf(dv(0, 6, 1))->text, "公元前一年的记事"); // the same day, not AD 1
    EXPECT_EQ(imported.noteOf(dv(2009, 5, 3))->text, "五月三日");
}

TEST_F(DailyNotesTest, ExportReportsWhatCouldNotBeWritten) {
    for (int d = 1; d <= 3; ++d)
        ASSERT_TRUE(notes.add(dv(2009, 5, d), {2009, 5, d}, "第" + std::to_string(d) + "天"));
    // May 2009, which holds the three notes added above.
    const NoteScope may{NoteLevel::Month, {2009, 5, 0}};

    // A folder that cannot be written to (a path under a regular file: even root cannot).
    writeAll(dir.file("plain"), "x");
    // No folder can be created under a regular file. The export stops at the first file, reports 0
    // written, and names that first file in failedFile.
    const ExportResult blocked = notes.exportScope(may, dir.file("plain") + "/sub");
    EXPECT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.written, 0);
    EXPECT_EQ(blocked.failedFile, dir.file("plain") + "/sub/2009年5月1日.txt");

    // The second file cannot be put in place: the first stays written, nothing else is
    // claimed and no temporary file is left behind.
    const std::string out = folder("out");
    // A folder that takes the second file's name blocks it. Day 1 is overwritten, day 2 fails, and
    // day 3 is never tried.
    fs::create_directories(out + "/2009年5月2日.txt");
    writeAll(out + "/2009年5月1日.txt", "旧内容");
    const ExportResult partial = notes.exportScope(may, out);
    EXPECT_EQ(partial.written, 1);
    EXPECT_EQ(partial.failedFile, out + "/2009年5月2日.txt");
    EXPECT_EQ(readAll(out + "/2009年5月1日.txt"), utf8ToGbk("第1天")); // overwritten
    EXPECT_FALSE(fs::exists(out + "/2009年5月3日.txt"));
    // Exactly the overwritten file and the blocking folder remain, which shows no temporary file
    // was left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out))
        ++entries;
    EXPECT_EQ(entries, 2);
}

} // namespace
