// The favourites table on a real data file: seeding, the checks of the commands and of the
// dialog 收藏管理 in their order with their messages, moves, deletes, and reordering by
// exchanging row contents (the IDs stay, so a reopened table shows the new order).

#include "modules/favourites/Favourites.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// The fixture maps each seeded group's name to its ID once in SetUp. After a group exchange, ids
// still keys each row by its original name, even when that row now shows the other group's
// contents.
class FavouritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(fav.seed());
        for (const auto& g : fav.groups())
            ids[g.name] = g.id;
    }
    std::vector<std::string> groupNames() {
        std::vector<std::string> out;
        // A new Favourites object is built on each call, so the order comes from the stored rows,
        // as when the table is reopened.
        for (const auto& g : Favourites(db).groups())
            out.push_back(g.name);
        return out;
    }
    std::vector<std::string> addressNames(std::int64_t group) {
        std::vector<std::string> out;
        for (const auto& a : fav.addresses(group))
            out.push_back(a.name);
        return out;
    }
    std::int64_t add(const std::string& group, const std::string& name) {
        const auto r = fav.addAddress(ids.at(group), {name, "http://" + name + ".example/", "备注" + name});
        EXPECT_TRUE(r.done());
        return r.id;
    }
    // An empty string stands for "no refusal", so the case tables can expect "" for a command that
    // passes.
    static std::string text(const std::optional<FavouriteRefusal>& r) { return r ? r->text : ""; }

    TempDir dir;
    Database db;
    Favourites fav{db};
    std::map<std::string, std::int64_t> ids;
};

TEST_F(FavouritesTest, ANewFileShowsTheFiveGroupsOnce) {
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"综合", "下载", "杂志", "娱乐", "其它"}));
    ASSERT_TRUE(fav.seed());
    EXPECT_EQ(groupNames().size(), 5u) << "seeded once";
    // The root row has 路径 '-2'. Group rows have '-1', and each address row has its group's ID as
    // 路径.
    EXPECT_EQ(db.query("select ID from 收藏夹 where 路径='-2' and 目录名称='全部记录'").rowCount(), 1u);
    EXPECT_TRUE(db.query("select 图片号 from 收藏夹 where 路径='-1' and 图片号 is not null").rowCount() == 0)
        << "seeded groups carry no icon number";
    // Deleting the seeded groups does not bring them back: the root row stays.
    for (const auto& [name, id] : ids)
        ASSERT_TRUE(fav.deleteGroup(id));
    // The root row is still there after every group is deleted, and seeding again does not bring
    // the five groups back.
    ASSERT_TRUE(fav.seed());
    EXPECT_TRUE(groupNames().empty());
}

TEST_F(FavouritesTest, GroupNamesAreCheckedInOrder) {
    struct Case {
        const char* name;
        const char* message;
    };
    // Names are trimmed before the checks: "   " counts as empty, " 综合 " matches 综合, and 全部记录
    // counts as taken. An apostrophe in a name is accepted.
    const Case cases[] = {
        {"   ", "分组名称不能为空！"},
        {"全部记录", "该分组名称已经存在！"},
        {"综合", "该分组名称已经存在！"},
        {" 综合 ", "该分组名称已经存在！"},
        {"O'Neil 的站", ""},
    };
    for (const Case& c : cases) {
        const auto r = fav.addGroup(c.name);
        EXPECT_EQ(text(r.refusal), c.message) << c.name;
        if (r.refusal) {
            // Every refusal of a group name carries a warning icon and focuses the group name
            // field.
            EXPECT_EQ(r.refusal->icon, MsgIcon::Warning);
            EXPECT_EQ(r.refusal->focus, FavouriteField::GroupName);
        }
    }
    EXPECT_EQ(groupNames().back(), "O'Neil 的站");

    // In place: an unchanged name passes without a write; the rest as adding.
    EXPECT_TRUE(fav.renameGroup(ids["下载"], "下载").unchanged);
    EXPECT_EQ(text(fav.renameGroup(ids["下载"], "").refusal), "分组名称不能为空！");
    EXPECT_EQ(text(fav.renameGroup(ids["下载"], "全部记录").refusal), "该分组名称已经存在！");
    EXPECT_EQ(text(fav.renameGroup(ids["下载"], "杂志").refusal), "该分组名称已经存在！");
    // The trimmed name is what gets stored.
    ASSERT_TRUE(fav.renameGroup(ids["下载"], " 软件下载 ").done());
    EXPECT_EQ(fav.group(ids["下载"])->name, "软件下载");
}

