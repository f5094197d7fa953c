// The name lists of 记账设置: adding, renaming in place, deleting and moving, with the
// checks and messages of each list.

#include "modules/ledger/LedgerFixture.h"
#include "modules/ledger/LedgerLists.h"
#include "modules/ledger/LedgerTexts.h"

namespace bramblet::ledger {
namespace {

using test::LedgerFile;

// Tests the name lists that LedgerLists keeps over a fresh LedgerFile: moving a name by exchanging
// it with a neighbour, renaming in place, adding trimmed names and deleting. Each test builds its
// own file and a LedgerLists on its database, and reads the seeded lists through names or
// nameTexts. It compares each refusal that a check returns, its text and sometimes its icon, with
// a text:: constant or a literal. The rename and add checks hand back through an out-parameter the
// trimmed name that rename and add are then given, so the check runs first.
TEST(LedgerSettings, MovingExchangesNamesAndStopsAtTheEnds) {
    LedgerFile file;
    LedgerLists lists(file.db);
    const auto income = lists.names(ListKind::IncomeItems);
    // Index 1 of 5 may move up, so checkMove returns an empty result; a value comes back only for
    // a refusal.
    ASSERT_FALSE(LedgerLists::checkMove(1, 5, MoveDirection::Up));
    // Exchanging the second income name with the first swaps their texts: 工资 and 奖金 trade places
    // and the other three stay where they were.
    ASSERT_TRUE(lists.exchange(ListKind::IncomeItems, income[1], income[0]));
    const auto moved = lists.names(ListKind::IncomeItems);
    EXPECT_EQ(lists.nameTexts(ListKind::IncomeItems),
              (std::vector<std::string>{"奖金", "工资", "津贴补助", "投资收益", "其他"}));
    EXPECT_EQ(moved[0].id, income[0].id); // the rows keep their IDs

    // Refusals: index 0 cannot go up, the last of 13 cannot go down, index -1 means nothing is
    // selected, and an empty list has nothing to move.
    const struct {
        int index, count;
        MoveDirection direction;
        const char* message;
    } refusals[] = {
        {0, 5, MoveDirection::Up, text::kAlreadyTop},
        {12, 13, MoveDirection::Down, text::kAlreadyBottom},
        {-1, 13, MoveDirection::Down, text::kNothingToMove},
        {0, 0, MoveDirection::Up, text::kNothingToMove},
    };
    for (const auto& r : refusals) {
        const auto refusal = LedgerLists::checkMove(r.index, r.count, r.direction);
        // The streamed message only names the failing case in the test output.
        ASSERT_TRUE(refusal) << r.message;
        EXPECT_EQ(std::string(refusal->text), r.message);
        // Every move refusal here carries the Information icon, not a warning.
        EXPECT_EQ(refusal->icon, MsgIcon::Information);
    }
}

// checkRename trims the new text and compares it only with the names of the same list. It reports
// the trimmed name and whether it equals the current one through its two out-parameters.
TEST(LedgerSettings, RenamingChecksItsOwnListOnly) {
    LedgerFile file;
    LedgerLists lists(file.db);
    const ListName food = lists.names(ListKind::ExpenseItems).front();
    std::string name;
    bool unchanged = false;

    // 交通 is another seeded expense item, so renaming 食品 to it is refused with the item-list
    // duplicate message.
    auto refusal = lists.checkRename(ListKind::ExpenseItems, food, "交通", name, unchanged);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::string(refusal->text), "该收支项目已经存在！");
    // Blank text trims to empty. This rename message reads 项目名称, unlike checkNewName's 收支项目
    // wording for the same case.
    refusal = lists.checkRename(ListKind::ExpenseItems, food, "   ", name, unchanged);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::string(refusal->text), "项目名称不能为空！");
    // Its own name padded with spaces is not a duplicate of itself: there is no refusal, and
    // unchanged is set.
    EXPECT_FALSE(lists.checkRename(ListKind::ExpenseItems, food, " 食品 ", name, unchanged));
    EXPECT_TRUE(unchanged);

