// vCard files: the content-line reader (folding, quoted-printable, charsets, bare 2.1
// parameters), files written by other programs and phones, broken files reported by line,
// round trips through 3.0 and 4.0, and imports that write all or nothing.

#include "modules/contacts/Birthday.h"
#include "modules/contacts/VCardContacts.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace bramblet;
using namespace bramblet::contacts;
using bramblet::test::TempDir;

namespace bramblet::contacts {
// Failures name the fields rather than dumping bytes.
void PrintTo(const Contact& c, std::ostream* os) {
    *os << "{" << c.id << " in " << c.groupId << ": " << c.name << ", " << c.sex << ", " << c.birthdayKind
        << " " << c.birthday;
    // Each kContactTexts entry pairs a column name with a pointer to a Contact member, so
    // c.*column.member prints every text field in turn, and a field added to that table also shows
    // up in failure output.
    for (const ContactColumn& column : kContactTexts)
        *os << ", " << column.column << "=" << c.*column.member;
    *os << ", photo " << c.photo.size() << " bytes}";
}
} // namespace bramblet::contacts

namespace {

// Fixtures are read from the tests folder under BRAMBLET_SOURCE_DIR, not from the build output.
const std::string kFixtures = std::string(BRAMBLET_SOURCE_DIR) + "/tests/modules/contacts/fixtures/";

// A file that cannot be read records a non-fatal failure that names it and returns empty Bytes, so
// later comparisons fail instead of the test stopping here.
Bytes fixtureBytes(const std::string& name) {
    const auto bytes = readWholeFile(kFixtures + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes{};
}

class VCardTest : public ::testing::Test {
protected:
    // Each test gets a new data file in its own TempDir. seed() must succeed before groupNodes()
    // is indexed. The fourth seeded node becomes others, the group importFixture uses when it is
    // given 0.
    void SetUp() override {
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(book.seed());
        others = book.groupNodes()[3].row.id;
    }
    // Every contact by name, with its group names.
    std::map<std::string, ExchangeContact> byName() {
        std::map<std::string, ExchangeContact> out;
        // Contacts are collected from the first group node with the flag set. A second contact
        // with the same name overwrites the first in the map, so tests that use this give each
        // card its own name.
        for (ExchangeContact& item : exchangeContacts(book, book.groupNodes()[0].row.id, true))
            out[item.contact.name] = std::move(item);
        return out;
    }
    ImportReport importFixture(const std::string& name, std::int64_t group = 0) {
        // A group of 0 falls back to others. The nullptr last argument means no photo scaler is
        // passed, so a photo that is too large is reported rather than scaled.
        return importVCardFile(db, kFixtures + name, group == 0 ? others : group, nullptr);
    }
    // The contacts of one fixture imported into a book of their own (into 其他 unless a card
    // names its group), by name.
    std::map<std::string, ExchangeContact> importAlone(const std::string& file) {
        // A separate Database keeps each fixture's contacts apart from the test's own book. It
        // also keeps the fixtures apart from each other, so the same name in two fixtures does not
        // clash.
        Database own;
        EXPECT_TRUE(test::openNewDataFile(dir.file(file), own));
        AddressBook ownBook(own);
        EXPECT_TRUE(ownBook.seed());
        const ImportReport report =
            importVCardFile(own, kFixtures + file, ownBook.groupNodes()[3].row.id, nullptr);
        EXPECT_TRUE(report.ok()) << file;
        EXPECT_TRUE(report.problems.empty()) << file << ": " << problemLines(report);
        std::map<std::string, ExchangeContact> out;
        for (ExchangeContact& item : exchangeContacts(ownBook, ownBook.groupNodes()[0].row.id, true))
            out[item.contact.name] = std::move(item);
        // The counts are equal only if no two imported contacts share a name, since the map would
        // have merged them.
        EXPECT_EQ(out.size(), static_cast<size_t>(report.imported)) << file;
        return out;
    }

    TempDir dir;
    Database db;
    AddressBook book{db};
    std::int64_t others = 0;
};

// In 3.0 a continuation line loses exactly one leading blank, so "ab" + " cd" + "ef" gives "ab
// cdef", while the 2.1 case keeps the blank of " cd". Other cases cover bare LF and bare CR line
// ends, and a quoted-printable soft break (a trailing "=") that splits one escaped character
// across two lines. They also cover a bare QUOTED-PRINTABLE parameter, named and unmarked
// charsets, three bytes ahead of BEGIN, and lower-case names with a group prefix and a quoted
// parameter holding ':' and ';'.
TEST(VCardReader, ContentLinesAreUnfoldedAndDecoded) {
    struct Case {
        const char* file;
        const char* property;
        const char* value; ///< the text value, escapes resolved
    };
    // clang-format off
    const Case cases[] = {
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:ab\r\n  cd\r\n\tef\r\nEND:VCARD\r\n", "NOTE", "ab cdef"},
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:ab\r\n cd\r\nEND:VCARD\r\n", "NOTE", "ab cd"},  // 2.1 keeps the blank
        {"BEGIN:VCARD\nVERSION:2.1\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=BC=\n=A0=0A=3D\nEND:VCARD\n",
         "NOTE", "张\n="},
        {"BEGIN:VCARD\rVERSION:2.1\rNOTE;QUOTED-PRINTABLE;CHARSET=GBK:=D5=C5\rEND:VCARD\r", "NOTE", "张"},
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=BIG5:\xB1\x69\r\nEND:VCARD\r\n", "N", "張"},
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:\xD5\xC5\r\nEND:VCARD\r\n", "NOTE", "张"},   // unmarked GBK
        {"\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:a\\,b\\;c\\\\d\\ne\r\nEND:VCARD\r\n", "NOTE", "a,b;c\\d\ne"},
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:C:\\temp\\;x\r\nEND:VCARD\r\n", "NOTE", "C:\\temp;x"},
        {"begin:vcard\r\nversion:4.0\r\nitem1.note;x-a=\"p:q;r\":v\r\nend:vcard\r\n", "NOTE", "v"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto read = vcard::readCards(c.file);
        ASSERT_EQ(read.cards.size(), 1u) << c.file;
        // The streamed message is built only when the expectation fails, that is when problems is
        // not empty, so front() is never called on an empty list.
        EXPECT_TRUE(read.problems.empty()) << c.file << vcard::describe(read.problems.front());
        const vcard::Card& card = read.cards.front();
        const vcard::Property* p = card.first(c.property);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(vcard::textOf(card, p->value), c.value) << c.file;
    }
    // A 2.1 line may carry bare parameters, and WORK and FAX count as types. Type and parameter
    // lookups ignore case on both sides, and the last line needs no line end.
    const auto read = vcard::readCards("BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;WORK;FAX;X-A=b:1\r\nEND:VCARD");
    const vcard::Property& tel = *read.cards.front().first("TEL");
    EXPECT_TRUE(tel.hasType("fax") && tel.hasType("WORK"));
    EXPECT_EQ(tel.param("x-a"), "b");
    EXPECT_EQ(read.cards.front().version, "2.1");
}

// Lengths 0 to 4 cover every padding case. One byte encodes to two characters plus "==", two bytes
// to three plus "=", three bytes to four with no padding, and four bytes spill into a second
// group.
TEST(VCardReader, Base64RoundTripsAndRejectsGarbage) {
    for (const Bytes& bytes :
         {Bytes{}, Bytes{0}, Bytes{0xFF, 0xD8}, Bytes{1, 2, 3}, Bytes{250, 251, 252, 253}}) {
        const auto back = vcard::decodeBase64(vcard::encodeBase64(bytes));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
    }
    // Blanks and line breaks inside the text are skipped, as in a folded PHOTO value. A character
    // outside the alphabet, or an '=' before the end, makes decoding return no value.
    EXPECT_EQ(vcard::decodeBase64(" SGVs\r\n bG8= "), (Bytes{'H', 'e', 'l', 'l', 'o'}));
    EXPECT_FALSE(vcard::decodeBase64("SGV*bG8="));
    EXPECT_FALSE(vcard::decodeBase64("SGVsb=G8"));
}

// "NOTE:" plus 40 letters is 45 bytes, which leaves at most 30 bytes, ten three-byte characters,
// on a first line of 75. The loop checks every physical line against that limit and drops the
// single blank that starts each continuation before rejoining.
TEST(VCardWriter, LinesAreFoldedWithoutSplittingACharacter) {
    vcard::Writer w("3.0");
    w.text("NOTE", std::string(40, 'a') + "一二三四五六七八九十一二三四五六七八九十;x");
    const std::string& out = w.bytes();
    size_t start = 0;
    std::string unfolded;
    while (start < out.size()) {
        const size_t end = out.find("\r\n", start);
        const std::string line = out.substr(start, end - start);
        EXPECT_LE(line.size(), 75u);
        unfolded += start == 0 ? line : line.substr(1);
        start = end + 2;
    }
    EXPECT_EQ(unfolded, "NOTE:" + std::string(40, 'a') + "一二三四五六七八九十一二三四五六七八九十\\;x");
    // The rejoined line holds ';' as "\;", and reading it back through the reader restores the
    // original text.
    const auto read = vcard::readCards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + out + "END:VCARD\r\n");
    EXPECT_EQ(vcard::textOf(read.cards[0], read.cards[0].first("NOTE")->value),
              std::string(40, 'a') + "一二三四五六七八九十一二三四五六七八九十;x");
}

TEST_F(VCardTest, FilesOfOtherProgramsImportFieldByField) {
    auto all = importAlone("vobject-3.0.vcf");
    ASSERT_EQ(all.size(), 3u);
    // python3-vobject, 3.0
    const ExchangeContact& zhang = all.at("张三");
    EXPECT_EQ(zhang.group, "同学");
    EXPECT_EQ(zhang.subGroup, ""); // CATEGORIES names the group; a second category is no sub-group
    const Contact& z = zhang.contact;
    EXPECT_EQ(z.mobile, "13800138000");
    EXPECT_EQ(z.companyPhone, "010-62345678");
    EXPECT_EQ(z.homePhone, "010-87654321");
    EXPECT_EQ(z.fax, "010-62345679");
    EXPECT_EQ(z.company, "示例科技有限公司 研发部");
    EXPECT_EQ(z.companyAddress, "北京市海淀区中关村大街1号");
    EXPECT_EQ(z.companyPostcode, "100080");
    EXPECT_EQ(z.homeAddress, "北京市朝阳区建国路2号");
    EXPECT_EQ(z.homePostcode, "100022");
    EXPECT_EQ(z.email1, "zhangsan@example.com");
    EXPECT_EQ(z.email2, "zs@example.org");
    EXPECT_EQ(z.homepage1, "https://example.com/zhang");
    EXPECT_EQ(z.homepage2, "http://zs.example.org/");
    EXPECT_EQ(z.qq1, "10001");
    // A Gregorian BDAY is stored in the book's own form, year年month月day日. The iOS card further
    // down has no year and keeps only month and day.
    EXPECT_EQ(z.birthdayKind, kGregorianBirthday);
    EXPECT_EQ(z.birthday, "1980年3月15日");
    // The card's escapes are resolved, so the remark keeps its line break and backslash as plain
    // characters.
    EXPECT_EQ(z.remark, "第一行；分号, 逗号\n第二行 \\ 反斜杠");
    EXPECT_EQ(z.photo, fixtureBytes("photo.jpg"));
    EXPECT_EQ(all.at("O'Neil 李🎉").contact.photo, fixtureBytes("photo.png"));
    EXPECT_EQ(all.at("O'Neil 李🎉").contact.birthday, "1990年5月20日");
    EXPECT_EQ(all.at("王五").group, "其他"); // no category: the group the import was given

    // Android, 2.1 quoted-printable
    all = importAlone("android-2.1.vcf");
    const Contact& android = all.at("张三").contact;
    EXPECT_EQ(android.mobile, "138-0013-8000");
    EXPECT_EQ(android.homePhone, "010-87654321");
    EXPECT_EQ(android.companyPhone, "010-62345678");
    EXPECT_EQ(android.companyAddress, "北京市海淀区中关村大街1号");
    EXPECT_EQ(android.company, "示例科技");
    EXPECT_EQ(android.remark, "备注第一行\n第二行");
    EXPECT_EQ(android.photo, fixtureBytes("photo.jpg"));
    EXPECT_EQ(all.at("John Smith").contact.mobile, "+8613900000000");

    // A feature phone's GB2312 card without FN
    all = importAlone("phone-2.1.vcf");
    const Contact& liu = all.at("刘备").contact;
    EXPECT_EQ(liu.company, "蜀汉集团");
    EXPECT_EQ(liu.homeAddress, "成都市武侯区");
    EXPECT_EQ(liu.homePostcode, "610041");
    EXPECT_EQ(liu.fax, "028-85550001");
    EXPECT_EQ(liu.companyPhone, "028-85550000");
    EXPECT_EQ(liu.remark, "老朋友");
    EXPECT_EQ(liu.birthday, "1961年7月23日");
    // This note continues over a folded 2.1 line, and the GIF photo must come back byte for byte.
    EXPECT_EQ(all.at("关羽").contact.remark, "This note is folded across two lines");
    EXPECT_EQ(all.at("关羽").contact.photo, fixtureBytes("photo.gif"));

    // iOS
    all = importAlone("ios-3.0.vcf");
    const Contact& li = all.at("李四").contact;
    EXPECT_EQ(li.mobile, "+86 139 0000 0000");
    EXPECT_EQ(li.remark, "手机：+86 139 1111 1111"); // the second mobile is kept in the remark
    EXPECT_EQ(li.homeAddress, "中国北京市海淀区中关村大街1号");
    EXPECT_EQ(li.homePostcode, "100080");
    EXPECT_EQ(li.qq1, "12345678");
    EXPECT_EQ(li.email1, "lisi@example.com");
    EXPECT_EQ(li.birthday, "5月1日");
    EXPECT_EQ(li.photo, fixtureBytes("photo.jpg"));

    // Thunderbird 4.0
    all = importAlone("thunderbird-4.0.vcf");
    const Contact& wang = all.at("王五").contact;
    EXPECT_EQ(wang.mobile, "13600000000");
    EXPECT_EQ(wang.companyPhone, "010-66668888");
    EXPECT_EQ(wang.sex, kMale);
    EXPECT_EQ(wang.birthday, "1990年1月1日");
    EXPECT_EQ(wang.email1, "wangwu@example.com");
    EXPECT_EQ(wang.email2, "ww@example.net");
    EXPECT_EQ(wang.companyAddress, "中国北京长安街1号");
    EXPECT_EQ(wang.remark, "来自 Thunderbird, 的联系人\n第二行");
    EXPECT_EQ(wang.photo, fixtureBytes("photo.png"));

    // GNOME Contacts
    all = importAlone("gnome-3.0.vcf");
    EXPECT_EQ(all.at("赵六").group, "朋友");
    EXPECT_EQ(all.at("赵六").contact.birthday, "1985年12月31日");
}

// Problems do not stop the import. report.ok() stays true, each problem carries the line it was
// found on, and the cards around the bad lines are still imported, three in all.
TEST_F(VCardTest, BrokenFilesAreReportedByLineAndTheRestImported) {
    const ImportReport report = importFixture("broken.vcf");
    ASSERT_TRUE(report.ok());
    std::vector<int> lines;
    for (const ImportProblem& p : report.problems)
        lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 6, 7, 8, 10, 11, 15, 18, 19})) << problemLines(report);
    // problemLines renders each problem as 第N行：message. A photo that is not a picture is dropped
    // on its own, so 没有结束 is kept without a photo.
    EXPECT_NE(problemLines(report).find("第18行：照片没有导入：这个文件不是图片文件"), std::string::npos);
    EXPECT_NE(problemLines(report).find("第19行：这张名片没有结束"), std::string::npos);
    EXPECT_EQ(report.imported, 3);
    const auto all = byName();
    EXPECT_EQ(all.at("坏折行").contact.remark, "第一行");
    EXPECT_EQ(all.at("坏折行").contact.company, "Acme");
    EXPECT_EQ(all.at("文件末尾").contact.mobile, "13000000000");
    EXPECT_TRUE(all.at("没有结束").contact.photo.empty());
}