TEST_F(FavouritesTest, AddressesAreCheckedAndKeptAsTyped) {
    const auto blankName = fav.addAddress(ids["综合"], {"  ", "http://a/", ""});
    EXPECT_EQ(text(blankName.refusal), "请输入网站名称！");
    EXPECT_EQ(blankName.refusal->focus, FavouriteField::Name);
    const auto blankAddress = fav.addAddress(ids["综合"], {"新闻", "   ", ""});
    EXPECT_EQ(text(blankAddress.refusal), "请输入网址！");
    EXPECT_EQ(blankAddress.refusal->focus, FavouriteField::Address);
    EXPECT_TRUE(fav.addresses(ids["综合"]).empty()) << "nothing written on a refusal";

    const auto added = fav.addAddress(ids["综合"], {" 新闻 ", "http://news.sina.com.cn/", "O'Neil's"});
    ASSERT_TRUE(added.done());
    const auto stored = fav.address(added.id);
    ASSERT_TRUE(stored);
    // Unlike group names, address names are stored untrimmed. A new address gets icon "1".
    EXPECT_EQ(stored->name, " 新闻 ");
    EXPECT_EQ(stored->remark, "O'Neil's");
    EXPECT_EQ(stored->icon, "1");

    EXPECT_EQ(text(fav.changeAddress(added.id, {"新闻", "", "x"}).refusal), "请输入网址！");
    ASSERT_TRUE(fav.changeAddress(added.id, {"新浪", "https://sina.com.cn/", ""}).done());
    EXPECT_EQ(fav.address(added.id)->address, "https://sina.com.cn/");

    EXPECT_EQ(text(fav.setIcon(added.id, std::nullopt).refusal), "请选定一个图标！");
    // Both no icon and 23 are refused, while 22 is accepted.
    EXPECT_EQ(text(fav.setIcon(added.id, 23).refusal), "请选定一个图标！");
    ASSERT_TRUE(fav.setIcon(added.id, 22).done());
    // setIcon accepts a group's ID as well as an address's.
    ASSERT_TRUE(fav.setIcon(ids["综合"], 5).done());
    EXPECT_EQ(fav.address(added.id)->iconNumber(), 22);
    EXPECT_EQ(fav.group(ids["综合"])->icon, 5);
}

TEST_F(FavouritesTest, MovingAddressesBetweenGroups) {
    const auto a = add("综合", "a");
    add("综合", "b");
    // No target group and the address's own group are both refused.
    EXPECT_EQ(text(fav.moveAddress(a, std::nullopt).refusal), "请选定一个分组！");
    EXPECT_EQ(text(fav.moveAddress(a, ids["综合"]).refusal), "你要移动的记录本来属于本分组！");
    ASSERT_TRUE(fav.moveAddress(a, ids["下载"]).done());
    EXPECT_EQ(addressNames(ids["下载"]), std::vector<std::string>{"a"});

    EXPECT_EQ(text(fav.moveGroupAddresses(ids["综合"], std::nullopt).refusal), "请选定一个分组！");
    EXPECT_EQ(text(fav.moveGroupAddresses(ids["综合"], ids["综合"]).refusal),
              "你要移动的分组本来属于本分组！");
    ASSERT_TRUE(fav.moveGroupAddresses(ids["综合"], ids["下载"]).done());
    // Moving a whole group keeps its addresses in ID order.
    EXPECT_EQ(addressNames(ids["下载"]), (std::vector<std::string>{"a", "b"})) << "in ID order";
    EXPECT_TRUE(addressNames(ids["综合"]).empty());
}

