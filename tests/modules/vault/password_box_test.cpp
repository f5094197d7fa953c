// The password box and memo book on a real data file: the seeded trees, groups of older
// data, the layouts of the kinds, the checks of the commands and of 备忘录管理 in their
// order with their messages, and the stored form of the passwords with and without a vault
// password.

#include "data/PasswordCipher.h"
#include "modules/vault/PasswordBox.h"
#include "modules/vault/VaultPassword.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// A cheap key-derivation cost for changeVaultPassword keeps setting the vault password from
// slowing the test.
constexpr VaultKdfCost kCheap{1, 8192};

class PasswordBoxTest : public ::testing::Test {
protected:
    // Each test gets a new data file, and prepare() seeds the groups. ids maps "book/name" to each
    // group's id, the prefix telling the two 其他 groups apart.
    void SetUp() override {
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(box.prepare());
        for (VaultBook book : {VaultBook::Passwords, VaultBook::Memos})
            for (const TreeRow& g : box.groups(book))
                ids[std::string(book == VaultBook::Passwords ? "密码箱/" : "备忘录/") + g.name] = g.id;
    }
    // Renders each group as name:kind:icon in listing order, so one comparison checks names,
    // kinds, icons and order.
    std::vector<std::string> names(VaultBook book) {
        std::vector<std::string> out;
        for (const TreeRow& g : box.groups(book))
            out.push_back(g.name + ":" + g.kind + ":" + g.icon);
        return out;
    }
    // Reads the password column straight from the table, bypassing the box, to see the stored form
    // rather than what the box shows.
    std::string storedPassword(std::int64_t id) {
        RecordSet rs = db.query("select 密码 from 密码箱 where ID=" + std::to_string(id));
        rs.moveFirst();
        return rs.readField(1).text();
    }
    // An empty string stands for no refusal, so case tables can write "" for an accepted call.
    static std::string text(const std::optional<VaultRefusal>& r) { return r ? r->text : ""; }

    TempDir dir;
    Database db;
    PasswordBox box{db};
    std::map<std::string, std::int64_t> ids;
};

// Password groups get kinds 2, 3 and 4 with icon 1; memo groups get kind 0 with icon 2.
TEST_F(PasswordBoxTest, SeededOnceWithKindsAndIcons) {
    EXPECT_EQ(names(VaultBook::Passwords),
              (std::vector<std::string>{"网络账户:2:1", "银行账户:3:1", "其他:4:1"}));
    EXPECT_EQ(names(VaultBook::Memos), (std::vector<std::string>{"纪事:0:2", "其他:0:2"}));
    // Each table has one root row, 路径 -2, named 全部记录 with its table's icon. The two fields are
    // compared joined, so the name is followed by "1" or "2".
    RecordSet roots = db.query("select 目录名称,图片 from 密码箱 where 路径='-2' union all "
                               "select 目录名称,图片 from 备忘录 where 路径='-2'");
    ASSERT_EQ(roots.rowCount(), 2u);
    roots.moveFirst();
    EXPECT_EQ(roots.readField(1).text() + roots.readField(2).text(), "全部记录1");
    roots.moveNext();
    EXPECT_EQ(roots.readField(1).text() + roots.readField(2).text(), "全部记录2");

    // A second opening seeds nothing, even after the seeded groups were deleted.
    for (const auto& [name, id] : ids)
        ASSERT_TRUE(
            box.deleteGroup(name.starts_with("密码箱") ? VaultBook::Passwords : VaultBook::Memos, id));
    // prepare() after every group was deleted adds none back, so seeding does not depend on the
    // tree being empty.
    ASSERT_TRUE(box.prepare());
    EXPECT_TRUE(box.groups(VaultBook::Passwords).empty());
    EXPECT_TRUE(box.groups(VaultBook::Memos).empty());
}

