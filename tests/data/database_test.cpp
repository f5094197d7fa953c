// Database and RecordSet: bound values stored verbatim, cursor moves, reads by name and
// position, several record sets at once, NULL texts, bytes, AutoNumber never reused.

#include "data/DataFile.h"
#include "data/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        paths = HomePaths::at(dir.path());
        ASSERT_TRUE(createDataFile(paths));
        ASSERT_TRUE(openDataFile(db, paths.dataFile)) << db.lastError();
    }
    TempDir dir;
    HomePaths paths;
    Database db;
};

TEST_F(DatabaseTest, OutsideTextIsStoredAndReadBackVerbatim) {
    const std::vector<std::string> texts = {
        "O'Neil", "'); drop table 记事; --", "a''b", "%_\\?", "汉字\t换行\n", "' or '1'='1", ""};
    for (const auto& text : texts)
        ASSERT_TRUE(db.execute("insert into 通讯簿(路径,类别,姓名) values ('1','1',?)", {text}))
            << db.lastError();
    RecordSet rs = db.query("select 姓名 from 通讯簿 order by ID");
    std::vector<std::string> read;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        read.push_back(rs.readField("姓名").text());
    EXPECT_EQ(read, texts);
    // The table survived the SQL-looking text, and a bound lookup finds the apostrophe.
    EXPECT_EQ(db.query("select ID from 通讯簿 where 姓名=?", {std::string("O'Neil")}).rowCount(), 1u);
    EXPECT_TRUE(db.query("select * from 记事").isOpen());
}

TEST_F(DatabaseTest, LikeContainsMatchesTheUsersTextLiterally) {
    const std::vector<std::string> texts = {"100%", "100 percent", "a_b", "axb", "back\\slash", "O'Neil"};
    for (const auto& text : texts)
        ASSERT_TRUE(db.execute("insert into 记事(内容) values (?)", {text}));
    auto found = [&](const std::string& keyword) {
        RecordSet rs =
            db.query(std::string("select 内容 from 记事 where 内容 like ?") + kLikeEscape + " order by ID",
                     {likeContains(keyword)});
        std::vector<std::string> out;
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
            out.push_back(rs.readField(1).text());
        return out;
    };
    EXPECT_EQ(found("%"), std::vector<std::string>{"100%"});
    EXPECT_EQ(found("_"), std::vector<std::string>{"a_b"});
    EXPECT_EQ(found("\\"), std::vector<std::string>{"back\\slash"});
    EXPECT_EQ(found("'"), std::vector<std::string>{"O'Neil"});
    EXPECT_EQ(found("100").size(), 2u);
}

TEST_F(DatabaseTest, QuoteSqlDoublesApostrophes) {
    EXPECT_EQ(quoteSql("O'Neil"), "'O''Neil'");
    EXPECT_EQ(quoteSql(""), "''");
    ASSERT_TRUE(db.execute("insert into 通讯簿(姓名) values (" + quoteSql("it's '' ok") + ")"));
    RecordSet rs = db.query("select 姓名 from 通讯簿");
    rs.moveFirst();
    EXPECT_EQ(rs.readField("姓名").text(), "it's '' ok");
}

TEST_F(DatabaseTest, CursorMovesAndReadsByNameAndPosition) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(db.execute("insert into 记事(日期值,标题) values (?,?)",
                               {std::int64_t{i * 10}, "t" + std::to_string(i)}));
    RecordSet rs = db.query("select 日期值, 标题 from 记事 order by ID");
    EXPECT_FALSE(rs.atEnd());
    EXPECT_TRUE(rs.readField(1).isNull()); // before the first row until moved
    rs.moveFirst();
    EXPECT_EQ(rs.readField(1).toInt(), 10);
    EXPECT_EQ(rs.readField("标题").text(), "t1");
    rs.moveLast();
    EXPECT_EQ(rs.readField(2).text(), "t3");
    rs.moveNext();
    EXPECT_TRUE(rs.atEnd());
    EXPECT_TRUE(rs.readField(1).isNull());
    rs.moveFirst();
    EXPECT_EQ(rs.readField(1).toInt(), 10);
    EXPECT_TRUE(rs.readField("no such").isNull());
    EXPECT_TRUE(rs.readField(0).isNull());
    EXPECT_TRUE(rs.readField(3).isNull());
    RecordSet sum = db.query("select count(*), sum(日期值) from 记事");
    sum.moveFirst();
    EXPECT_EQ(sum.readField(1).toInt(), 3);
    EXPECT_EQ(sum.readField(2).toInt(), 60);
    RecordSet none = db.query("select * from 记事 where ID < 0");
    EXPECT_TRUE(none.isOpen());
    EXPECT_TRUE(none.atEnd());
    none.moveFirst();
    EXPECT_TRUE(none.atEnd());
}

TEST_F(DatabaseTest, CountOfRecordsLeavesOutGroupsAndRoot) {
    ASSERT_TRUE(db.execute("insert into 备忘录(路径,类别,目录名称) values ('-2','0','全部记录')"));
    ASSERT_TRUE(db.execute("insert into 备忘录(路径,类别,目录名称) values ('-1','0','工作')"));
    ASSERT_TRUE(db.execute("insert into 备忘录(路径,类别,标题) values ('2','1','a')"));
    ASSERT_TRUE(db.execute("insert into 备忘录(路径,类别,标题) values ('2','1','b')"));
    RecordSet rs = db.query("select count(类别) from 备忘录 where 类别='1'");
    rs.moveFirst();
    EXPECT_EQ(rs.readField(1).toInt(), 2);
}