TEST_F(FavouritesTest, ReorderingExchangesContentsAndKeepsIds) {
    add("综合", "z1");
    add("综合", "z2");
    const auto d1 = add("下载", "d1");
    const auto d2 = add("下载", "d2");
    ASSERT_TRUE(fav.setIcon(d2, 7).done());

    // Moves are limited to within the group: d1 is first in 下载 even though 综合's addresses have
    // lower IDs.
    EXPECT_EQ(text(fav.moveAddress(d1, Favourites::Direction::Up).refusal), "不能再上移了。");
    EXPECT_EQ(text(fav.moveAddress(d2, Favourites::Direction::Down).refusal), "不能再下移了。");
    const auto down = fav.moveAddress(d1, Favourites::Direction::Down);
    ASSERT_TRUE(down.done());
    // Worked example: d1 < d2. After moving down, row d2 holds "d1", so down.id is d2. Row d1 now
    // reads d2's contents: icon 7 and remark 备注d2.
    EXPECT_EQ(down.id, d2) << "the moved address now sits in its neighbour's row";
    EXPECT_EQ(addressNames(ids["下载"]), (std::vector<std::string>{"d2", "d1"}));
    EXPECT_EQ(fav.address(d1)->iconNumber(), 7) << "the icon travels with the address";
    EXPECT_EQ(fav.address(d1)->remark, "备注d2");

    EXPECT_EQ(text(fav.moveGroup(ids["综合"], Favourites::Direction::Up).refusal), "不能再上移了。");
    EXPECT_EQ(text(fav.moveGroup(ids["其它"], Favourites::Direction::Down).refusal), "不能再下移了。");
    ASSERT_TRUE(fav.setIcon(ids["下载"], 3).done());
    const auto up = fav.moveGroup(ids["下载"], Favourites::Direction::Up);
    ASSERT_TRUE(up.done());
    EXPECT_EQ(up.id, ids["综合"]);
    // Reopened: 下载 first, each group with its own addresses, the icon with its group.
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"下载", "综合", "杂志", "娱乐", "其它"}));
    EXPECT_EQ(addressNames(ids["综合"]), (std::vector<std::string>{"d2", "d1"}))
        << "row of 综合 now holds 下载";
    EXPECT_EQ(addressNames(ids["下载"]), (std::vector<std::string>{"z1", "z2"}));
    EXPECT_EQ(fav.group(ids["综合"])->icon, 3);
    // 综合 never had an icon set, so its exchanged row reads 0.
    EXPECT_EQ(fav.group(ids["下载"])->icon, 0);
}

TEST_F(FavouritesTest, GroupExchangeLeavesAGroupWithAMarkLikeIdAlone) {
    // Row IDs grow with every insert; a group can reach the IDs the design used as marks.
    ASSERT_TRUE(db.execute("insert into 收藏夹(ID,路径,类别,目录名称) values (999999,'-1','0','远处')"));
    ASSERT_TRUE(db.execute("insert into 收藏夹(ID,路径,类别,名称) values (1000000,'999999','1','远处的页')"));
    add("综合", "z1");
    add("下载", "d1");
    // The exchange between 综合 and 下载 re-points only those two groups' addresses. The far group
    // keeps its page, while d1 follows its contents into 综合's row.
    ASSERT_TRUE(fav.moveGroup(ids["下载"], Favourites::Direction::Up).done());
    EXPECT_EQ(addressNames(999999), std::vector<std::string>{"远处的页"});
    EXPECT_EQ(addressNames(ids["综合"]), std::vector<std::string>{"d1"});
}

TEST_F(FavouritesTest, DeletingAGroupTakesItsAddresses) {
    add("综合", "a");
    add("综合", "b");
    add("下载", "c");
    ASSERT_TRUE(fav.deleteGroup(ids["综合"]));
    // Deleting 综合 removed both of its addresses, so 1 address row is left.
    EXPECT_EQ(db.query("select ID from 收藏夹 where 类别='1'").rowCount(), 1u);
    EXPECT_EQ(groupNames().front(), "下载");
    const auto c = fav.addresses(ids["下载"]).front().id;
    ASSERT_TRUE(fav.deleteAddress(c));
    EXPECT_FALSE(fav.address(c));
    // The return value is ignored here. Given a group's ID, deleting an address leaves the group
    // in place.
    fav.deleteAddress(ids["下载"]);
    EXPECT_TRUE(fav.group(ids["下载"])) << "a group is not an address";
}

