// The address book's text and workbook files: the 同学/大学 example, the choice texts,
// groups recreated once, malformed lines reported by number, imports that write all or
// nothing, round trips, and files written by other programs.

#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "modules/contacts/ContactFiles.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace bramblet;
using namespace bramblet::contacts;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

// Checks that the address book's groups and contacts survive export to, and import from, semicolon
// text files and workbooks. Before each test, the fixture opens a fresh data file, seeds the book
// and adds the top-level group 同学 with its sub-group 大学. Imports go into a second seeded book made
// by otherBook, so the groupsCreated counts start from the seeded groups only. The tests read back
// what was written, count problem lines, and use a database trigger to force a failing import.
// Fixture files written by other programs are read from kFixtures under the source tree.
const std::string kFixtures = std::string(BRAMBLET_SOURCE_DIR) + "/tests/modules/contacts/fixtures/";

class ContactFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before any body runs, and the streamed lastError shows
        // why the file did not open.
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        ASSERT_TRUE(book.seed());
        // The first node of groupNodes is the root, 全部记录, which the shown() lists elsewhere place
        // first.
        root = book.groupNodes()[0].row.id;
        school = book.addGroup(GroupParent::topLevel(), "同学").id;
        college = book.addGroup(GroupParent::of(school), "大学").id;
    }
    // Builds a contact from only a name and a sex, stores it in `group`, and returns its new id. A
    // failed add is reported but the test goes on with the returned id.
    std::int64_t add(std::int64_t group, const std::string& name, int sex = kNoChoice) {
        Contact c;
        c.name = name;
        c.sex = sex;
        const auto outcome = book.addContact(group, c);
        EXPECT_TRUE(outcome.done());
        return outcome.id;
    }
    // A book of its own in `home`, seeded.
    struct OtherBook {
        // Declared before `book`, so the book, which holds this database, is destroyed first.
        Database db;
        std::unique_ptr<AddressBook> book;
    };
    // Each call gives a separately seeded data file named `home` inside the test directory. Two
    // calls with the same name would open the same file.
    std::unique_ptr<OtherBook> otherBook(const std::string& home) {
        auto other = std::make_unique<OtherBook>();
        EXPECT_TRUE(test::openNewDataFile(dir.file(home), other->db));
        other->book = std::make_unique<AddressBook>(other->db);
        EXPECT_TRUE(other->book->seed());
        return other;
    }
    // Each group name is prefixed with one '-' per depth level. For example, the top-level 同学
    // stays "同学" and its child 大学 becomes "-大学".
    static std::vector<std::string> shown(AddressBook& b) {
        std::vector<std::string> out;
        for (const TreeNode& node : b.groupNodes())
            out.push_back(std::string(static_cast<size_t>(node.depth), '-') + node.row.name);
        return out;
    }

    TempDir dir;
    Database db;
    // Built from `db`, which is declared just above, so the database exists before the book is
    // constructed.
    AddressBook book{db};
    std::int64_t root = 0, school = 0, college = 0;
};

TEST_F(ContactFilesTest, TheTextExportOfAGroupWritesItsOwnContactsTheWorkbookItsSubGroupsToo) {
    add(college, "李四", kFemale);
    add(school, "张三", kMale);
    const std::string text = dir.file("同学.txt");
    // Exporting 同学 writes only the contacts of 同学 itself. 李四 in 大学 is left out of the text file.
    ASSERT_TRUE(exportTextFile(book, school, text));
    // The file is GBK bytes: the header, a CRLF, then a single record with no line break after it.
    // The sub-group field is empty because 张三 sits directly in 同学.
    EXPECT_EQ(readAll(text), utf8ToGbk(std::string(kTextHeader) + "\r\n同学;;张三;男;;;;;;;;;;;;;;;;;;;"));
    ASSERT_TRUE(exportTextFile(book, college, text));
    // Decoding the file to UTF-8 checks the same bytes the other way round. The record names 同学 as
    // the group and 大学 as the sub-group.
    EXPECT_EQ(gbkToUtf8(readAll(text)),
              std::string(kTextHeader) + "\r\n同学;大学;李四;女;;;;;;;;;;;;;;;;;;;");

    const std::string sheet = dir.file("同学.xlsx");
    ASSERT_TRUE(exportWorkbook(book, school, sheet));
    const exchange::ReadResult read = exchange::readWorkbook(sheet);
    ASSERT_TRUE(read.ok());
    // Three rows: the header, 张三 from 同学, and 李四 from the sub-group 大学.
    ASSERT_EQ(read.rows.size(), 3u);
    // Column 21 is the last header cell.
    EXPECT_EQ(read.rows[0].text(21), "备注");
    EXPECT_EQ(read.rows[1].text(2), "张三");
    EXPECT_EQ(read.rows[2].text(1), "大学");
    EXPECT_EQ(read.rows[2].text(2), "李四");
    // The root exports every contact, in both forms.
    ASSERT_TRUE(exportTextFile(book, root, text));
    EXPECT_EQ(exchange::readTextFile(text).records().size(), 2u);
}