TEST_F(VCardTest, ARoundTripKeepsEveryFieldInBothVersions) {
    // Group names that hold ';' and ',' check that group names survive the export and import
    // escaping.
    const auto school = book.addGroup(GroupParent::topLevel(), "同学;班").id;
    const auto college = book.addGroup(GroupParent::of(school), "大学, 一").id;
    Contact full;
    full.name = "O'Neil 欧阳修🎉";
    full.sex = kFemale;
    full.birthdayKind = kLunarBirthday;
    full.birthday = "1980年8月15日";
    // Every text column gets its own name plus "a;b,c\d", so each text value must survive
    // escaping. The remark's 200 x's force it onto folded lines.
    for (const ContactColumn& column : kContactTexts)
        full.*column.member = std::string(column.column) + " a;b,c\\d";
    full.homepage1 = "https://example.com/a,b?c=1;d";
    full.remark = "第一行\r\n第二行：" + std::string(200, 'x') + "一二三";
    full.photo = fixtureBytes("photo.gif");
    ASSERT_TRUE(book.addContact(college, full).done());
    Contact plain;
    plain.name = "Bob";
    plain.birthdayKind = kGregorianBirthday;
    plain.birthday = "2月29日";
    plain.photo = fixtureBytes("photo.bmp");
    ASSERT_TRUE(book.addContact(school, plain).done());

    // Exporting the school group also takes in its sub-group, so both contacts are written. Each
    // version is read back into a new data file, where both groups have to be created from the
    // cards.
    for (VCardVersion version : {VCardVersion::V3, VCardVersion::V4}) {
        const std::string file = dir.file(version == VCardVersion::V3 ? "out3.vcf" : "out4.vcf");
        ASSERT_TRUE(exportVCardFile(book, school, file, version));
        const std::string text = *readWholeFile(file);
        // Other programs see the Gregorian day of the lunar birthday (lunar 8-15 of 1980 was 9-23).
        EXPECT_NE(text.find(version == VCardVersion::V3 ? "BDAY:1980-09-23" : "BDAY:19800923"),
                  std::string::npos);
        // Import has to restore the lunar kind and day, which the Gregorian BDAY alone does not
        // give.
        EXPECT_NE(text.find("X-BRAMBLET-LUNAR-BIRTHDAY:1980-08-15"), std::string::npos);

        Database other;
        ASSERT_TRUE(test::openNewDataFile(dir.file(version == VCardVersion::V3 ? "h3" : "h4"), other));
        AddressBook copy(other);
        ASSERT_TRUE(copy.seed());
        // Group 0 is passed here because both cards carry their own group.
        const ImportReport report = importVCardFile(other, file, 0, nullptr);
        ASSERT_TRUE(report.ok());
        EXPECT_TRUE(report.problems.empty()) << problemLines(report);
        EXPECT_EQ(report.imported, 2);
        EXPECT_EQ(report.groupsCreated, 2);
        const auto back = exchangeContacts(copy, copy.groupNodes()[0].row.id, true);
        ASSERT_EQ(back.size(), 2u);
        Contact expected = full;
        expected.remark = "第一行\n第二行：" + std::string(200, 'x') + "一二三"; // line ends become LF
        EXPECT_EQ(back[1].group, "同学;班");
        EXPECT_EQ(back[1].subGroup, "大学, 一");
        Contact got = back[1].contact;
        // The new book assigns its own ids, so they are copied over before the whole Contact is
        // compared.
        expected.id = got.id;
        expected.groupId = got.groupId;
        EXPECT_EQ(got, expected);
        EXPECT_EQ(back[0].contact.birthday, "2月29日");
        // The BMP photo comes back byte for byte, and a birthday without a year survives both
        // versions.
        EXPECT_EQ(back[0].contact.photo, plain.photo);
        EXPECT_EQ(back[0].subGroup, "");
    }
}

