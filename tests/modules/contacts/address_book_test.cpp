// The address book's rules on a real data file: seeding, the checks of every command and of
// 通讯簿管理 in their order with their messages, group names per level, contacts listed,
// sorted, searched, added, changed and moved, photos, and birthdays as the calendar uses them.

#include "modules/contacts/AddressBook.h"
#include "modules/contacts/Birthday.h"
#include "modules/contacts/Photo.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using namespace bramblet::contacts;
using bramblet::test::TempDir;

namespace {

// Tests the address book rules against a freshly created, seeded data file. The fixture seeds the
// default groups and records the ids of the first four group nodes, which the tests use as
// targets; the add helper files a contact and returns its id. The pure check functions over a
// BookState, and menuStates, are tested from tables built by changing a few fields of an accepted
// state, so each case shows which check wins when several apply. The remaining tests go through
// AddressBook for group and contact names, listing, search and moves. They then cover photo
// recognition and fitting, birthday text parsing, lunar-to-Gregorian conversion, and the
// anniversary marks built from contacts' birthdays.
class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        // Seeding creates the default groups. groupNodes returns them in tree order: the root
        // first, then 同事, 网友 and 其他, whose ids are kept below.
        ASSERT_TRUE(book.seed());
        const auto nodes = book.groupNodes();
        root = nodes[0].row.id;
        colleagues = nodes[1].row.id;
        friends = nodes[2].row.id;
        others = nodes[3].row.id;
    }
    // Files a contact with only a name and an optional mobile, expects success and returns the new
    // contact's id.
    std::int64_t add(std::int64_t group, const std::string& name, const std::string& mobile = "") {
        Contact c;
        c.name = name;
        c.mobile = mobile;
        const auto outcome = book.addContact(group, c);
        EXPECT_TRUE(outcome.done()) << name;
        return outcome.id;
    }
    static std::vector<std::string> names(const std::vector<ContactListRow>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.name());
        return out;
    }

    TempDir dir;
    Database db;
    AddressBook book{db};
    // Zero until SetUp reads them from the seeded tree.
    std::int64_t root = 0, colleagues = 0, friends = 0, others = 0;
};

TEST_F(AddressBookTest, ANewBookShowsTheDefaultGroupsOnce) {
    // Seeding a second time adds no groups: the four names appear once each.
    ASSERT_TRUE(book.seed());
    std::vector<std::string> shown;
    for (const TreeNode& node : book.groupNodes()) {
        shown.push_back(node.row.name);
        // Every seeded group carries icon 1.
        EXPECT_EQ(node.row.icon, "1");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"全部记录", "同事", "网友", "其他"}));
}