TEST_F(DatabaseTest, SeveralRecordSetsStayUsableWhileWriting) {
    ASSERT_TRUE(db.execute("insert into 纪念日(名称) values ('a'),('b')"));
    RecordSet first = db.query("select 名称 from 纪念日 order by ID");
    RecordSet second = db.query("select * from 设置");
    first.moveFirst();
    ASSERT_TRUE(db.execute("update 设置 set 其他3=? where ID= 1", {std::string("x")}));
    ASSERT_TRUE(db.execute("delete from 纪念日"));
    EXPECT_EQ(first.readField(1).text(), "a");
    first.moveNext();
    EXPECT_EQ(first.readField(1).text(), "b");
    second.moveFirst();
    EXPECT_EQ(second.readField("ID").toInt(), 1);
    second.close();
    EXPECT_TRUE(second.atEnd());
}

TEST_F(DatabaseTest, NullTextReadsEmptyAndNumbersReadAsText) {
    ASSERT_TRUE(db.execute("insert into 记账(日期值,金额,备注) values ('2460000','12.5',NULL)"));
    RecordSet rs = db.query("select 日期值, 金额, 备注, 项目 from 记账");
    rs.moveFirst();
    // Quoted numbers in inserts land as numbers in numeric columns.
    EXPECT_EQ(rs.readField("日期值").toInt(), 2460000);
    EXPECT_DOUBLE_EQ(rs.readField("金额").toDouble(), 12.5);
    EXPECT_EQ(rs.readField("金额").text(), "12.5");
    EXPECT_EQ(rs.readField("备注").text(), "");
    EXPECT_EQ(rs.readField("项目").toInt(), 0);
}

TEST_F(DatabaseTest, BytesAreBoundAndEmptyBytesClear) {
    ASSERT_TRUE(db.execute("insert into 通讯簿(姓名) values ('p')"));
    const Bytes photo = {0xFF, 0xD8, 0x00, 0x27, 0x3F};
    ASSERT_TRUE(db.executeWithBytes("update 通讯簿 set 像片=? where ID= 1", photo));
    RecordSet rs = db.query("select 像片 from 通讯簿");
    rs.moveFirst();
    EXPECT_EQ(rs.readField(1).bytes(), photo);
    ASSERT_TRUE(db.executeWithBytes("update 通讯簿 set 像片=? where ID= 1", {}));
    rs = db.query("select 像片 from 通讯簿");
    rs.moveFirst();
    EXPECT_TRUE(rs.readField(1).isNull());
}

TEST_F(DatabaseTest, AutoNumberIncreasesAndIsNeverReused) {
    ASSERT_TRUE(db.execute("insert into 收藏夹(名称) values ('a'),('b')"));
    ASSERT_TRUE(db.execute("delete from 收藏夹 where ID=2"));
    ASSERT_TRUE(db.execute("insert into 收藏夹(名称) values ('c')"));
    // The stored design finds a new row's ID as the last of "select ID ... order by ID".
    RecordSet rs = db.query("select ID from 收藏夹 order by ID");
    rs.moveLast();
    EXPECT_EQ(rs.readField("ID").toInt(), 3);
    EXPECT_EQ(db.lastInsertId(), 3);
}

TEST_F(DatabaseTest, FailuresAreReportedByResultOnly) {
    EXPECT_FALSE(db.execute("insert into 没有这个表(a) values (1)"));
    EXPECT_FALSE(db.lastError().empty());
    EXPECT_FALSE(db.query("select nonsense from").isOpen());
    Database other;
    EXPECT_FALSE(other.openConnection("Driver={Microsoft Excel Driver (*.xls)};Dbq=x.xls;"));
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.execute("select 1"));
    EXPECT_FALSE(other.query("select 1").isOpen());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute("insert into 纪念日(名称) values ('gone')"));
    }
    EXPECT_EQ(db.query("select * from 纪念日").rowCount(), 0u);
    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute("insert into 纪念日(名称) values ('kept')"));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(db.query("select * from 纪念日").rowCount(), 1u);
}

TEST_F(DatabaseTest, PreparedStatementsAndStreamedRows) {
    PreparedStatement insert = db.prepare("insert into 记事(日期值,标题) values (?,?)");
    ASSERT_TRUE(insert.isValid());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insert.execute({std::int64_t{i}, "第" + std::to_string(i) + "条"}));
    // Fewer values than placeholders leave the rest NULL, not the previous run's values.
    ASSERT_TRUE(insert.execute({std::int64_t{9}}));
    RecordSet rs = db.query("select 标题 from 记事 order by ID");
    std::vector<std::string> titles;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        titles.push_back(rs.readField(1).text());
    EXPECT_EQ(titles, (std::vector<std::string>{"第0条", "第1条", "第2条", ""}));

    PreparedStatement bad = db.prepare("insert into 没有这张表(a) values (?)");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.execute({std::int64_t{1}}));
    EXPECT_FALSE(db.lastError().empty());

    // Streamed rows carry the same fields a record set reads.
    std::vector<std::string> streamed;
    EXPECT_TRUE(db.forEachRow(
        "select 日期值,标题 from 记事 where 日期值<? order by ID", {std::int64_t{2}},
        [&](const std::vector<Field>& row) { streamed.push_back(row[0].text() + ":" + row[1].text()); }));
    EXPECT_EQ(streamed, (std::vector<std::string>{"0:第0条", "1:第1条"}));
    EXPECT_FALSE(db.forEachRow("select nothing from 记事", {}, [](const std::vector<Field>&) {}));
}

} // namespace