TEST_F(PasswordBoxTest, GroupsOfOlderDataGetTheirKindsByName) {
    // Every group row is set to kind 0, as older data stores it. prepare() gives the seeded names
    // their kinds back and leaves 论坛, an unknown name, at 0.
    ASSERT_TRUE(db.execute("update 密码箱 set 类别='0' where 路径='-1'"));
    ASSERT_TRUE(db.execute("insert into 密码箱(路径,类别,目录名称,图片) values ('-1','0','论坛','1')"));
    ASSERT_TRUE(box.prepare());
    EXPECT_EQ(names(VaultBook::Passwords),
              (std::vector<std::string>{"网络账户:2:1", "银行账户:3:1", "其他:4:1", "论坛:0:1"}));
    const auto forum = box.groups(VaultBook::Passwords).back().id;
    // vaultLayout("0") is the memo layout with no password label. kindOf must therefore give a
    // Passwords group of kind 0 a layout that still shows the password.
    EXPECT_STREQ(vaultLayout(box.kindOf(VaultBook::Passwords, forum)).password, "密    码：")
        << "an unknown kind still shows every field";
}

// Kind 3 reuses the title, link and mail fields under bank labels. Kind 4 has no link or mail
// label, and kind 0 has no user or password label.
TEST(VaultLayouts, LabelsOfEachKind) {
    const VaultLayout& web = vaultLayout("2");
    EXPECT_STREQ(web.link, "网络链接：");
    EXPECT_STREQ(web.mail, "邮箱地址：");
    const VaultLayout& bank = vaultLayout("3");
    EXPECT_STREQ(bank.title, "开户银行：");
    EXPECT_STREQ(bank.link, "账    号：");
    EXPECT_STREQ(bank.mail, "卡    号：");
    const VaultLayout& other = vaultLayout("4");
    EXPECT_EQ(other.link, nullptr);
    EXPECT_EQ(other.mail, nullptr);
    EXPECT_STREQ(other.password, "密    码：");
    const VaultLayout& memo = vaultLayout("0");
    EXPECT_EQ(memo.user, nullptr);
    EXPECT_EQ(memo.password, nullptr);
    EXPECT_STREQ(memo.text, "备注信息：");
}

TEST_F(PasswordBoxTest, AddGroupChecksInOrder) {
    struct Case {
        VaultBook book;
        std::optional<int> type;
        const char* name;
        const char* message;
        VaultField focus;
    };
    // The checks run in order: a missing type is reported before the empty name, and a blank or
    // whitespace-only name before any clash. A clash with the root name 全部记录 or an existing group
    // is refused whatever the type. Memos need no type, and 网络账户 is accepted there because names
    // are compared within one table only.
    const Case cases[] = {
        {VaultBook::Passwords, std::nullopt, "", "请为密码箱选择一个类型！", VaultField::Type},
        {VaultBook::Passwords, 1, "  ", "分组名称不能为空！", VaultField::GroupName},
        {VaultBook::Passwords, 1, "全部记录", "该分组名称已经存在！", VaultField::GroupName},
        {VaultBook::Passwords, 0, "网络账户", "该分组名称已经存在！", VaultField::GroupName},
        {VaultBook::Memos, std::nullopt, "纪事", "该分组名称已经存在！", VaultField::GroupName},
        {VaultBook::Passwords, 1, "工资卡", "", VaultField::Tree},
        {VaultBook::Memos, std::nullopt, "读书", "", VaultField::Tree},
        {VaultBook::Memos, std::nullopt, "网络账户", "", VaultField::Tree},
    };
    for (const Case& c : cases) {
        const auto r = box.addGroup(c.book, c.type, c.name);
        EXPECT_EQ(text(r.refusal), c.message) << c.name;
        if (r.refusal) {
            EXPECT_EQ(r.refusal->focus, c.focus) << c.name;
            EXPECT_EQ(r.refusal->icon, MsgIcon::Warning);
        }
    }
    // Accepted groups are added last; type 1 is stored as kind 3, and a memo group gets kind 0 and
    // icon 2.
    EXPECT_EQ(names(VaultBook::Passwords).back(), "工资卡:3:1");
    EXPECT_EQ(names(VaultBook::Memos).back(), "网络账户:0:2");

    const auto work = ids["密码箱/其他"];
    // Renaming a group to its own name is reported as unchanged rather than as a clash.
    EXPECT_TRUE(box.renameGroup(VaultBook::Passwords, work, "其他").unchanged);
    EXPECT_EQ(text(box.renameGroup(VaultBook::Passwords, work, " ").refusal), "分组名称不能为空！");
    EXPECT_EQ(text(box.renameGroup(VaultBook::Passwords, work, "全部记录").refusal), "该分组名称已经存在！");
    EXPECT_EQ(text(box.renameGroup(VaultBook::Passwords, work, "银行账户").refusal), "该分组名称已经存在！");
    ASSERT_TRUE(box.renameGroup(VaultBook::Passwords, work, "纪事").done()) << "names are per table";
}

