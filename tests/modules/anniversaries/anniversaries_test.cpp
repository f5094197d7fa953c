// The rules of the anniversaries on a real data file: the nine checks in their order, the
// duplicate tests, and the mark entries kept at the positions of the rows.

#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"
#include "modules/anniversaries/Anniversaries.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// Exercises the anniversary rules against a freshly created data file. The fixture opens the file,
// loads the empty rule set and keeps a mark list that the rules write into alongside their rows.
// checkAnniversary is run over a table of inputs to fix the order of the checks, their texts,
// icons, titles and focus fields. add and change are driven into duplicates. Rows inserted
// directly with SQL are then loaded to show the sort order, and to show that mark i describes row
// i after add, change, remove and clear.
class AnniversariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own file under the temporary directory; on failure the database's
        // last error is printed.
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(rules.load());
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& mark : marks.anniversaries)
            out.push_back(mark.name);
        return out;
    }
    // Checks the rule the window relies on: the mark list has one entry per row, at the same
    // index, with the same name and mode.
    void expectAligned() const {
        ASSERT_EQ(rules.rows().size(), marks.anniversaries.size());
        for (size_t i = 0; i < rules.rows().size(); ++i) {
            EXPECT_EQ(rules.rows()[i].name, marks.anniversaries[i].name);
            EXPECT_EQ(rules.rows()[i].mode, marks.anniversaries[i].mode);
        }
    }

    // Declared first so it is destroyed last, after the database that uses the file inside it.
    TempDir dir;
    Database db;
    calendar::CalendarMarkLists marks;
    // Built after db and marks, which it is given and writes into, so both must be declared above
    // it.
    Anniversaries rules{db, marks};
};