TEST_F(ContactFilesTest, ImportsRecreateGroupsOnceAndDoubleTheContacts) {
    const std::string file = dir.file("in.txt");
    std::string content = kTextHeader;
    // Four records: two in a sub-group 大学 that does not exist yet, one directly in 同学, and one in
    // a new top-level group 新朋友.
    for (const char* line : {"同学;大学;李四;女;农历;1982年8月15日;139;;;;;;;;;;;;;;;;",
                             "同学;大学;王五;其他;阳历;;;;;;;;;;;;;;;;;;",
                             "同学;;张三;男;公历;;;;;;;;;;;;;;;;;;", "新朋友;;赵六;;;;;;;;;;;;;;;;;;;;"})
        content += "\r\n" + std::string(line);
    // Written as GBK with CRLF line breaks and no final line break.
    writeAll(file, utf8ToGbk(content));
    auto other = otherBook("other");
    // The second round finds every group already present, so it creates none but still adds all
    // four contacts again.
    for (int round = 1; round <= 2; ++round) {
        const ImportReport report = importTextFile(other->db, file);
        ASSERT_TRUE(report.ok());
        EXPECT_TRUE(report.problems.empty()) << problemLines(report);
        EXPECT_EQ(report.imported, 4);
        // The first round creates three groups: 同学, 大学 and 新朋友.
        EXPECT_EQ(report.groupsCreated, round == 1 ? 3 : 0);
    }
    EXPECT_EQ(shown(*other->book),
              (std::vector<std::string>{"全部记录", "同事", "网友", "其他", "同学", "-大学", "新朋友"}));
    // Four records imported in each of the two rounds make 8.
    EXPECT_EQ(other->book->tree().recordCount(), 8);
    // Imported groups carry no icon; the sex and birthday kinds as the design maps them.
    const auto nodes = other->book->groupNodes();
    // nodes[4] is 同学 in the order the vector above lists.
    EXPECT_EQ(nodes[4].row.icon, "");
    std::map<std::string, Contact> byName;
    // Passing true with the root id gathers every contact. The map keeps the last of each name's
    // two copies, which carry the same values.
    for (const ExchangeContact& item : exchangeContacts(*other->book, nodes[0].row.id, true))
        byName[item.contact.name] = item.contact;
    EXPECT_EQ(byName["李四"].sex, kFemale);
    EXPECT_EQ(byName["李四"].birthdayKind, kLunarBirthday);
    EXPECT_EQ(byName["李四"].birthday, "1982年8月15日");
    EXPECT_EQ(byName["王五"].sex, kFemale); // any text but 男 is 女
    EXPECT_EQ(byName["王五"].birthdayKind, kLunarBirthday);
    EXPECT_EQ(byName["张三"].sex, kMale);
    EXPECT_EQ(byName["张三"].birthdayKind, kGregorianBirthday);
    EXPECT_EQ(byName["赵六"].sex, kNoChoice);
    EXPECT_EQ(byName["赵六"].birthdayKind, kNoChoice);
}

TEST_F(ContactFilesTest, MalformedLinesAreReportedByNumberAndTheImportIsAllOrNothing) {
    // Written by Python's GBK codec: line 3 has 21 fields, line 5 a ';' inside its 主页1.
    const ImportReport report = importTextFile(db, kFixtures + "contacts-gbk.txt");
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.imported, 2);
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].line, 3);
    EXPECT_EQ(report.problems[1].line, 5);
    EXPECT_NE(problemLines(report).find("第5行：有23个字段"), std::string::npos) << problemLines(report);

    const std::string file = dir.file("names.txt");
    writeAll(file,
             std::string(kTextHeader) + "\n其他;;;;;;;;;;;;;;;;;;;;;;\n\n其他;;阿三;;;;;;;;;;;;;;;;;;;;\n");
    const ImportReport unnamed = importTextFile(db, file); // UTF-8, LF, a blank line
    EXPECT_EQ(unnamed.imported, 1);
    ASSERT_EQ(unnamed.problems.size(), 1u);
    EXPECT_EQ(unnamed.problems[0].line, 2);

    // Counted before the failing import, so the count afterwards shows that nothing was kept.
    const auto before = book.tree().recordCount();
    // The trigger aborts any insert of 阿三. In the next file that is the second record, after 甲
    // would already have gone in.
    ASSERT_TRUE(db.execute("create trigger no_a before insert on 通讯簿 when new.姓名='阿三' "
                           "begin select raise(abort,'no'); end"));
    writeAll(file,
             std::string(kTextHeader) + "\r\n其他;;甲;;;;;;;;;;;;;;;;;;;;\r\n新组;;阿三;;;;;;;;;;;;;;;;;;;;");
    const ImportReport failed = importTextFile(db, file);
    // Neither 甲 nor the group 新组, which only the rejected record needed, stays in the book.
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(book.tree().recordCount(), before);
    EXPECT_FALSE(book.tree().findGroup("新组", GroupParent::topLevel()));

    const ImportReport missing = importTextFile(db, dir.file("none.txt"));
    EXPECT_TRUE(missing.unreadable);
    EXPECT_EQ(missing.reason, "无法读取该文件！");
    // A text file passed to the workbook import is turned away with the read status for text
    // files, not read as a workbook.
    EXPECT_EQ(importWorkbook(db, kFixtures + "contacts-gbk.txt").reason,
              exchange::readStatusText(exchange::ReadStatus::TextFile));
}

