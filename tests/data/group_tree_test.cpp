// The group-tree rules on the four tables that hold one: seeding, the arrangement the tree
// shows, names per level or per table, the icon column of each table, records against
// groups (密码箱's kinds included), deleting a group with everything below it in one
// transaction, and moving records.

#include "data/GroupTree.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// The four tables that hold a group tree. Most tests run their checks against each one in turn.
constexpr GroupTable kAllTables[] = {GroupTable::Contacts, GroupTable::Favourites, GroupTable::Vault,
                                     GroupTable::Memos};

class GroupTreeTest : public ::testing::Test {
protected:
    // Each test gets a new data file under `dir`/home, with no group tree seeded yet.
    void SetUp() override { ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError(); }

    // A record row under `group` with `title` in the table's title column.
    std::int64_t addRecord(GroupTable table, std::int64_t group, const std::string& title) {
        // Inserts a record row whose 路径 holds the parent group's id as text and whose 类别 is '1'.
        // The title goes in the column named by the table's info, and the new row id is returned.
        const GroupTableInfo& info = groupTableInfo(table);
        EXPECT_TRUE(db.execute(std::string("insert into ") + info.table + "(路径,类别," + info.titleColumn +
                                   ") values (?,'1',?)",
                               {std::to_string(group), title}))
            << db.lastError();
        return db.lastInsertId();
    }
    // Counts every row of the table: root, groups and records alike.
    std::int64_t rowCount(GroupTable table) {
        return static_cast<std::int64_t>(
            db.query(std::string("select ID from ") + groupTableInfo(table).table).rowCount());
    }
    static std::vector<std::string> names(const std::vector<TreeRow>& rows) {
        std::vector<std::string> out;
        for (const TreeRow& row : rows)
            out.push_back(row.name);
        return out;
    }

    TempDir dir;
    Database db;
};

TEST_F(GroupTreeTest, SeedingWritesRootAndGroupsOnceWithTheTablesIconColumn) {
    for (GroupTable table : kAllTables) {
        SCOPED_TRACE(groupTableInfo(table).table);
        GroupTree tree(db, table);
        EXPECT_FALSE(tree.isSeeded());
        // Each entry gives a name, a kind and an icon. The first seed writes the root "全部记录" and
        // then these groups in the order given.
        ASSERT_TRUE(tree.seed({{"同事", "0", "1"}, {"网友", "0", "1"}, {"其他", "0", std::nullopt}}, "1"));
        // Once the tree is seeded, `seed` succeeds without adding anything, so "多余" never appears.
        ASSERT_TRUE(tree.seed({{"多余"}}, "1")); // seeded already: nothing added
        EXPECT_TRUE(tree.isSeeded());

        const auto groups = tree.groups();
        EXPECT_EQ(names(groups), (std::vector<std::string>{"全部记录", "同事", "网友", "其他"}));
        EXPECT_TRUE(groups[0].isRoot());
        EXPECT_TRUE(groups[1].isTopLevel());
        EXPECT_EQ(groups[1].icon, "1");
        // A group seeded without an icon has an empty icon, and `iconNumber(0)` gives 0 for it.
        EXPECT_EQ(groups[3].icon, "");
        EXPECT_EQ(groups[3].iconNumber(0), 0);
        // The icon went into the table's own column.
        RecordSet rs = db.query(std::string("select ") + groupTableInfo(table).iconColumn + " from " +
                                    groupTableInfo(table).table + " where ID=?",
                                {groups[1].id});
        rs.moveFirst();
        EXPECT_EQ(rs.readField(1).text(), "1");
    }
}

