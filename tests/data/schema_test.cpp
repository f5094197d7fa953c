// The schema of a new data file: every table with its column count, order and types,
// the named indexes, the one settings row, and the tmp scratch-table procedure.

#include "data/DataFile.h"
#include "data/Schema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        paths = HomePaths::at(dir.path());
        ASSERT_TRUE(createDataFile(paths));
        ASSERT_TRUE(openDataFile(db, paths.dataFile));
    }
    TempDir dir;
    HomePaths paths;
    Database db;
};

TEST_F(SchemaTest, EveryTableHasItsColumnsInStoredOrder) {
    // Column counts including ID, as the stored design lists them.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"安排", 56}, {"备忘录", 16},  {"记事", 14},    {"记账", 23}, {"纪念日", 17}, {"密码箱", 16},
        {"设置", 31}, {"收藏夹", 14},  {"通讯簿", 43},  {"备用", 21}, {"单卡", 21},   {"借贷", 21},
        {"投资", 21}, {"数据表1", 21}, {"数据表2", 20}, {"辅助", 16}};
    RecordSet tables =
        db.query("select name from sqlite_master where type='table' and name not like 'sqlite%'");
    EXPECT_EQ(tables.rowCount(), expected.size());
    for (const auto& [name, count] : expected) {
        RecordSet info = db.query("select name, type, pk from pragma_table_info(?) order by cid", {name});
        EXPECT_EQ(info.rowCount(), count) << name;
        info.moveFirst();
        EXPECT_EQ(info.readField("name").text(), "ID") << name;
        EXPECT_EQ(info.readField("pk").toInt(), 1) << name;
    }
    // Spot checks of order and types across the tables.
    struct Probe {
        const char* table;
        int position; // 0-based cid
        const char* name;
        const char* type;
    };
    const Probe probes[] = {
        {"安排", 7, "起始日期值", "INTEGER"},
        {"安排", 45, "提醒8参数", "VARCHAR(255)"},
        {"安排", 46, "数字1", "DOUBLE"},
        {"安排", 55, "其他8", "VARCHAR(255)"},
        {"记事", 10, "内容", "TEXT"},
        {"记事", 13, "其他3", "BLOB"},
        {"记账", 13, "金额", "DOUBLE"},
        {"通讯簿", 25, "像片", "BLOB"},
        {"通讯簿", 40, "其他14", "VARCHAR(255)"},
        {"通讯簿", 42, "数字2", "DOUBLE"},
        {"设置", 25, "其他9", "VARCHAR(255)"},
        {"数据表2", 19, "ttt", "VARCHAR(255)"},
        {"辅助", 11, "kkk", "TEXT"},
        {"辅助", 15, "ooo", "BLOB"},
        {"备用", 3, "ccc", "INTEGER"},
    };
    for (const auto& p : probes) {
        RecordSet info = db.query("select name, type from pragma_table_info(?) where cid=?",
                                  {std::string(p.table), std::int64_t{p.position}});
        info.moveFirst();
        EXPECT_EQ(info.readField("name").text(), p.name) << p.table << " " << p.position;
        EXPECT_EQ(info.readField("type").text(), p.type) << p.table << " " << p.position;
    }
}

TEST_F(SchemaTest, NamedIndexesExist) {
    RecordSet rs = db.query("select name, tbl_name from sqlite_master where type='index' order by name");
    std::set<std::string> names;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        names.insert(rs.readField("name").text());
    for (const char* n :
         {"设置_ID", "记事_PrimaryKey", "记事_ID", "记事_日期值", "安排_PrimaryKey", "辅助_PrimaryKey"})
        EXPECT_TRUE(names.count(n)) << n;
    EXPECT_FALSE(names.count("设置_PrimaryKey"));
    EXPECT_EQ(names.size(), schemaTables().size() + 2);
}

TEST_F(SchemaTest, NewFileHoldsOnlyTheSettingsRow) {
    RecordSet rs = db.query("select * from 设置");
    ASSERT_EQ(rs.rowCount(), 1u);
    rs.moveFirst();
    EXPECT_EQ(rs.readField("ID").toInt(), 1);
    for (const char* empty : {"小年", "天气省", "天气地区"}) {
        EXPECT_FALSE(rs.readField(empty).isNull()) << empty;
        EXPECT_EQ(rs.readField(empty).text(), "") << empty;
    }
    for (const char* null : {"密码", "其他9", "小窗口式样", "数字1"})
        EXPECT_TRUE(rs.readField(null).isNull()) << null;
    for (const auto& t : schemaTables()) {
        if (t.name != "设置") {
            EXPECT_EQ(db.query("select ID from \"" + t.name + "\"").rowCount(), 0u) << t.name;
        }
    }
}

TEST_F(SchemaTest, ScratchTableDropsALeftoverAndIsGoneAfterwards) {
    ASSERT_TRUE(db.execute("create table tmp (leftover int)"));
    const std::vector<ScratchColumn> columns = {{"姓名", false}, {"年龄", true}};
    std::vector<std::string> seen;
    const bool ok = withScratchTable(
        db, columns, {{std::string("O'Neil"), std::int64_t{30}}, {std::string("王"), nullptr}},
        [&](Database& d) {
            RecordSet rs = d.query("select 姓名 from tmp order by rowid");
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
                seen.push_back(rs.readField(1).text());
            return true;
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"O'Neil", "王"}));
    EXPECT_FALSE(db.query("select * from tmp").isOpen());
    // The target's failure is passed on, and the table is dropped all the same.
    EXPECT_FALSE(withScratchTable(db, columns, {}, [](Database&) { return false; }));
    EXPECT_FALSE(db.query("select * from tmp").isOpen());
}

} // namespace