TEST_F(PasswordBoxTest, RecordsAreCheckedPerGroup) {
    const auto web = ids["密码箱/网络账户"], bank = ids["密码箱/银行账户"], notes = ids["备忘录/纪事"];
    // The missing-title message follows the kind: kind 3 asks for an account name, kinds 2 and 0
    // for a title. A single space counts as empty.
    EXPECT_EQ(text(box.addRecord(VaultBook::Passwords, bank, "3", {" "}).refusal), "请输入账户名称！");
    EXPECT_EQ(text(box.addRecord(VaultBook::Passwords, web, "2", {""}).refusal), "请输入标题名称！");
    EXPECT_EQ(text(box.addRecord(VaultBook::Memos, notes, "0", {""}).refusal), "请输入标题名称！");

    // Fields go in the order title, user, password, link, mail, text. The quote in the password
    // checks that field text reaches the database intact.
    const auto mail =
        box.addRecord(VaultBook::Passwords, web, "2",
                      {"邮箱", "me", "pa'ss", "https://mail.example/", "me@example.com", "备注"});
    ASSERT_TRUE(mail.done());
    // A title already in the same group is refused under the title 错误; the same title in another
    // group is accepted.
    const auto again = box.addRecord(VaultBook::Passwords, web, "2", {"邮箱", "other"});
    EXPECT_EQ(text(again.refusal), "你要添加的记录已经存在！");
    EXPECT_STREQ(again.refusal->title, "错误");
    ASSERT_TRUE(box.addRecord(VaultBook::Passwords, bank, "3", {"邮箱"}).done()) << "another group";
    const auto forum = box.addRecord(VaultBook::Passwords, web, "2", {"论坛"});
    ASSERT_TRUE(forum.done());

    // Changing a record may keep its own title, but taking another record's title in the same
    // group is refused.
    EXPECT_TRUE(box.changeRecord(VaultBook::Passwords, mail.id, "2", {"邮箱", "new user"}).done())
        << "the same title is its own";
    const auto clash = box.changeRecord(VaultBook::Passwords, forum.id, "2", {"邮箱"});
    EXPECT_EQ(text(clash.refusal), "你要修改的记录已在本组！");
    EXPECT_STREQ(clash.refusal->title, "错误");

    // A memo keeps its line break in the text field.
    const auto memo = box.addRecord(VaultBook::Memos, notes, "0", {"购物", "", "", "", "", "牛奶\n面包"});
    ASSERT_TRUE(memo.done());
    EXPECT_EQ(box.record(VaultBook::Memos, memo.id)->record.text, "牛奶\n面包");
    EXPECT_EQ(box.records(VaultBook::Passwords, web).size(), 2u);
    EXPECT_TRUE(box.hasRecords(VaultBook::Memos, notes));

    // Deleting a group also removes its records.
    ASSERT_TRUE(box.deleteGroup(VaultBook::Passwords, web));
    EXPECT_FALSE(box.record(VaultBook::Passwords, forum.id));
    ASSERT_TRUE(box.deleteRecord(VaultBook::Memos, memo.id));
    EXPECT_FALSE(box.hasRecords(VaultBook::Memos, notes));
}