TEST_F(GroupTreeTest, ArrangementPutsSubGroupsUnderTheirParentsInIdOrder) {
    for (GroupTable table : kAllTables) {
        SCOPED_TRACE(groupTableInfo(table).table);
        GroupTree tree(db, table);
        ASSERT_TRUE(tree.seed({{"甲"}, {"乙"}}, std::nullopt));
        const auto top = tree.children(kTopLevelPath);
        ASSERT_EQ(top.size(), 2u);
        // The groups are added in an interleaved order (甲一, 乙一, 甲二, 丙), so their ids rise in that
        // order even though their parents differ.
        const auto a1 = tree.addGroup(GroupParent::of(top[0].id), "甲一");
        const auto b1 = tree.addGroup(GroupParent::of(top[1].id), "乙一", kGroupKind, "5");
        const auto a2 = tree.addGroup(GroupParent::of(top[0].id), "甲二");
        const auto c = tree.addGroup(GroupParent::topLevel(), "丙");
        ASSERT_TRUE(a1 && b1 && a2 && c);
        EXPECT_EQ(tree.newestId(), *c);
        addRecord(table, *a1, "记录"); // records are not part of the arrangement

        const auto nodes = arrangeGroups(tree.groups());
        std::vector<std::string> shown;
        for (const TreeNode& node : nodes)
            shown.push_back(std::string(static_cast<size_t>(node.depth), '-') + node.row.name);
        // Each group is followed by its sub-groups in id order: 甲二 comes after 甲一 even though 乙一
        // was added between them.
        EXPECT_EQ(shown, (std::vector<std::string>{"全部记录", "甲", "-甲一", "-甲二", "乙", "-乙一", "丙"}));
        // `nodes[2]` is 甲一, and its parent is 甲.
        EXPECT_EQ(nodes[2].parent, top[0].id);
        // `nodes[5]` is 乙一, with the icon "5" given when it was added.
        EXPECT_EQ(nodes[5].row.icon, "5");
        EXPECT_EQ(names(tree.subGroups(top[0].id)), (std::vector<std::string>{"甲一", "甲二"}));
        // Children of a group: sub-groups and records alike, records by their title.
        EXPECT_EQ(names(tree.children(*a1)), std::vector<std::string>{"记录"});
        EXPECT_EQ(tree.row(*a1)->parentId(), top[0].id);
    }
}

TEST_F(GroupTreeTest, AGroupWhoseParentIsMissingIsLeftOut) {
    GroupTree tree(db, GroupTable::Contacts);
    ASSERT_TRUE(tree.seed({{"甲"}}, "1"));
    // The 路径 points at an id that no row has, so the arrangement drops this group and keeps only
    // the root and 甲.
    ASSERT_TRUE(db.execute("insert into 通讯簿(路径,类别,目录名称) values ('99999','0','孤儿')"));
    const auto nodes = arrangeGroups(tree.groups());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].row.name, "甲");
}

TEST_F(GroupTreeTest, VaultKindsCountAsGroupsAndOnlyRecordsAreCounted) {
    GroupTree tree(db, GroupTable::Vault);
    // The vault's groups carry kinds "2", "3" and "4" instead of "0", and each of them still
    // counts as a group.
    ASSERT_TRUE(tree.seed({{"网络账户", "2", "1"}, {"银行账户", "3", "1"}, {"其他", "4", "1"}}, "1"));
    const auto top = tree.children(kTopLevelPath);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1].kind, "3");
    EXPECT_TRUE(top[1].isGroup());
    const auto added = tree.addGroup(GroupParent::topLevel(), "信用卡", "3", "1");
    ASSERT_TRUE(added);
    EXPECT_EQ(tree.row(*added)->kind, "3");
    addRecord(GroupTable::Vault, top[0].id, "邮箱");
    addRecord(GroupTable::Vault, top[1].id, "工商银行");
    addRecord(GroupTable::Vault, top[1].id, "建设银行");
    // Only the three records are counted; none of the groups are.
    EXPECT_EQ(tree.recordCount(), 3);
    EXPECT_EQ(tree.recordCount(top[1].id), 2);
    // Five groups: the root, the three seeded groups and 信用卡.
    EXPECT_EQ(tree.groups().size(), 5u); // root + four groups, no record
    // 网络账户 has a record under it, while 其他 has neither records nor sub-groups.
    EXPECT_TRUE(tree.hasChildren(top[0].id));
    EXPECT_FALSE(tree.hasChildren(top[2].id));
}