TEST_F(AnniversariesTest, ChecksRunInOrderWithTheirMessagesAndFocus) {
    using F = AnniversaryField;
    struct Case {
        AnniversaryInput input;
        const char* message;
        MsgIcon icon;
        std::optional<F> focus;
    };
    constexpr auto W = MsgIcon::Warning;
    // clang-format off
    const Case cases[] = {
        {{-1, "",      "",   "",   ""},   "请选择历法！",           W, F::Calendar},
        {{0,  "",      "13", "40", ""},   "请输入起始年份！",       W, F::StartYear},
        {{0,  "0",     "",   "",   ""},   "请输入正确的起始年份！", W, F::StartYear},
        {{0,  "-",     "1",  "1",  "n"},  "请输入正确的起始年份！", W, F::StartYear},
        {{0,  "2000",  "",   "",   ""},   "请输入月份！",           W, F::Month},
        {{0,  "2000",  "13", "",   ""},   "月份输入错误！",         W, F::Month},
        {{0,  "2000",  "0",  "1",  "n"},  "月份输入错误！",         W, F::Month},
        {{0,  "2000",  "12", "",   ""},   "请输入日期！",           W, F::Day},
        {{0,  "2000",  "12", "32", ""},   "日期输入错误！",         W, F::Day},
        {{1,  "2000",  "12", "31", ""},   "日期输入错误！",         W, F::Day},   // lunar months have 30 days
        {{0,  "-4601", "12", "31", ""},   "日期超出范围！",         MsgIcon::Information, std::nullopt},
        {{1,  "10001", "1",  "30", ""},   "日期超出范围！",         MsgIcon::Information, std::nullopt},
        {{0,  "2000",  "12", "31", ""},   "请输入你的纪念日名称！", W, F::Name},
        {{0,  "2000",  "12", "31", "  "}, "请输入你的纪念日名称！", W, F::Name},
        {{0,  "-4600", "12", "31", "n"},  "", W, std::nullopt},
        {{1,  "10000", "1",  "30", "n"},  "", W, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        // An empty optional means the input passes; otherwise this is the first failing check's
        // refusal. The second case shows the order: month 13 and day 40 are never reported while
        // the year is empty.
        const auto refusal = checkAnniversary(c.input);
        // An empty expected message marks an input that must pass. The last two rows, -4600
        // Gregorian and 10000 lunar, are accepted one year inside the -4601 and 10001 that are
        // refused.
        if (!*c.message) {
            EXPECT_FALSE(refusal) << c.input.startYear;
            continue;
        }
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_STREQ(refusal->text, c.message);
        EXPECT_EQ(refusal->icon, c.icon) << c.message;
        // Only warnings carry a title; the out-of-range refusal has an empty title and no focus
        // field.
        EXPECT_STREQ(refusal->title, c.icon == MsgIcon::Warning ? "错误" : "") << c.message;
        EXPECT_EQ(refusal->focus, c.focus) << c.message;
    }
}

TEST_F(AnniversariesTest, DuplicatesAreRefusedOnAddAndChange) {
    ASSERT_TRUE(rules.add({0, "1990", "5", "20", "结婚纪念日"}).done());
    ASSERT_TRUE(rules.add({0, "1990", "5", "20", "另一个"}).done());     // same day, other name
    ASSERT_TRUE(rules.add({1, "1990", "5", "20", "结婚纪念日"}).done()); // same name, lunar
    // Refused although the start year differs from the first row's 1990. The two accepted rows
    // above show that duplicates are compared on calendar, month, day and name only.
    const auto again = rules.add({0, "2000", "5", "20", "结婚纪念日"});
    ASSERT_TRUE(again.refusal);
    EXPECT_STREQ(again.refusal->text, "你要添加的日期已存在！");
    EXPECT_EQ(again.refusal->focus, AnniversaryField::List);

    // Row 1 is 另一个, and giving it row 0's values clashes. Giving row 0 its own values, below, is
    // accepted because a row is not compared with itself.
    const auto clash = rules.change(1, {0, "1990", "5", "20", "结婚纪念日"});
    ASSERT_TRUE(clash.refusal);
    EXPECT_STREQ(clash.refusal->text, "你要修改的日期另外已经存在！");
    EXPECT_TRUE(rules.change(0, {0, "1990", "5", "20", "结婚纪念日"}).done()); // unchanged
    // An index of -1 means no row is selected.
    const auto none = rules.change(-1, {0, "1990", "5", "20", "x"});
    ASSERT_TRUE(none.refusal);
    EXPECT_STREQ(none.refusal->text, "请选择你要修改的日期！");
    // Only the three successful adds reached the table; the refusals wrote nothing.
    EXPECT_EQ(db.query("select ID from 纪念日").rowCount(), 3u);
}

TEST_F(AnniversariesTest, RowsAreSortedByNameAndTheMarksFollowTheirPositions) {
    // Inserted out of order; 阿 precedes 中 in GBK although it follows it in Unicode.
    for (const char* name : {"中秋团聚", "O'Neil's 100% day", "阿姨生日"})
        ASSERT_TRUE(db.execute(
            "insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) values ('1','3','1','2000','0',?)",
            {std::string(name)}));
    // Rereads the table sorted by name and rebuilds the marks to match.
    ASSERT_TRUE(rules.load());
    EXPECT_EQ(names(), (std::vector<std::string>{"O'Neil's 100% day", "阿姨生日", "中秋团聚"}));
    expectAligned();

    const auto added = rules.add({1, "-1", "8", "15", "最后一个"});
    ASSERT_TRUE(added.done());
    EXPECT_EQ(added.row, 3); // appended, not re-sorted
    EXPECT_EQ(marks.anniversaries[3].startYear, "-1");
    EXPECT_EQ(marks.anniversaries[3].startDay, calendar::dayValue({0, 1, 1})); // 1 January 1 BC
    // The lunar choice, index 1, becomes mode 2; Gregorian rows carry mode 1.
    EXPECT_EQ(marks.anniversaries[3].mode, 2);

    ASSERT_TRUE(rules.change(1, {0, "1995", "7", "7", "阿姨生日（改）"}).done());
    EXPECT_EQ(marks.anniversaries[1].param1, 7);
    // startDay is 1 January of the start year whatever the month and day, so 7 July 1995 gives
    // dayValue of 1995-01-01.
    EXPECT_EQ(marks.anniversaries[1].startDay, calendar::dayValue({1995, 1, 1}));
    // Removing row 0 shifts the remaining marks down by one, as the names below show.
    ASSERT_TRUE(rules.remove(0));
    EXPECT_EQ(names(), (std::vector<std::string>{"阿姨生日（改）", "中秋团聚", "最后一个"}));
    expectAligned();

    // The stored texts read back verbatim.
    RecordSet rs = db.query("select 名称 from 纪念日 where 起始年=?", {std::string("-1")});
    rs.moveFirst();
    // Field numbers start at 1; the query selects only the name column.
    EXPECT_EQ(rs.readField(1).text(), "最后一个");

    // Clearing empties the table, the rows and the marks together.
    ASSERT_TRUE(rules.clear());
    EXPECT_TRUE(marks.anniversaries.empty());
    EXPECT_TRUE(rules.rows().empty());
    EXPECT_EQ(db.query("select ID from 纪念日").rowCount(), 0u);
}

} // namespace