TEST_F(AddressBookTest, CommandChecksRunInTheirOrder) {
    using K = NodeKind;
    using Check = std::optional<BookRefusal> (*)(const BookState&);
    struct Case {
        Check check;
        BookState state;
        const char* message; ///< "" when the command goes on
    };
    // An accepted starting state with a top-level group selected.
    const BookState group{4, K::TopLevel, false, false, 2, true};
    // Copies the base state and applies one lambda's changes, leaving group itself untouched for
    // later cases.
    auto with = [&](auto change) {
        BookState s = group;
        change(s);
        return s;
    };
    // clang-format off
    const Case cases[] = {
        {checkAddGroup, with([](BookState& s) { s.nodeCount = 30; s.node = K::None; }), "请不要增加太多分组！"},
        {checkAddGroup, with([](BookState& s) { s.node = K::None; }), "请选定一个分组！"},
        {checkAddGroup, with([](BookState& s) { s.node = K::Root; s.nodeCount = 29; }), ""},
        {checkAddSubGroup, with([](BookState& s) { s.nodeCount = 30; s.node = K::None; }), "请选定一个分组！"},
        {checkAddSubGroup, with([](BookState& s) { s.nodeCount = 30; s.node = K::SubGroup; }), "请不要增加太多分组！"},
        {checkAddSubGroup, with([](BookState& s) { s.node = K::SubGroup; }), "请不要增加太多层次！"},
        {checkAddSubGroup, group, ""},
        {checkChangeIcon, with([](BookState& s) { s.node = K::None; }), "请选定一个分组！"},
        {checkChangeIcon, with([](BookState& s) { s.node = K::Root; }), ""},
        {checkDeleteGroup, with([](BookState& s) { s.node = K::Root; s.nodeCount = 2; }), "请不要删除该项目！"},
        {checkDeleteGroup, with([](BookState& s) { s.nodeHasSubGroups = true; s.nodeCount = 2; }),
         "该分组有下级分组，请先将其删除！"},
        {checkDeleteGroup, with([](BookState& s) { s.nodeCount = 2; s.searchView = true; }), "不能再删除了！"},
        {checkDeleteGroup, with([](BookState& s) { s.searchView = true; }), "目前状态是搜索结果，请选定一个分组！"},
        {checkDeleteGroup, group, ""},
        {checkRenameGroup, with([](BookState& s) { s.node = K::Root; }), "请不要对全部记录这个目录进行命名"},
        {checkRenameGroup, with([](BookState& s) { s.node = K::SubGroup; }), ""},
        {checkMoveGroupContacts, with([](BookState& s) { s.nodeCount = 1; s.node = K::None; }), "目前只有一个分组！"},
        {checkMoveGroupContacts, with([](BookState& s) { s.node = K::None; }), "请选定一个分组！"},
        {checkMoveGroupContacts, with([](BookState& s) { s.listedCount = 0; }), "本组没有记录！"},
        {checkMoveGroupContacts, with([](BookState& s) { s.searchView = true; }), "目前状态是搜索结果，请选定一个分组！"},
        {checkMoveGroupContacts, group, ""},
        {checkAddContact, with([](BookState& s) { s.node = K::None; s.searchView = true; }), "请选定一个分组！"},
        {checkAddContact, with([](BookState& s) { s.node = K::Root; s.searchView = true; }), "请不要在搜索里面添加！"},
        {checkAddContact, with([](BookState& s) { s.node = K::Root; }), "请不要将记录添加到全部显示这个分组！"},
        {checkAddContact, with([](BookState& s) { s.node = K::SubGroup; }), ""},
        {checkModifyContact, with([](BookState& s) { s.contactSelected = false; }), "请选择你要修改的记录！"},
        {checkModifyContact, group, ""},
        {checkMoveContact, with([](BookState& s) { s.nodeCount = 1; s.contactSelected = false; }), "目前只有一个分组！"},
        {checkMoveContact, with([](BookState& s) { s.contactSelected = false; }), "请选定一条记录！"},
        {checkDeleteContact, with([](BookState& s) { s.node = K::None; s.listedCount = 0; }), "请选定一个分组！"},
        {checkDeleteContact, with([](BookState& s) { s.node = K::None; s.searchView = true; s.listedCount = 0; }), "没有记录！"},
        {checkDeleteContact, with([](BookState& s) { s.contactSelected = false; }), "请选择要删除的记录"},
        {checkDeleteContact, group, ""},
        {checkClearContacts, with([](BookState& s) { s.searchView = true; s.listedCount = 0; }), "搜索结果中没有记录！"},
        {checkClearContacts, with([](BookState& s) { s.searchView = true; s.node = K::Root; }), ""},
        {checkClearContacts, with([](BookState& s) { s.node = K::None; s.listedCount = 0; }), "请选定一个分组！"},
        {checkClearContacts, with([](BookState& s) { s.node = K::Root; s.listedCount = 0; }), "请不要清除全部这个组的记录！"},
        {checkClearContacts, with([](BookState& s) { s.listedCount = 0; }), "本组没有记录！"},
        {checkClearContacts, group, ""},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each check returns the first refusal that applies. In checkAddGroup, a count of 30 wins
        // over having no selection, and 29 on the root is accepted, so 30 nodes is the limit. In
        // checkAddSubGroup, the missing selection wins over the count instead. checkDeleteGroup
        // refuses the root before looking at counts, and at two nodes it refuses before the
        // search-view test.
        const auto refusal = cases[i].check(cases[i].state);
        // A missing refusal is compared as an empty text; the case index identifies the failing
        // row.
        EXPECT_EQ(refusal ? refusal->text : "", std::string(cases[i].message)) << "case " << i;
    }
    // The ones with the warning icon and the title 错误.
    for (const auto& refusal :
         {checkModifyContact(with([](BookState& s) { s.contactSelected = false; })),
          checkDeleteContact(with([](BookState& s) { s.listedCount = 0; })),
          checkClearContacts(with([](BookState& s) { s.listedCount = 0; })), checkSearch("  \u3000 ")}) {
        // The blank keyword mixes ASCII spaces with an ideographic space and is still refused. A
        // keyword with content inside spaces passes.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->icon, MsgIcon::Warning) << refusal->text;
        EXPECT_STREQ(refusal->title, "错误");
    }
    EXPECT_FALSE(checkSearch(" 张 "));
}