TEST_F(ContactFilesTest, RoundTripsKeepEveryFieldTheTextFileItsColumns) {
    Contact full;
    full.name = "O'Neil 🎉";
    full.sex = kFemale;
    full.birthdayKind = kGregorianBirthday;
    full.birthday = "1990年5月20日";
    // Every text column is filled through its member pointer with its own column name plus quotes.
    // A field that ends up in the wrong column then shows in the comparison.
    for (const ContactColumn& column : kContactTexts)
        full.*column.member = std::string(column.column) + " 'x'";
    full.remark = "第一行;分号\r\n第二行";
    // A few photo bytes are set so the test shows the photo is dropped on exchange.
    full.photo = {0xFF, 0xD8, 0xFF, 0xE0};
    ASSERT_TRUE(book.addContact(college, full).done());

    // Exports 大学 from the main book, imports the file into a new book, and returns its one
    // contact. When nothing was imported it returns an empty ExchangeContact, so the later
    // comparisons fail without indexing an empty vector.
    auto importedVia = [&](bool workbook) {
        const std::string file = dir.file(workbook ? "all.xlsx" : "all.txt");
        EXPECT_TRUE(workbook ? exportWorkbook(book, college, file) : exportTextFile(book, college, file));
        auto other = otherBook(workbook ? "w" : "t");
        const ImportReport report =
            workbook ? importWorkbook(other->db, file) : importTextFile(other->db, file);
        EXPECT_TRUE(report.ok() && report.problems.empty()) << problemLines(report);
        const auto items = exchangeContacts(*other->book, other->book->groupNodes()[0].row.id, true);
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? ExchangeContact{} : items[0];
    };
    Contact expected = full;
    expected.photo.clear(); // photos are not exchanged
    for (bool workbook : {false, true}) {
        ExchangeContact got = importedVia(workbook);
        EXPECT_EQ(got.group, "同学");
        EXPECT_EQ(got.subGroup, "大学");
        // Ids are given by the receiving book, so they are copied over before comparing.
        expected.id = got.contact.id;
        expected.groupId = got.contact.groupId;
        // A text file turns ';' and line breaks into look-alikes so the columns stay in place.
        expected.remark = workbook ? full.remark : "第一行；分号 第二行";
        EXPECT_EQ(got.contact, expected) << (workbook ? "workbook" : "text");
    }
}

TEST_F(ContactFilesTest, WorkbooksOfOtherProgramsImport) {
    // Each file name doubles as the home file name, so each workbook is imported into its own new
    // book.
    for (const char* file : {"contacts-xlwt.xls", "contacts-openpyxl.xlsx"}) {
        auto other = otherBook(file);
        const ImportReport report = importWorkbook(other->db, kFixtures + file);
        ASSERT_TRUE(report.ok()) << file << report.reason;
        EXPECT_TRUE(report.problems.empty()) << problemLines(report);
        // Three contacts, placed in 同学, its sub-group 大学 and a new top-level group 客户.
        EXPECT_EQ(report.imported, 3) << file;
        EXPECT_EQ(shown(*other->book),
                  (std::vector<std::string>{"全部记录", "同事", "网友", "其他", "同学", "-大学", "客户"}))
            << file;
        std::map<std::string, ExchangeContact> byName;
        for (ExchangeContact& item :
             exchangeContacts(*other->book, other->book->groupNodes()[0].row.id, true))
            byName[item.contact.name] = std::move(item);
        const Contact& li = byName.at("李四").contact;
        EXPECT_EQ(li.mobile, "13900000000") << file; // a number cell reads as its plain digits
        // The expected 10001 holds only for the .xls file. The .xlsx file yields an empty qq1.
        EXPECT_EQ(li.qq1, std::string(file).ends_with(".xls") ? "10001" : "") << file;
        EXPECT_EQ(li.birthdayKind, kLunarBirthday);
        EXPECT_EQ(li.email1, "lisi@example.com");
        EXPECT_EQ(byName.at("张三").contact.company, "示例公司");
        // The ';' in a workbook cell stays part of the homepage, unlike in a text line.
        EXPECT_EQ(byName.at("O'Neil").contact.homepage1, "https://example.com/a;b");
        EXPECT_EQ(byName.at("O'Neil").group, "客户");
    }
}

} // namespace
