// The password-field cipher and loadSettings: version stamp, panel placement, style,
// hotkeys, login password and lock state, and the calendar-mark lists.

#include "data/DataFile.h"
#include "data/PasswordCipher.h"
#include "data/Settings.h"
#include "data/TextCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

TEST(LeadingNumber, ReadsTheNumberATextStartsWith) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1.6", 1.6}, {"  12abc", 12}, {"", 0},        {"abc", 0}, {"-3.5", -3.5}, {"+7", 7},
        {".5", 0.5},  {"1e3", 1000},   {"2E-1x", 0.2}, {"5e", 5},  {"1.6.1", 1.6}, {"-", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(text), value) << text;
    EXPECT_EQ(leadingInteger("-7.9"), -7);
    EXPECT_EQ(leadingInteger("1e400"), 0); // out of range reads as nothing
}

TEST(GbkCodec, RoundTripsAndCountsTwoBytesPerCharacter) {
    EXPECT_EQ(utf8ToGbk("中文").size(), 4u);
    EXPECT_EQ(utf8ToGbk("abc"), "abc");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("万年历 O'Neil")), "万年历 O'Neil");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("😀")), "😀");    // outside GBK, kept through GB18030
    EXPECT_EQ(gbkToUtf8("\xD6"), "\xEF\xBF\xBD"); // a lone lead byte
}

TEST(GbkCodec, ImportedFilesAreReadAsUtf8OrGbk) {
    const std::string gbk = utf8ToGbk("记事内容");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xEF\xBB\xBF记事", "记事"},                // UTF-8 with its byte-order mark
        {"记事内容", "记事内容"},                    // valid UTF-8
        {gbk, "记事内容"},                           // GBK, as our exports write
        {"plain ascii", "plain ascii"},              // both: taken as it is
        {"\xC0\xAF", gbkToUtf8("\xC0\xAF")},         // an overlong form is not UTF-8
        {"\xED\xA0\x80", gbkToUtf8("\xED\xA0\x80")}, // nor is a surrogate
        {"\xE4\xB8", gbkToUtf8("\xE4\xB8")},         // nor a truncated sequence
        {"\xEF\xBB\xBF\xFF", "\xEF\xBF\xBD"},        // marked UTF-8 with a bad byte: replaced
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(textFromImportedFile(bytes), text) << bytes;
    EXPECT_TRUE(isValidUtf8("😀 ü 中"));
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
}

TEST(GbkCodec, OrdersTextsByTheirGbkBytes) {
    // 阿 is B0A2 in GBK and 中 D6D0, the reverse of their Unicode order.
    EXPECT_TRUE(gbkLess("阿", "中"));
    EXPECT_FALSE(gbkLess("中", "阿"));
    EXPECT_TRUE(gbkLess("B", "a")); // case-sensitive, byte by byte
    EXPECT_TRUE(gbkLess("中", "中文"));
}

TEST(PasswordCipher, StoredFormatAndRoundTrip) {
    // RC4 with key "Key" over "Plaintext" is BB F3 16 E8 D9 40 AF 0A D3 (published vector).
    EXPECT_EQ(encipherPasswordField("Plaintext", "Key"), "187?243?22?232?217?64?175?10?211?");
    EXPECT_EQ(decipherPasswordField("187?243?22?232?217?64?175?10?211?", "Key"), "Plaintext");
    EXPECT_EQ(encipherPasswordField("", "Key"), "");
    EXPECT_EQ(decipherPasswordField("", "Key"), "");
    for (const std::string plain : {"abc", "密码123", "O'Neil?", "混合 text 😀"})
        EXPECT_EQ(decipherPasswordField(encipherPasswordField(plain)), plain) << plain;
    // Chinese text is enciphered as its GBK bytes: two bytes (values) per character.
    const std::string stored = encipherPasswordField("中文", "Key");
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '?'), 4);
    // Deciphering stops at the first zero byte; a missing final "?" still reads.
    const std::string zeroThird = encipherPasswordField(std::string("ab\0cd", 5), "Key");
    EXPECT_EQ(decipherPasswordField(zeroThird, "Key"), "ab");
    EXPECT_EQ(decipherPasswordField("187?243?22", "Key"), "Pla");
}

class RecordingHost : public SettingsHost {
public:
    std::pair<int, int> screenSize() const override { return {1280, 800}; }
    void placePanel(int left, int top) override { placed = {left, top}; }
    int registerHotkey(int modifiers, int key, const std::string& atom) override {
        hotkeys.push_back({modifiers, key, atom});
        return failHotkeys ? 0 : 0xC000 + static_cast<int>(hotkeys.size());
    }
    void showPadlock() override { padlock = true; }

    struct Hotkey {
        int modifiers;
        int key;
        std::string atom;
    };
    std::optional<std::pair<int, int>> placed;
    std::vector<Hotkey> hotkeys;
    bool padlock = false;
    bool failHotkeys = false;
};

class LoadSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        paths = HomePaths::at(dir.path());
        ASSERT_TRUE(createDataFile(paths));
        ASSERT_TRUE(openDataFile(db, paths.dataFile));
    }
    void set(const std::string& column, const std::string& value) {
        ASSERT_TRUE(SettingsRecord::write(db, {{column, value}}));
    }
    std::string stored(const std::string& column) { return SettingsRecord::read(db)->raw(column); }
    TempDir dir;
    HomePaths paths;
    Database db;
    RecordingHost host;
    SettingsState state;
};