TEST_F(AddressBookTest, MenuStatesFollowTheSelection) {
    // With no selection every group, photo and contact entry listed here is off.
    const MenuStates none = menuStates({4, NodeKind::None}, false, false);
    EXPECT_FALSE(none.addGroup || none.addSubGroup || none.changeIcon || none.deleteGroup || none.rename ||
                 none.moveGroupContacts || none.addPhoto || none.moveContact);
    // At 30 nodes on the root, adding and deleting groups is off, yet the icon and rename entries
    // stay on.
    const MenuStates rootFull = menuStates({30, NodeKind::Root}, true, false);
    EXPECT_FALSE(rootFull.addGroup || rootFull.deleteGroup || rootFull.addSubGroup ||
                 rootFull.moveGroupContacts);
    EXPECT_TRUE(rootFull.changeIcon && rootFull.rename);
    // On a sub-group no further level can be added; with both trailing flags true, deleting and
    // exporting the photo are on.
    const MenuStates sub = menuStates({5, NodeKind::SubGroup, false, false, 1, true}, true, true);
    EXPECT_TRUE(sub.addGroup && sub.deleteGroup && sub.moveGroupContacts && sub.deletePhoto &&
                sub.exportPhoto);
    EXPECT_FALSE(sub.addSubGroup);
    // With both flags false, adding a photo is on and deleting or exporting it is off.
    const MenuStates noPhoto = menuStates({5, NodeKind::TopLevel, false, false, 1, true}, false, false);
    EXPECT_TRUE(noPhoto.addSubGroup && noPhoto.addPhoto && noPhoto.moveContact);
    EXPECT_FALSE(noPhoto.moveGroupContacts || noPhoto.deletePhoto || noPhoto.exportPhoto);
}

TEST_F(AddressBookTest, GroupNamesAreUniqueAmongSiblingsOnly) {
    // Leading and trailing spaces are trimmed before the name is stored and compared; new groups
    // get icon 1.
    const auto school = book.addGroup(GroupParent::topLevel(), "  同学 ");
    ASSERT_TRUE(school.done());
    EXPECT_EQ(book.tree().row(school.id)->name, "同学");
    EXPECT_EQ(book.tree().row(school.id)->icon, "1");
    EXPECT_TRUE(book.addGroup(GroupParent::of(school.id), "同事").done()); // same name as a top-level group
    EXPECT_TRUE(book.addGroup(GroupParent::of(colleagues), "大学").done());
    EXPECT_TRUE(book.addGroup(GroupParent::of(school.id), "大学").done()); // and as another parent's child
    struct Case {
        GroupParent parent;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {GroupParent::topLevel(), " \u3000", "分组名称不能为空！"},
        {GroupParent::topLevel(), "同学", "该分组名称已经存在！"},
        {GroupParent::of(school.id), "大学", "该分组名称已经存在！"},
        {GroupParent::topLevel(), "O'Neil 🎉", ""},
    };
    // The blank name mixes a space with an ideographic space. 同学 clashes at top level and 大学
    // clashes under 同学, while a name with a quote and an emoji is accepted.
    for (const Case& c : cases) {
        const auto outcome = book.addGroup(c.parent, c.name);
        EXPECT_EQ(outcome.refusal ? outcome.refusal->text : "", std::string(c.message)) << c.name;
    }

    // Renaming: empty and taken names are refused, the unchanged name is accepted as is.
    EXPECT_STREQ(book.renameGroup(friends, "").refusal->text, "分组名称不能为空！");
    EXPECT_STREQ(book.renameGroup(friends, "同学").refusal->text, "该分组名称已经存在！");
    // Trimmed, the new name equals the current one, so the outcome is marked unchanged rather than
    // refused.
    EXPECT_TRUE(book.renameGroup(friends, " 网友 ").unchanged);
    EXPECT_TRUE(book.renameGroup(friends, "大学").done()); // no top-level group of that name
    EXPECT_EQ(book.tree().row(friends)->name, "大学");
    // The root cannot be renamed.
    EXPECT_FALSE(book.renameGroup(root, "根").done());

    // A missing icon is refused; a chosen index is stored as its decimal text.
    EXPECT_STREQ(book.setGroupIcon(friends, std::nullopt).refusal->text, "请选定一个图标！");
    ASSERT_TRUE(book.setGroupIcon(friends, 22).done());
    EXPECT_EQ(book.tree().row(friends)->icon, "22");
}