    // An income item's name is free in the expense list.
    EXPECT_FALSE(lists.checkRename(ListKind::ExpenseItems, food, " 工资", name, unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(name, "工资");
    // rename takes the row's ID and the trimmed name from checkRename; the row keeps its place at
    // the front.
    ASSERT_TRUE(lists.rename(ListKind::ExpenseItems, food.id, name));
    EXPECT_EQ(lists.nameTexts(ListKind::ExpenseItems).front(), "工资");

    const ListName cash = lists.names(ListKind::Methods).front();
    // Methods have their own duplicate message; 银行卡 is the second seeded method.
    refusal = lists.checkRename(ListKind::Methods, cash, "银行卡", name, unchanged);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::string(refusal->text), "该收支方式已经存在！");
    const ListName handler = lists.names(ListKind::Handlers).front();
    // Handlers refuse empty text with their own wording as well.
    refusal = lists.checkRename(ListKind::Handlers, handler, "", name, unchanged);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::string(refusal->text), "经手人不能为空！");
}

// Each case goes through checkNewName. A null message marks the one accepted case, which is then
// added and must come back as the last name of its list.
TEST(LedgerSettings, NewNamesAreTrimmedAndUniquePerList) {
    LedgerFile file;
    LedgerLists lists(file.db);
    const struct {
        ListKind list;
        const char* text;
        const char* message; // nullptr: accepted
    } cases[] = {
        {ListKind::IncomeItems, " ", "收支项目不能为空！"},
        {ListKind::IncomeItems, "工资", "该收支项目已经存在！"},
        {ListKind::Methods, "", "收支方式不能为空！"},
        {ListKind::Methods, " 现金 ", "该收支方式已经存在！"},
        {ListKind::Handlers, "\t", "经手人不能为空！"},
        {ListKind::Handlers, "经手人1", "该经手人已经存在！"},
        {ListKind::Methods, "  支付宝  ", nullptr},
    };
    for (const auto& c : cases) {
        std::string name;
        // name receives the trimmed text, and only the accepted case uses it.
        const auto refusal = lists.checkNewName(c.list, c.text, name);
        if (c.message) {
            ASSERT_TRUE(refusal) << c.text;
            EXPECT_EQ(std::string(refusal->text), c.message);
        } else {
            ASSERT_FALSE(refusal) << c.text;
            // add returns the new ListName, compared with the list's last entry, so a new name
            // goes to the end.
            const auto added = lists.add(c.list, name);
            ASSERT_TRUE(added);
            EXPECT_EQ(lists.names(c.list).back(), *added);
        }
    }
    // 支付宝 was stored trimmed, after the two seeded methods.
    EXPECT_EQ(lists.nameTexts(ListKind::Methods), (std::vector<std::string>{"现金", "银行卡", "支付宝"}));
}

// deleteQuestion is a static lookup of the confirmation text for each list. remove takes only an
// ID and acts on list rows.
TEST(LedgerSettings, DeletingANameLeavesEntriesAsTheyWere) {
    LedgerFile file;
    LedgerLists lists(file.db);
    // book returns the new entry's ID, which is handed to remove further down.
    const std::int64_t id = file.book({2008, 3, 5}, 1, "12.5", "食品", "现金");
    const ListName food = lists.names(ListKind::ExpenseItems).front();
    EXPECT_STREQ(LedgerLists::deleteQuestion(ListKind::ExpenseItems), "你确定要删除当前项目？");
    EXPECT_STREQ(LedgerLists::deleteQuestion(ListKind::Methods), "你确定要删除当前收支方式？");
    EXPECT_STREQ(LedgerLists::deleteQuestion(ListKind::Handlers), "你确定要删除当前经手人？");
    // Removing 食品 drops it from the expense list.
    ASSERT_TRUE(lists.remove(food.id));
    EXPECT_FALSE(lists.contains(ListKind::ExpenseItems, "食品"));
    // A list command never deletes an entry, even given its ID.
    ASSERT_TRUE(lists.remove(id));
    // The entry still reads 食品 although that name is gone from the list: the entry keeps the item
    // as its own text.
    EXPECT_EQ(file.ledger.entry(id)->item, "食品");
}

} // namespace
} // namespace bramblet::ledger