TEST_F(LoadSettingsTest, NewFileStartsAtTheRightEdgeUnlockedWithoutHotkeys) {
    EXPECT_EQ(stored("其他9"), "");
    EXPECT_EQ(loadSettings(db, host, state).outcome, LoadSettingsOutcome::Loaded);
    EXPECT_EQ(stored("其他9"), "1.6");
    ASSERT_TRUE(host.placed);
    EXPECT_EQ(*host.placed, std::make_pair(1280 - 210 - 30, (800 - 685) / 2));
    EXPECT_EQ(state.panelStyle, 0);
    EXPECT_TRUE(host.hotkeys.empty());
    EXPECT_EQ(state.lockState, LockState::Unlocked);
    EXPECT_FALSE(host.padlock);
    EXPECT_EQ(SettingsRecord::read(db)->value("小年"), "24");
}

TEST_F(LoadSettingsTest, VersionStamp) {
    set("其他9", "1.7");
    const auto newer = loadSettings(db, host, state);
    EXPECT_EQ(newer.outcome, LoadSettingsOutcome::NewerDatabase);
    EXPECT_EQ(newer.storedVersion, "1.7");
    EXPECT_FALSE(host.placed); // nothing else is loaded
    set("其他9", "1.5");
    EXPECT_EQ(loadSettings(db, host, state).outcome, LoadSettingsOutcome::Loaded);
    EXPECT_EQ(stored("其他9"), "1.6");
    set("其他9", "1.60000001"); // within the tolerance: this version
    EXPECT_EQ(loadSettings(db, host, state).outcome, LoadSettingsOutcome::Loaded);
    EXPECT_EQ(stored("其他9"), "1.60000001");
}

TEST_F(LoadSettingsTest, StoredPositionAndStyleMapping) {
    set("其他5", "12");
    set("其他6", "-40");
    const std::vector<std::pair<std::string, int>> styles = {{"1", 1}, {"2", 2}, {"0", 0},
                                                             {"4", 0}, {"", 0},  {"x", 0}};
    for (const auto& [text, style] : styles) {
        set("小窗口式样", text);
        loadSettings(db, host, state);
        EXPECT_EQ(state.panelStyle, style) << text;
    }
    EXPECT_EQ(*host.placed, std::make_pair(12, -40));
}

TEST_F(LoadSettingsTest, PasswordLocksAndRegistersBothHotkeys) {
    set("密码", encipherPasswordField("秘密"));
    set("密码功能键", "3");
    set("密码主热键", "75");
    set("即时报时", "1");
    set("报时功能键", "6");
    set("报时主热键", "84");
    set("报时方式", "2");
    loadSettings(db, host, state);
    EXPECT_EQ(state.loginPassword, "秘密");
    EXPECT_EQ(state.lockState, LockState::Locked);
    EXPECT_TRUE(host.padlock);
    EXPECT_EQ(state.announcementMode, "2");
    ASSERT_EQ(host.hotkeys.size(), 2u);
    EXPECT_EQ(host.hotkeys[0].atom, kAnnouncementHotkeyAtom);
    EXPECT_EQ(host.hotkeys[0].modifiers, 6);
    EXPECT_EQ(host.hotkeys[0].key, 84);
    EXPECT_EQ(host.hotkeys[1].atom, kPasswordHotkeyAtom);
    EXPECT_EQ(host.hotkeys[1].key, 75);
    EXPECT_EQ(state.announcementHotkeyId, 0xC001);
    EXPECT_EQ(state.passwordHotkeyId, 0xC002);
    // A failed registration leaves the hotkey unset, silently.
    host.failHotkeys = true;
    SettingsState again;
    loadSettings(db, host, again);
    EXPECT_EQ(again.announcementHotkeyId, 0);
    EXPECT_EQ(again.passwordHotkeyId, 0);
    // "0" switches the announcement hotkey off.
    set("即时报时", "0");
    host.hotkeys.clear();
    loadSettings(db, host, again);
    EXPECT_EQ(host.hotkeys.size(), 1u);
}

TEST_F(LoadSettingsTest, MarkListsFollowTheTablesInIdOrder) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.execute("insert into 记事(日期值,标题) values ('740000','同一天')"));
    ASSERT_TRUE(db.execute("insert into 记事(日期值) values ('740005')"));
    ASSERT_TRUE(db.execute("insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) "
                           "values ('1','5','','1990','726000','O''Neil 生日')"));
    ASSERT_TRUE(db.execute("insert into 安排(方式,类别,参数1,参数2,参数3,起始日期值,终止日期值,内容) "
                           "values ('2','1','3','x','','739000','739100','开会')"));
    loadSettings(db, host, state);
    EXPECT_EQ(state.marks.noteDays, (std::vector<std::int64_t>{740000, 740000, 740000, 740005}));
    ASSERT_EQ(state.marks.anniversaries.size(), 1u);
    const auto& a = state.marks.anniversaries[0];
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.param1, 5);
    EXPECT_EQ(a.param2, 0);
    EXPECT_EQ(a.startYear, "1990");
    EXPECT_EQ(a.startDay, 726000);
    EXPECT_EQ(a.name, "O'Neil 生日");
    ASSERT_EQ(state.marks.schedules.size(), 1u);
    const auto& s = state.marks.schedules[0];
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.param1, 3);
    EXPECT_EQ(s.param2, 0);
    EXPECT_EQ(s.endDay, 739100);
    EXPECT_EQ(s.text, "开会");
}

TEST_F(LoadSettingsTest, WritesOnlyKnownColumnsWithBoundValues) {
    EXPECT_TRUE(SettingsRecord::write(db, {{"其他1", "北京'; drop table 设置; --"}, {"其他2", "x"}}));
    EXPECT_EQ(stored("其他1"), "北京'; drop table 设置; --");
    EXPECT_FALSE(SettingsRecord::write(db, {{"ID=2, 其他1", "y"}}));
    EXPECT_FALSE(SettingsRecord::write(db, {{"没有", "y"}}));
}

} // namespace