TEST_F(AddressBookTest, ContactNamesAreCheckedAndUniqueInTheirGroup) {
    const auto zhang = add(colleagues, "张三", "13800000000");
    add(friends, "张三"); // another group: fine
    Contact c;
    c.name = "  ";
    EXPECT_STREQ(book.addContact(colleagues, c).refusal->text, "请输入你要加入的姓名！");
    // Names are trimmed, so " 张三 " clashes with 张三 in the same group, while the same name in
    // another group was accepted above.
    c.name = " 张三 ";
    EXPECT_STREQ(book.addContact(colleagues, c).refusal->text, "你要添加的人已在本组！");

    const auto li = add(colleagues, "李四");
    Contact edited = *book.contact(li);
    edited.name = "";
    // Modification has its own refusal texts, first for an empty name, then for a name another
    // contact in the group already has.
    EXPECT_STREQ(book.modifyContact(edited).refusal->text, "姓名内容不能为空！");
    edited.name = "张三";
    EXPECT_STREQ(book.modifyContact(edited).refusal->text, "你要修改的记录已在本组！");

    // A change that keeps the name is accepted; every field and the photo are written.
    Contact full = *book.contact(zhang);
    full.sex = kFemale;
    full.birthdayKind = kLunarBirthday;
    full.birthday = "1980年8月15日";
    // Every text column gets its own column name plus a quote and an SQL comment marker, so
    // columns swapped or a quote altered would show in the comparison below.
    for (const ContactColumn& column : kContactTexts)
        full.*column.member = std::string(column.column) + "'; --";
    // Starts with the JPEG signature bytes, so it is taken as a picture.
    full.photo = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    ASSERT_TRUE(book.modifyContact(full).done());
    // The whole contact reads back equal, photo included.
    EXPECT_EQ(*book.contact(zhang), full);
    full.photo.clear();
    // Setting an empty photo removes it.
    ASSERT_TRUE(book.setPhoto(zhang, {}));
    EXPECT_EQ(*book.contact(zhang), full);
}

TEST_F(AddressBookTest, TheRootListsEveryGroupAGroupOnlyItsOwn) {
    const auto school = book.addGroup(GroupParent::topLevel(), "同学").id;
    const auto college = book.addGroup(GroupParent::of(school), "大学").id;
    add(school, "张三");
    add(college, "李四");
    add(others, "Bob");
    add(others, "alice");
    // The root lists the contacts of every group and sub-group, ordered byte-wise: B (0x42) before
    // a (0x61), and ASCII before Chinese.
    EXPECT_EQ(names(book.groupContacts(root)), (std::vector<std::string>{"Bob", "alice", "李四", "张三"}));
    // A group lists only its own contacts, not those of its sub-group 大学.
    EXPECT_EQ(names(book.groupContacts(school)), std::vector<std::string>{"张三"});
    const auto rows = book.groupContacts(college);
    ASSERT_EQ(rows.size(), 1u);
    // Rows carry the contact's own group id.
    EXPECT_EQ(rows[0].groupId, college);
}

TEST_F(AddressBookTest, SearchMatchesTheChosenFieldLiterally) {
    Contact a;
    a.name = "王五";
    a.sex = kFemale;
    a.email2 = "abc@example.com";
    a.remark = "100% 完成";
    ASSERT_TRUE(book.addContact(colleagues, a).done());
    Contact b;
    b.name = "赵六";
    b.sex = kMale;
    b.qq1 = "12345";
    b.remark = "1000 完成";
    ASSERT_TRUE(book.addContact(friends, b).done());
    // Looks the field up by its label; search takes the label's index in kSearchFields.
    auto found = [&](const char* field, const char* keyword) {
        const auto index = std::find_if(std::begin(kSearchFields), std::end(kSearchFields),
                                        [&](const char* f) { return std::string(f) == field; }) -
                           std::begin(kSearchFields);
        return names(book.search(static_cast<int>(index), keyword));
    };
    EXPECT_EQ(found("邮箱", "abc"), std::vector<std::string>{"王五"});
    // Sex is searched by its label, 女 or 男; any other text matches nobody.
    EXPECT_EQ(found("性别", "女"), std::vector<std::string>{"王五"});
    EXPECT_EQ(found("性别", "男"), std::vector<std::string>{"赵六"});
    EXPECT_TRUE(found("性别", "x").empty());
    EXPECT_EQ(found("QQ号", "234"), std::vector<std::string>{"赵六"});
    // % is matched as itself, so 100% finds only 王五 and not 1000.
    EXPECT_EQ(found("备注", "100%"), std::vector<std::string>{"王五"});
    EXPECT_EQ(found("备注", "完成"), (std::vector<std::string>{"王五", "赵六"}));
    // The keyword is trimmed before matching.
    EXPECT_EQ(found("姓名", " 王 "), std::vector<std::string>{"王五"});
    // A lone quote matches nothing and causes no error.
    EXPECT_TRUE(found("单位名称", "'").empty());
}