TEST_F(PasswordBoxTest, PasswordsInTheStoredFormInForce) {
    const auto web = ids["密码箱/网络账户"];
    // Without a vault password, the box stores the older form made by encipherPasswordField with
    // its default key and shows the plain text back.
    const auto plain = box.addRecord(VaultBook::Passwords, web, "2", {"a", "u", "银行卡密码：六个八"});
    ASSERT_TRUE(plain.done());
    EXPECT_EQ(storedPassword(plain.id), encipherPasswordField("银行卡密码：六个八"));
    EXPECT_EQ(box.record(VaultBook::Passwords, plain.id)->record.password, "银行卡密码：六个八");

    // Passing no current key sets the first vault password; the box itself has no key yet.
    auto set = changeVaultPassword(db, nullptr, "口令", kCheap);
    ASSERT_EQ(set.status, VaultPasswordChange::Status::Done);
    // A box that was not unlocked neither reads nor writes passwords.
    const auto locked = box.record(VaultBook::Passwords, plain.id);
    EXPECT_FALSE(locked->passwordReadable);
    EXPECT_EQ(locked->record.password, "");
    // Writing a password without the key fails and adds nothing, so the group still holds only the
    // first record. Memos hold no password and are still added.
    EXPECT_TRUE(box.addRecord(VaultBook::Passwords, web, "2", {"b", "u", "secret"}).failed);
    EXPECT_TRUE(box.changeRecord(VaultBook::Passwords, plain.id, "2", {"a", "u", "secret"}).failed);
    EXPECT_EQ(box.records(VaultBook::Passwords, web).size(), 1u);
    EXPECT_TRUE(box.addRecord(VaultBook::Memos, ids["备忘录/纪事"], "0", {"memo"}).done())
        << "memos need no key";

    // setKey takes a pointer to the key, which lives in set until the test ends.
    box.setKey(&*set.key);
    // With the key, the first record reads back again. New passwords are stored sealed, with no
    // plain text in the column.
    EXPECT_EQ(box.record(VaultBook::Passwords, plain.id)->record.password, "银行卡密码：六个八");
    const auto sealed = box.addRecord(VaultBook::Passwords, web, "2", {"b", "u", "secret"});
    ASSERT_TRUE(sealed.done());
    EXPECT_TRUE(isSealedPasswordField(storedPassword(sealed.id)));
    EXPECT_EQ(storedPassword(sealed.id).find("secret"), std::string::npos);
    EXPECT_EQ(box.record(VaultBook::Passwords, sealed.id)->record.password, "secret");
}

TEST(VaultCommands, SelectionChecksInOrder) {
    using C = VaultCommand;
    using K = VaultSelection::Kind;
    constexpr auto I = MsgIcon::Information;
    constexpr auto W = MsgIcon::Warning;
    struct Case {
        C command;
        K kind;
        const char* message;
        MsgIcon icon;
    };
    // Refusals of group commands carry the information icon, and those of record commands the
    // warning icon. An empty message means the command may go ahead, and its icon is then not
    // checked.
    const Case cases[] = {
        {C::AddGroup, K::None, "请选定一个分组！", I},
        {C::AddGroup, K::Record, "请不要在这里添加分组！", I},
        {C::AddGroup, K::Root, "", I},
        {C::AddGroup, K::Group, "", I},
        {C::RenameGroup, K::Root, "请不要修改这个目录！", I},
        {C::RenameGroup, K::Record, "如果您要重新命名该记录，请选择修改！", I},
        {C::RenameGroup, K::Group, "", I},
        {C::DeleteGroup, K::Root, "请不要删除这个目录！", I},
        {C::DeleteGroup, K::Record, "这个不是分组目录！", I},
        {C::DeleteGroup, K::Group, "", I},
        {C::AddRecord, K::Root, "请选择一个类别！", W},
        {C::AddRecord, K::Group, "", I},
        {C::AddRecord, K::Record, "", I},
        {C::ChangeRecord, K::Group, "请选择要修改的记录！", W},
        {C::ChangeRecord, K::Record, "", I},
        {C::DeleteRecord, K::Root, "请选择要删除的记录！", W},
        {C::DeleteRecord, K::Record, "", I},
    };
    for (const Case& c : cases) {
        const auto r = checkVaultCommand(c.command, {c.kind, VaultBook::Passwords, 5});
        EXPECT_EQ(r ? std::string(r->text) : "", c.message) << int(c.command) << "/" << int(c.kind);
        if (r) {
            EXPECT_EQ(r->icon, c.icon) << c.message;
        }
    }
    bool nothing = false;
    // DeleteGroup with nothing selected is not refused; instead it sets the flag passed as third
    // argument.
    EXPECT_FALSE(checkVaultCommand(C::DeleteGroup, {K::None}, &nothing));
    EXPECT_TRUE(nothing);
}

} // namespace