TEST(FavouriteCommands, SelectionChecksInOrder) {
    using C = FavouriteCommand;
    using K = FavouriteSelection::Kind;
    constexpr auto I = MsgIcon::Information;
    constexpr auto W = MsgIcon::Warning;
    // The fields read as kind, selected ID, group ID, number of groups and whether the group has
    // records. In the cases, a count of 1 draws 目前只有一个分组, and a count of 0 lets AddGroup through.
    const FavouriteSelection none{K::None, 0, 0, 6, false};
    const FavouriteSelection emptyTree{K::None, 0, 0, 0, false};
    const FavouriteSelection group{K::Group, 3, 3, 6, true};
    const FavouriteSelection emptyGroup{K::Group, 4, 4, 6, false};
    const FavouriteSelection address{K::Address, 9, 3, 6, true};
    const FavouriteSelection lonely{K::Group, 3, 3, 1, false};
    struct Case {
        C command;
        FavouriteSelection selection;
        const char* message;
        MsgIcon icon;
    };
    // For MoveGroupRecords, an empty selection draws 本组没有记录 rather than a request to choose a
    // group, because it carries no records.
    const Case cases[] = {
        {C::AddGroup, emptyTree, "", I},
        {C::AddGroup, none, "请选定一个分组！", I},
        {C::AddGroup, group, "", I},
        {C::AddGroup, address, "请不要在这里添加分组！", W},
        {C::RenameGroup, address, "如果您要重新命名该记录，请选择修改！", I},
        {C::RenameGroup, group, "", I},
        {C::AddAddress, none, "请选定一个分组！", I},
        {C::AddAddress, address, "", I},
        {C::ChangeAddress, none, "请选定一个记录！", I},
        {C::ChangeAddress, group, "请选定一条记录！", I},
        {C::ChangeAddress, address, "", I},
        {C::Delete, none, "请选定一个分组！", I},
        {C::Delete, lonely, "不能再删除了！", W},
        {C::Delete, group, "", I},
        {C::ChangeIcon, none, "请选定一个分组！", I},
        {C::MoveSelected, lonely, "目前只有一个分组！", I},
        {C::MoveSelected, none, "请选定一条记录！", I},
        {C::MoveSelected, address, "", I},
        {C::MoveGroupRecords, lonely, "目前只有一个分组！", I},
        {C::MoveGroupRecords, address, "请选定一个分组！", I},
        {C::MoveGroupRecords, emptyGroup, "本组没有记录！", W},
        {C::MoveGroupRecords, none, "本组没有记录！", W},
        {C::MoveGroupRecords, group, "", I},
        {C::Reorder, lonely, "目前只有一个分组！", I},
        {C::Reorder, none, "请选定一个分组或一条记录！", I},
        {C::Reorder, address, "", I},
        {C::ImportShortcuts, none, "请选定一个分组！", I},
        {C::ImportShortcuts, address, "", I},
        {C::ExportAddressShortcut, group, "请选定一条记录！", I},
        {C::ExportAddressText, none, "请选定一条记录！", I},
        {C::ExportGroupShortcuts, address, "请选定一个分组！", I},
        {C::ExportGroupShortcuts, emptyGroup, "本组没有记录！", W},
        {C::ExportGroupWorkbook, none, "请选定一个分组！", I},
        {C::ExportGroupWorkbook, group, "", I},
        {C::ExportGroupText, none, "请选定一个分组！", I},
        {C::ExportGroupText, address, "", I},
        {C::ExportGroupText, emptyGroup, "本组没有记录！", W},
    };
    for (const Case& c : cases) {
        const auto refusal = checkFavouriteCommand(c.command, c.selection);
        // The command's number labels a failing case.
        EXPECT_EQ(refusal ? std::string(refusal->text) : "", c.message) << int(c.command);
        if (refusal) {
            EXPECT_EQ(refusal->icon, c.icon) << c.message;
        }
    }
    bool nothing = false;
    // With the optional third argument, a check can pass without refusing yet report that the
    // command would do nothing.
    EXPECT_FALSE(checkFavouriteCommand(C::RenameGroup, emptyTree, &nothing));
    EXPECT_TRUE(nothing) << "renaming in an empty tree does nothing";
}

} // namespace