TEST_F(VCardTest, ImportsWriteAllOrNothingAndCreateGroupsOnce) {
    const std::string bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:甲\r\nCATEGORIES:新组\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:乙\r\nCATEGORIES:新组\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:丙\r\nEND:VCARD\r\n";
    // Each round imports the same three cards. The first round creates the groups, and the second
    // finds them by name yet still adds the three contacts again.
    for (int round = 1; round <= 2; ++round) {
        const ImportReport report = importVCards(db, bytes, 0, nullptr);
        ASSERT_TRUE(report.ok());
        EXPECT_EQ(report.imported, 3);
        EXPECT_EQ(report.groupsCreated, round == 1 ? 2 : 0); // 新组 and 未分组, once
    }
    EXPECT_EQ(book.groupNodes().size(), 6u);
    // The book holds six contacts, three from each round.
    EXPECT_EQ(book.tree().recordCount(), 6);

    // The store refuses the third contact: the first two are not kept either.
    ASSERT_TRUE(db.execute("create trigger no_bing before insert on 通讯簿 when new.姓名='丙' "
                           "begin select raise(abort,'no'); end"));
    // The abort on the third card leaves nothing counted as imported, and the record count stays
    // at six.
    const ImportReport failed = importVCards(db, bytes, others, nullptr);
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.imported, 0);
    EXPECT_EQ(book.tree().recordCount(), 6);
    // A file that cannot be opened is reported by setting unreadable.
    EXPECT_TRUE(importVCardFile(db, dir.file("missing.vcf"), others, nullptr).unreadable);
}

TEST_F(VCardTest, ATooLargePhotoIsScaledOrReported) {
    Bytes big = fixtureBytes("photo.jpg");
    // The JPEG is padded with zeros to 10 bytes past kMaxPhotoBytes, so it is over the limit
    // however small the fixture is.
    big.resize(kMaxPhotoBytes + 10, 0);
    const std::string card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:大照片\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + vcard::encodeBase64(big) +
        "\r\nEND:VCARD\r\n";
    // With no scaler the contact is still imported without its photo, and the single problem names
    // kPictureTooLarge.
    ImportReport report = importVCards(db, card, others, nullptr);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].message, std::string("照片没有导入：") + kPictureTooLarge);
    EXPECT_EQ(report.imported, 1);

    const Bytes small = fixtureBytes("photo.jpg");
    // The lambda's PhotoFit is what the import stores. It ignores its input and returns the
    // fixture's small JPEG.
    report = importVCards(db, card, others, [&](const Bytes&) { return PhotoFit{small, {}, true}; });
    EXPECT_TRUE(report.problems.empty());
    // Both imports added a contact with this name, and the photo checked is that of the match at
    // index 1.
    EXPECT_EQ(book.contact(book.search(0, "大照片")[1].id)->photo, small);
}

} // namespace