TEST_F(GroupTreeTest, NamesAreCountedPerParentOrOverTheWholeTable) {
    GroupTree tree(db, GroupTable::Contacts);
    ASSERT_TRUE(tree.seed({{"同学"}, {"O'Neil家"}}, "1"));
    const auto top = tree.children(kTopLevelPath);
    ASSERT_TRUE(tree.addGroup(GroupParent::of(top[0].id), "大学"));
    const std::string emoji = "朋友🎉;x";
    ASSERT_TRUE(tree.addGroup(GroupParent::topLevel(), emoji));
    // A record titled like a group never adds to a group-name count.
    addRecord(GroupTable::Contacts, top[0].id, "大学"); // a record is never a group of that name
    struct Case {
        std::string name;
        std::optional<GroupParent> parent;
        std::int64_t count;
    };
    // With a parent, only that parent's direct sub-groups count. With `std::nullopt`, every group
    // in the table counts, the root included. The apostrophe and the emoji with ';' must match
    // exactly.
    const Case cases[] = {
        {"同学", GroupParent::topLevel(), 1},
        {"大学", GroupParent::topLevel(), 0},
        {"大学", GroupParent::of(top[0].id), 1},
        {"大学", GroupParent::of(top[1].id), 0},
        {"O'Neil家", GroupParent::topLevel(), 1},
        {emoji, GroupParent::topLevel(), 1},
        {"全部记录", GroupParent::topLevel(), 0},
        {"全部记录", std::nullopt, 1}, // the root's name takes part in a whole-table check
        {"大学", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.groupsNamed(c.name, c.parent), c.count) << c.name;
        EXPECT_EQ(tree.findGroup(c.name, c.parent).has_value(), c.count > 0) << c.name;
    }
    // `findGroup` returns the id of the matching group, here the only sub-group of 同学.
    EXPECT_EQ(tree.findGroup("大学", GroupParent::of(top[0].id)), tree.subGroups(top[0].id)[0].id);
}

TEST_F(GroupTreeTest, RenameAndIconChangeOnlyTheirRow) {
    for (GroupTable table : kAllTables) {
        SCOPED_TRACE(groupTableInfo(table).table);
        GroupTree tree(db, table);
        ASSERT_TRUE(tree.seed({{"甲"}, {"乙"}}, "1"));
        const auto top = tree.children(kTopLevelPath);
        ASSERT_TRUE(tree.rename(top[0].id, "它's 🎉"));
        ASSERT_TRUE(tree.setIcon(top[0].id, "22"));
        EXPECT_EQ(tree.row(top[0].id)->name, "它's 🎉");
        // The icon "22" is stored as text, and `iconNumber` reads it back as 22.
        EXPECT_EQ(tree.row(top[0].id)->iconNumber(), 22);
        EXPECT_EQ(tree.row(top[1].id)->name, "乙");
        EXPECT_EQ(tree.row(top[1].id)->icon, "");
    }
}

TEST_F(GroupTreeTest, DeletingAGroupTakesEverythingBelowItAndNothingElse) {
    for (GroupTable table : kAllTables) {
        SCOPED_TRACE(groupTableInfo(table).table);
        GroupTree tree(db, table);
        ASSERT_TRUE(tree.seed({{"甲"}, {"乙"}}, "1"));
        const auto top = tree.children(kTopLevelPath);
        const auto sub = tree.addGroup(GroupParent::of(top[0].id), "甲一");
        const auto subsub = tree.addGroup(GroupParent::of(*sub), "甲一一");
        ASSERT_TRUE(sub && subsub);
        addRecord(table, top[0].id, "a");
        addRecord(table, *sub, "b");
        addRecord(table, *subsub, "c");
        const auto kept = addRecord(table, top[1].id, "d");
        const auto before = rowCount(table);

        // The root and a record id are both refused, and nothing is deleted.
        EXPECT_FALSE(tree.deleteGroup(tree.groups()[0].id)); // never the root
        EXPECT_FALSE(tree.deleteGroup(kept));                // nor a record
        ASSERT_TRUE(tree.deleteGroup(top[0].id));
        // Six rows go: 甲, 甲一, 甲一一 and the records a, b and c.
        EXPECT_EQ(rowCount(table), before - 6);
        EXPECT_EQ(names(tree.groups()), (std::vector<std::string>{"全部记录", "乙"}));
        EXPECT_TRUE(tree.row(kept));
    }
}