TEST_F(AddressBookTest, MovesCheckTheirTargetThenMove) {
    const auto zhang = add(colleagues, "张三");
    add(colleagues, "李四");
    struct Case {
        std::optional<std::int64_t> target;
        const char* message;
    };
    const Case groupCases[] = {{std::nullopt, "请选定一个分组！"},
                               {zhang, "请选定一个分组！"},
                               {root, "请不要将记录添加到这个分组！"},
                               {colleagues, "你要移动的分组本来属于本分组！"}};
    // The refused targets are none, a contact id instead of a group, the root, and the group being
    // moved from.
    for (const Case& c : groupCases)
        EXPECT_STREQ(book.moveGroupContacts(colleagues, c.target).refusal->text, c.message);
    EXPECT_STREQ(book.moveContact(zhang, colleagues).refusal->text, "你要移动的记录本来属于本分组！");

    ASSERT_TRUE(book.moveContact(zhang, friends).done());
    EXPECT_EQ(names(book.groupContacts(friends)), std::vector<std::string>{"张三"});
    ASSERT_TRUE(book.moveGroupContacts(friends, others).done());
    ASSERT_TRUE(book.moveGroupContacts(colleagues, others).done());
    EXPECT_TRUE(book.groupContacts(colleagues).empty());
    // 李四 sorts before 张三.
    EXPECT_EQ(names(book.groupContacts(others)), (std::vector<std::string>{"李四", "张三"}));

    // Clearing the group that now holds every contact leaves the root empty.
    ASSERT_TRUE(book.clearGroup(others));
    EXPECT_TRUE(book.groupContacts(root).empty());
}

TEST(ContactPhoto, PicturesAreRecognisedByTheirBytes) {
    auto bytes = [](std::string s) { return Bytes(s.begin(), s.end()); };
    Bytes bmp = bytes("BM");
    bmp.resize(30, 0);
    // Sets byte 14 to 40, the size of the standard BMP info header. A text that merely starts with
    // BM is not taken as a bitmap.
    bmp[14] = 40;
    Bytes textBm = bytes("BMW is a car maker, not a picture.");
    struct Case {
        Bytes data;
        PhotoFormat format;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, PhotoFormat::Jpeg},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, PhotoFormat::Png},
        {bytes("GIF89a...."), PhotoFormat::Gif},
        {bytes("GIF87a...."), PhotoFormat::Gif},
        {bmp, PhotoFormat::Bmp},
        {textBm, PhotoFormat::None},
        {bytes("GIF90a"), PhotoFormat::None},
        {{0xFF, 0xD8}, PhotoFormat::None},
        {{}, PhotoFormat::None},
    };
    // Signatures must match exactly: GIF87a and GIF89a pass and GIF90a does not. Two JPEG bytes or
    // an empty buffer are not enough.
    for (const Case& c : cases)
        EXPECT_EQ(photoFormat(c.data), c.format) << c.data.size();

    // Without a fitter, a non-picture is refused, a small picture is kept byte for byte, and one
    // byte over kMaxPhotoBytes is refused.
    EXPECT_EQ(fitPhoto(textBm, nullptr).refusal, kNotAPicture);
    const Bytes small{0xFF, 0xD8, 0xFF, 0xE0};
    EXPECT_EQ(fitPhoto(small, nullptr).bytes, small);
    Bytes large = small;
    large.resize(kMaxPhotoBytes + 1);
    EXPECT_EQ(fitPhoto(large, nullptr).refusal, kPictureTooLarge);
    // A fitter that returns small enough bytes gets them accepted.
    EXPECT_EQ(fitPhoto(large, [&](const Bytes&) { return PhotoFit{small, {}, true}; }).bytes, small);
    // A fitter that gives something unusable does not get it stored.
    EXPECT_EQ(fitPhoto(large,
                       [&](const Bytes& b) {
                           return PhotoFit{b, {}, true};
                       })
                  .refusal,
              kPictureTooLarge);
}

