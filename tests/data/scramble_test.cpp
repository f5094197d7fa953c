// The scrambled header: RC4 against published vectors, the data file and its backups never
// begin with SQLite's signature (open or at rest), and the whole-file helpers only act
// on files in the other state.

#include "data/DataFile.h"
#include "data/DataKeys.h"
#include "data/ScrambleVfs.h"
#include "support/TempDir.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Rc4Transform, MatchesPublishedVectorsAndIsItsOwnInverse) {
    EXPECT_EQ(hex(rc4Transform("Plaintext", "Key")), "BBF316E8D940AF0AD3");
    EXPECT_EQ(hex(rc4Transform("pedia", "Wiki")), "1021BF0420");
    EXPECT_EQ(hex(rc4Transform("Attack at dawn", "Secret")), "45A01F645FC35B383552544B9BF5");
    EXPECT_EQ(rc4Transform(rc4Transform("任意字节\0\1", "Key"), "Key"), std::string("任意字节\0\1"));
    EXPECT_EQ(rc4Transform("", "Key"), "");
}

// The key bytes decide whether a backup restores on another installation: every installation
// must scramble the same way. The expected bytes were computed apart from the program (RC4 of
// the GBK bytes of the default key over SQLite's signature).
TEST(DataKeys, DefaultKeysScrambleEveryInstallationTheSameWay) {
    EXPECT_EQ(hex(defaultDataKeys().headerKeyBytes()), "BEA3BCACB4D4D6D0C2B7");
    EXPECT_EQ(defaultDataKeys().fieldKeyBytes(), "brm");
    EXPECT_EQ(hex(rc4Transform(std::string(kSqliteSignature), defaultDataKeys().headerKeyBytes())),
              "FE11E153A133198F94C6AC23693D4B14");
}

class ScrambleTest : public ::testing::Test {
protected:
    void SetUp() override {
        paths = HomePaths::at(dir.path());
        ASSERT_TRUE(createDataFile(paths));
    }
    bool stockSqliteOpens(const std::string& path) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        const int rc = sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        return rc == SQLITE_OK;
    }
    TempDir dir;
    HomePaths paths;
};

TEST_F(ScrambleTest, FileNeverShowsTheSignatureOpenOrAtRest) {
    EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
    EXPECT_FALSE(stockSqliteOpens(paths.dataFile));
    Database db;
    ASSERT_TRUE(openDataFile(db, paths.dataFile));
    // Enough rows for page splits and a rewritten page 1 while the file is open.
    ASSERT_TRUE(db.execute("create table bulk(x)"));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(db.execute("insert into bulk values (?)", {std::string(200, 'x')}));
    EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
    const std::string backup = dir.file("b.bbk");
    ASSERT_TRUE(backupTo(db, backup));
    EXPECT_FALSE(hasSqliteSignature(backup));
    // On disk a backup begins with the signature scrambled by the default key, as on every
    // installation (DataKeys.DefaultKeysScrambleEveryInstallationTheSameWay).
    EXPECT_EQ(hex(readAll(backup).substr(0, kSqliteSignature.size())), "FE11E153A133198F94C6AC23693D4B14");
    db.close();
    EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
    ASSERT_TRUE(openDataFile(db, paths.dataFile));
    EXPECT_EQ(db.query("select x from bulk").rowCount(), 300u);
}

TEST_F(ScrambleTest, WholeFileHelpersActOnlyOnTheOtherState) {
    const std::string key = dataKeys().headerKeyBytes();
    const std::string scrambled = readAll(paths.dataFile);
    // unscrambleHeader makes it plain, and the stock engine can read it.
    ASSERT_TRUE(unscrambleHeader(paths.dataFile, key));
    EXPECT_TRUE(hasSqliteSignature(paths.dataFile));
    EXPECT_TRUE(stockSqliteOpens(paths.dataFile));
    const std::string plain = readAll(paths.dataFile);
    EXPECT_EQ(plain.substr(kScrambledHeaderBytes), scrambled.substr(kScrambledHeaderBytes));
    // Unscrambling a plain file and scrambling a scrambled one change nothing.
    ASSERT_TRUE(unscrambleHeader(paths.dataFile, key));
    EXPECT_EQ(readAll(paths.dataFile), plain);
    ASSERT_TRUE(scrambleHeader(paths.dataFile, key));
    EXPECT_EQ(readAll(paths.dataFile), scrambled);
    ASSERT_TRUE(scrambleHeader(paths.dataFile, key));
    EXPECT_EQ(readAll(paths.dataFile), scrambled);
    EXPECT_FALSE(scrambleHeader(dir.file("missing"), key));
}

TEST_F(ScrambleTest, ShortFilesKeepTheirZeroFill) {
    // A brand-new empty file opened through the layer must read as an empty database.
    Database db;
    Database::OpenOptions create;
    create.create = true;
    ASSERT_TRUE(db.open(dir.file("new.db"), create));
    ASSERT_TRUE(db.execute("create table t(x); insert into t values (1)"));
    db.close();
    ASSERT_TRUE(db.open(dir.file("new.db")));
    EXPECT_EQ(db.query("select * from t").rowCount(), 1u);
    EXPECT_FALSE(hasSqliteSignature(dir.file("new.db")));
}

} // namespace