TEST_F(GroupTreeTest, AGroupOfAThousandRecordsGoesInOneTransactionOrNotAtAll) {
    GroupTree tree(db, GroupTable::Contacts);
    ASSERT_TRUE(tree.seed({{"大组"}, {"小组"}}, "1"));
    const auto top = tree.children(kTopLevelPath);
    {
        // The thousand inserts run in one transaction, so that they commit together.
        Transaction tx(db);
        for (int i = 0; i < 1000; ++i)
            addRecord(GroupTable::Contacts, top[0].id, "人" + std::to_string(i));
        ASSERT_TRUE(tx.commit());
    }
    const auto sub = tree.addGroup(GroupParent::of(top[0].id), "下级");
    ASSERT_TRUE(sub);
    // The store refuses to delete the group row itself: the records must come back too.
    ASSERT_TRUE(db.execute("create trigger keep_group before delete on 通讯簿 when old.ID=" +
                           std::to_string(top[0].id) + " begin select raise(abort,'kept'); end"));
    EXPECT_FALSE(tree.deleteGroup(top[0].id));
    EXPECT_EQ(tree.recordCount(top[0].id), 1000);
    EXPECT_TRUE(tree.row(*sub));

    ASSERT_TRUE(db.execute("drop trigger keep_group"));
    ASSERT_TRUE(tree.deleteGroup(top[0].id));
    // Once the trigger is dropped, the delete goes through. No records are left, since every
    // record was under 大组.
    EXPECT_EQ(tree.recordCount(), 0);
    EXPECT_FALSE(tree.row(*sub));
}

TEST_F(GroupTreeTest, MovingAndDeletingRecordsLeavesGroupsWhereTheyAre) {
    for (GroupTable table : kAllTables) {
        SCOPED_TRACE(groupTableInfo(table).table);
        GroupTree tree(db, table);
        ASSERT_TRUE(tree.seed({{"甲"}, {"乙"}, {"丙"}}, "1"));
        const auto top = tree.children(kTopLevelPath);
        const auto sub = tree.addGroup(GroupParent::of(top[0].id), "甲一");
        const auto r1 = addRecord(table, top[0].id, "r1");
        const auto r2 = addRecord(table, top[0].id, "r2");
        const auto r3 = addRecord(table, top[1].id, "r3");

        // Moves only the records directly under 甲, and 甲一 stays where it is.
        ASSERT_TRUE(tree.moveRecords(top[0].id, top[2].id));
        EXPECT_EQ(names(tree.children(top[2].id)), (std::vector<std::string>{"r1", "r2"}));
        EXPECT_EQ(names(tree.children(top[0].id)), std::vector<std::string>{"甲一"}); // the sub-group stays

        // Ids are moved only when they are records: r3 and r1 go to 乙, while the group id in the
        // list is skipped. Children are listed in id order.
        ASSERT_TRUE(tree.moveRecords(std::vector<std::int64_t>{r3, r1, *sub}, top[1].id));
        EXPECT_EQ(names(tree.children(top[1].id)), (std::vector<std::string>{"r1", "r3"}));
        EXPECT_EQ(tree.row(*sub)->parentId(), top[0].id); // a group is not moved as a record

        // Deletes the records under 乙 but keeps the group.
        ASSERT_TRUE(tree.deleteRecords(top[1].id));
        EXPECT_TRUE(tree.children(top[1].id).empty());
        // Only r2 is left, under 丙.
        EXPECT_EQ(tree.recordCount(), 1);
        // The record r2 is deleted, but the group id in the list is not.
        ASSERT_TRUE(tree.deleteRows({r2, top[1].id}));
        EXPECT_EQ(tree.recordCount(), 0);
        EXPECT_TRUE(tree.row(top[1].id)); // a group is not deleted as a row
    }
}

} // namespace