TEST(ContactBirthday, TextsReadBackAndLunarDaysFindTheirGregorianDate) {
    struct Case {
        const char* text;
        std::optional<BirthdayDate> date;
    };
    const Case cases[] = {
        {"1980年3月15日", BirthdayDate{1980, 3, 15}},
        {"1980年03月05日", BirthdayDate{1980, 3, 5}},
        {" 2000 年 12 月 31 日 ", BirthdayDate{2000, 12, 31}},
        {"3月15日", BirthdayDate{std::nullopt, 3, 15}},
        {"1980年13月1日", std::nullopt},
        {"1980年2月32日", std::nullopt},
        {"1980-03-15", std::nullopt},
        {"1980年3月", std::nullopt},
        {"", std::nullopt},
    };
    // The year is optional, and leading zeros and spaces are allowed. Month 13, day 32, other
    // separators, a missing day and empty text give no date.
    for (const Case& c : cases)
        EXPECT_EQ(parseBirthday(c.text), c.date) << c.text;
    // Written back without leading zeros, and without the year when there is none.
    EXPECT_EQ(birthdayText({1980, 3, 15}), "1980年3月15日");
    EXPECT_EQ(birthdayText({std::nullopt, 3, 15}), "3月15日");

    using calendar::CalendarDate;
    struct Lunar {
        int year, month, day;
        std::optional<CalendarDate> gregorian;
    };
    const Lunar lunar[] = {
        {2024, 1, 1, CalendarDate{2024, 2, 10}},   {2024, 8, 15, CalendarDate{2024, 9, 17}},
        {2023, 2, 1, CalendarDate{2023, 2, 20}},  // the ordinary month 2, not the leap one after it
        {2023, 12, 30, CalendarDate{2024, 2, 9}}, // the last day falls in the next Gregorian year
        {2024, 12, 29, CalendarDate{2025, 1, 28}}, {2024, 12, 30, std::nullopt}, // a short twelfth month
        {1980, 1, 1, CalendarDate{1980, 2, 16}},
    };
    // Lunar 2024-1-1 is 10 February 2024 and 8-15 is 17 September 2024; a day past the end of a
    // lunar month gives no date.
    for (const Lunar& l : lunar)
        EXPECT_EQ(gregorianOfLunar(l.year, l.month, l.day), l.gregorian)
            << l.year << "-" << l.month << "-" << l.day;
}

TEST_F(AddressBookTest, BirthdaysBecomeAnniversaryMarks) {
    Contact a;
    a.name = "张三";
    a.birthdayKind = kLunarBirthday;
    a.birthday = "1980年8月15日";
    Contact b;
    b.name = "李四";
    b.birthdayKind = kNoChoice; // the date box's text without a kind is no birthday
    b.birthday = "2024年1月1日";
    Contact c;
    c.name = "王五";
    c.birthdayKind = kGregorianBirthday;
    c.birthday = "5月1日";
    for (const Contact* contact : {&a, &b, &c})
        ASSERT_TRUE(book.addContact(colleagues, *contact).done());
    // Only contacts with a birthday kind and a readable date become marks, so 李四 is skipped.
    const auto marks = birthdayMarks(db);
    ASSERT_EQ(marks.size(), 2u);
    // Lunar birthdays take mode 2 and Gregorian ones mode 1; param1 and param2 are the month and
    // day, and the name gets 生日 appended.
    EXPECT_EQ(marks[0].mode, 2);
    EXPECT_EQ(marks[0].param1, 8);
    EXPECT_EQ(marks[0].param2, 15);
    EXPECT_EQ(marks[0].startYear, "1980");
    // startDay is 1 January of the birth year, 1980 here.
    EXPECT_EQ(marks[0].startDay, calendar::dayValue({1980, 1, 1}));
    EXPECT_EQ(marks[0].name, "张三生日");
    EXPECT_EQ(marks[1].mode, 1);
    EXPECT_EQ(marks[1].param1, 5);
    // Without a year, the start falls on 1 January of kFirstYear.
    EXPECT_EQ(marks[1].startDay, calendar::dayValue({calendar::kFirstYear, 1, 1}));
}

} // namespace
