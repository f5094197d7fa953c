// The settings window's rules on a real data file: what it shows at opening, every group's
// checks in their order with their messages, the update of row ID 1, and what a button
// changes in the running program (announcement mode, login password, global hotkeys).

#include "data/PasswordCipher.h"
#include "modules/settings/SettingsRules.h"
#include "support/DataFixtures.h"
#include "FakeHotkeys.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace bramblet;
using namespace bramblet::settings;
using bramblet::test::FakeHotkeys;
using bramblet::test::TempDir;

namespace {

// Key-list indexes: "0"-"9" are 1-10, "a"-"z" 11-36, F1-F12 37-48, 小键盘0-9 49-58.
constexpr int kKeyK = 21;
// The values follow the key-list indexes above: 'a' is 11, so 'k' is 21 and 'l' is 22.
constexpr int kKeyL = 22;
constexpr int kKeyF12 = 48;
constexpr int kKeyF11 = 47;
// Adding n to kKeyNumpad0 gives 小键盘n, for n from 0 to 9.
constexpr int kKeyNumpad0 = 49;
// Modifier-list indexes.
constexpr int kAlt = 1;
// These are list positions, not stored values. The stored flags are Alt 1, Ctrl 2, Shift 4,
// Alt+Ctrl 3, Alt+Shift 5 and Ctrl+Shift 6. So kAltCtrl, index 4, is stored as "3".
constexpr int kCtrl = 2;
constexpr int kShift = 3;
constexpr int kAltCtrl = 4;
constexpr int kAltShift = 5;
constexpr int kCtrlShift = 6;

// Each test opens a new data file in its own temporary home. The in-memory state and the fake
// hotkey registry also start empty, so grabs and state seen in a test are only its own.
class SettingsRulesTest : public ::testing::Test {
protected:
    // A failed open stops the test before any rule runs.
    void SetUp() override { ASSERT_TRUE(test::openNewDataFile(home.path(), db)); }

    // Reads the row again on every call, so checks see what is stored at that moment.
    SettingsRecord row() { return *SettingsRecord::read(db); }
    // Returns the column's text as stored, with "" for an empty column.
    std::string stored(const char* column) { return row().raw(column); }
    // A write of row 1 that the data file refuses from now on.
    void refuseUpdates() {
        // The trigger aborts every update of table 设置. From then on, each apply goes down its
        // failure path.
        ASSERT_TRUE(db.execute("create trigger refuse before update on 设置 begin select raise(abort, 'no'); end"));
    }

    TempDir home;
    Database db;
    SettingsState state;
    FakeHotkeys hotkeys;
};

TEST_F(SettingsRulesTest, OpeningShowsTheStoredValuesAndTheDefaultsOfEmptyColumns) {
    SettingsView fresh;
    // An empty 报时方式 shows as mode 0. Every other field keeps its default.
    fresh.announcementMode = 0; // 报时方式 empty: 不报时
    EXPECT_EQ(openingView(row(), ""), fresh) << "a new file: every default";

    // Only the listed columns are written. The odd-value write later relies on the others keeping
    // their values.
    ASSERT_TRUE(SettingsRecord::write(db, {{"显示提示区", "1"}, {"显示标记", "1"}, {"优先显示", "1"},
                                           {"小窗口式样", "4"}, {"小年", "23"}, {"密码功能键", "3"},
                                           {"密码主热键", "75"}, {"报时方式", "2"}, {"即时报时", "1"},
                                           {"报时功能键", "6"}, {"报时主热键", "101"}}));
    SettingsView expected;
    expected.sexagenaryByLunarMonth = expected.hideMarksAtStart = expected.schedulesFirst = true;
    expected.panelStyle = 4;
    // 小年 23 is item 1 of its list.
    expected.littleNewYearIndex = 1;
    // The password shown comes from the second argument of openingView, not from the row.
    expected.password = "秘密";
    expected.passwordModifierIndex = kAltCtrl;
    // 密码功能键 3 maps back to the Alt+Ctrl item, and 密码主热键 75 ('K') to the k item.
    expected.passwordKeyIndex = kKeyK;
    expected.announcementMode = 2;
    expected.announcementHotkeyOn = true;
    expected.announcementModifierIndex = kCtrlShift;
    // 报时主热键 101 is virtual key 96+5, so it maps to 小键盘5.
    expected.announcementKeyIndex = kKeyNumpad0 + 5;
    EXPECT_EQ(openingView(row(), "秘密"), expected);

    // Values no item has: item 0; an unknown mode checks no radio button; no password, no
    // password hotkey shown; a style outside 1-5 is 标题式.
    ASSERT_TRUE(SettingsRecord::write(db, {{"小窗口式样", "9"}, {"报时方式", "7"}, {"报时功能键", "8"},
                                           {"报时主热键", "200"}, {"小年", "22"}}));
    // The mapping falls back item by item. 小窗口式样 9 gives 0, 小年 22 gives item 0, 报时方式 7 gives no
    // mode, modifier 8 and key 200 give item 0.
    const SettingsView odd = openingView(row(), "");
    EXPECT_EQ(odd.panelStyle, 0);
    EXPECT_EQ(odd.littleNewYearIndex, 0);
    EXPECT_FALSE(odd.announcementMode.has_value());
    // 即时报时 was not rewritten, so it keeps "1" from the earlier write.
    EXPECT_TRUE(odd.announcementHotkeyOn);
    EXPECT_EQ(odd.announcementModifierIndex, 0);
    EXPECT_EQ(odd.announcementKeyIndex, 0);
    EXPECT_EQ(odd.password, "");
    // The key is still stored as 75, but with no password passed no password hotkey is shown.
    EXPECT_EQ(odd.passwordKeyIndex, 0);
}

TEST_F(SettingsRulesTest, CalendarAndPanelGroupsUpdateTheirColumns) {
    // The two flags are stored as "1" and "0", and success shows an information notice titled 提示.
    EXPECT_EQ(applyDisplayOptions(db, true, false), (Notice{"已设置成功！", NoticeIcon::Information, "提示"}));
    EXPECT_EQ(stored("显示标记"), "1");
    EXPECT_EQ(stored("优先显示"), "0");

    // Item 1 stores 小年 23 and item 0 stores 24.
    const auto little = applyLittleNewYear(db, 1);
    EXPECT_TRUE(little.stored);
    EXPECT_EQ(little.notice.text, "设置成功！");
    EXPECT_EQ(stored("小年"), "23");
    applyLittleNewYear(db, 0);
    EXPECT_EQ(stored("小年"), "24");

    ASSERT_TRUE(SettingsRecord::write(db, {{"小窗口左边", "5"}, {"小窗口顶边", "6"}}));
    // Choosing a panel style empties the stored panel position columns.
    EXPECT_EQ(applyPanelStyle(db, 3).text, "已设置成功！");
    EXPECT_EQ(stored("小窗口式样"), "3");
    EXPECT_EQ(stored("小窗口左边"), "");
    EXPECT_EQ(stored("小窗口顶边"), "");
    // Style 5 adds a warning that explains where to find the calendar, with the success text moved
    // into the title.
    const Notice toClock = applyPanelStyle(db, 5);
    EXPECT_EQ(toClock.icon, NoticeIcon::Warning);
    EXPECT_EQ(toClock.title, "已设置成功！请注意：");
    EXPECT_EQ(toClock.text, "万年历最小化或关闭后请将鼠标指向任务栏时间区查看。\n\n单击任务栏时间区返回万年历主界面。");
    EXPECT_EQ(stored("小窗口式样"), "5");
}

TEST_F(SettingsRulesTest, SexagenaryModeChangesOnlyWhenItDiffers) {
    // When the mode already matches, nothing is written and no notice is given.
    EXPECT_FALSE(applySexagenaryMode(db, false).notice) << "already by solar terms";
    const auto lunar = applySexagenaryMode(db, true);
    EXPECT_TRUE(lunar.changed);
    EXPECT_EQ(lunar.notice->text, "设置成功！");
    // The lunar-month mode is stored as "1" and the solar-term mode as an empty column.
    EXPECT_EQ(stored("显示提示区"), "1");
    EXPECT_FALSE(applySexagenaryMode(db, true).changed);
    EXPECT_TRUE(applySexagenaryMode(db, false).changed);
    EXPECT_EQ(stored("显示提示区"), "");
}

// With updates refused, every button reports 设置失败！.
TEST_F(SettingsRulesTest, AFailedUpdateSaysSoAndChangesNothingInMemory) {
    state.announcementMode = "1";
    refuseUpdates();
    EXPECT_EQ(applyDisplayOptions(db, true, true).text, "设置失败！");
    EXPECT_FALSE(applyLittleNewYear(db, 1).stored);
    EXPECT_EQ(applySexagenaryMode(db, true).notice->text, "设置失败！");
    EXPECT_EQ(applyPanelStyle(db, 2).text, "设置失败！");
    EXPECT_EQ(applyAnnouncement(db, state, hotkeys, {2, true, kAltCtrl, kKeyK}).notice.text, "设置失败！");
    // The in-memory mode keeps its old value.
    EXPECT_EQ(state.announcementMode, "1");
    EXPECT_EQ(changePassword(db, state, hotkeys, {"pw", "pw", kAltCtrl, kKeyL}).notice.text, "设置失败！");
    EXPECT_EQ(state.loginPassword, "");
    // No hotkey is grabbed when the row could not be written.
    EXPECT_TRUE(hotkeys.grabs.empty());
}

TEST_F(SettingsRulesTest, AnnouncementChecksRunInOrderAndLeaveTheRowAlone) {
    // A password with Alt+Ctrl+K is stored first, which makes one grab. Choosing that same pair
    // for the announcement is then refused as invalid.
    ASSERT_TRUE(changePassword(db, state, hotkeys, {"pw", "pw", kAltCtrl, kKeyK}).stored);
    state.announcementMode = "0";
    struct Case {
        AnnouncementChoice choice;
        const char* message;
        bool resetModifier;
        bool resetKey;
    };
    // The cases run in check order: missing mode, missing modifier or key, a clash with the
    // password hotkey (only the key list resets), then the refused pairs (both lists reset).
    const Case cases[] = {
        {{std::nullopt, true, 0, 0}, "请选择一个报时方式！", false, false},
        {{1, true, 0, kKeyK}, "请选择热键！", false, false},
        {{1, true, kAlt, 0}, "请选择热键！", false, false},
        {{1, true, kAltCtrl, kKeyK}, "对不起，该热键目前无效，请重新设置！", false, true},
        {{1, true, kShift, kKeyF12}, "热键Shift与F12键、与小键盘0～9键组合目前无效，请选择其他设置！", true, true},
        {{1, true, kShift, kKeyNumpad0 + 9}, "热键Shift与F12键、与小键盘0～9键组合目前无效，请选择其他设置！", true, true},
        {{1, true, kAltShift, kKeyNumpad0}, "热键Alt+Shift与小键盘0～9键组合目前无效，请选择其他设置！", true, true},
        {{1, true, kCtrlShift, kKeyNumpad0 + 3}, "热键Ctrl+Shift与小键盘0～9键组合目前无效，请选择其他设置！", true, true},
    };
    for (const Case& c : cases) {
        const ButtonResult result = applyAnnouncement(db, state, hotkeys, c.choice);
        EXPECT_EQ(result.notice.text, c.message);
        EXPECT_EQ(result.notice.icon, NoticeIcon::Warning) << c.message;
        EXPECT_EQ(result.resetModifier, c.resetModifier) << c.message;
        EXPECT_EQ(result.resetKey, c.resetKey) << c.message;
        EXPECT_FALSE(result.stored);
        // A refused button writes nothing, so 报时方式 stays empty.
        EXPECT_EQ(stored("报时方式"), "");
        EXPECT_EQ(state.announcementMode, "0") << "a refused button leaves the mode in force";
    }
    // The refusals grab nothing, so the password's grab is the only one left.
    EXPECT_EQ(hotkeys.grabs.size(), 1u) << "only the password hotkey";
}

TEST_F(SettingsRulesTest, AnnouncementStoresTheModeAndGrabsItsHotkeyAnew) {
    // Shift + F11 and Ctrl + F12 are accepted: only the pairs of the table are refused.
    for (const auto& [modifier, key, modifierValue, keyValue] :
         {std::tuple{kShift, kKeyF11, "4", "122"}, std::tuple{kCtrl, kKeyF12, "2", "123"}}) {
        // Shift+F11 is stored as "4" and "122", and Ctrl+F12 as "2" and "123".
        const ButtonResult result = applyAnnouncement(db, state, hotkeys, {2, true, modifier, key});
        EXPECT_EQ(result.notice, (Notice{"语音报时设置成功！", NoticeIcon::Information, ""}));
        EXPECT_FALSE(result.hotkeyNotice);
        EXPECT_EQ(stored("报时方式"), "2");
        EXPECT_EQ(stored("即时报时"), "1");
        EXPECT_EQ(stored("报时功能键"), modifierValue);
        EXPECT_EQ(stored("报时主热键"), keyValue);
        // The second pass releases the first pass's grab before grabbing again, so only one grab
        // remains.
        ASSERT_EQ(hotkeys.grabs.size(), 1u) << "the old grab is released";
        EXPECT_EQ(hotkeys.grabs.begin()->first, state.announcementHotkeyId);
        // The announcement grab is registered under the atom 语音热键号.
        EXPECT_EQ(hotkeys.grabs.begin()->second.atom, "语音热键号");
    }
    EXPECT_EQ(state.announcementMode, "2");

    // Switching the hotkey off still stores the mode. It empties the three hotkey columns,
    // releases the grab and zeroes the id.
    const ButtonResult off = applyAnnouncement(db, state, hotkeys, {1, false, kCtrl, kKeyF12});
    EXPECT_TRUE(off.stored);
    EXPECT_EQ(state.announcementMode, "1");
    EXPECT_EQ(state.announcementHotkeyId, 0);
    EXPECT_TRUE(hotkeys.grabs.empty());
    for (const char* column : {"即时报时", "报时功能键", "报时主热键"})
        EXPECT_EQ(stored(column), "") << column;
    EXPECT_EQ(stored("报时方式"), "1");
    // Mode 0 is stored as "0", not as an empty column.
    applyAnnouncement(db, state, hotkeys, {0, false, 0, 0});
    EXPECT_EQ(stored("报时方式"), "0");
}

TEST_F(SettingsRulesTest, AHotkeyTheSystemRefusesIsStoredAndExplained) {
    // The fake registry now refuses every grab as taken.
    hotkeys.failure = HotkeyRegistry::Failure::Taken;
    const ButtonResult taken = applyAnnouncement(db, state, hotkeys, {1, true, kAltCtrl, kKeyK});
    // The settings are stored anyway, the id stays 0, and a second notice names the hotkey in
    // keyboard order, Ctrl before Alt.
    EXPECT_TRUE(taken.stored);
    EXPECT_EQ(taken.notice.text, "语音报时设置成功！");
    ASSERT_TRUE(taken.hotkeyNotice);
    EXPECT_EQ(taken.hotkeyNotice->text, "设置已保存，但热键 Ctrl+Alt+K 已被其他程序占用，现在不能使用。请换一个热键再设置。");
    EXPECT_EQ(state.announcementHotkeyId, 0);

    // Unavailable gives the message for sessions without X11 global hotkeys. The password button
    // behaves the same way.
    hotkeys.failure = HotkeyRegistry::Failure::Unavailable;
    const ButtonResult wayland = changePassword(db, state, hotkeys, {"pw", "pw", kShift, kKeyF11});
    EXPECT_TRUE(wayland.stored);
    EXPECT_EQ(wayland.hotkeyNotice->text,
              "设置已保存，但热键 Shift+F11 现在不能使用：全局热键需要 X11 桌面（Wayland 会话请通过 XWayland 运行 Bramblet）。");
}

TEST_F(SettingsRulesTest, PasswordChecksRunInOrder) {
    struct Case {
        PasswordChoice choice;
        const char* message;
        const char* title;
        std::optional<Control> focus;
    };
    // The announcement hotkey is set to Alt+Ctrl+L first, so the password's clash case has
    // something to clash with.
    ASSERT_TRUE(applyAnnouncement(db, state, hotkeys, {1, true, kAltCtrl, kKeyL}).stored);
    // The cases run in check order. Two empty boxes with a hotkey say no password is set.
    // Differing boxes, even when only the first is empty, say the passwords differ and move focus
    // to the first box. Then come a missing hotkey, a clash with the announcement hotkey and a
    // refused pair.
    const Case cases[] = {
        {{"", "", kAltCtrl, kKeyK}, "你没有设置密码！", "", std::nullopt},
        {{"abc", "abd", 0, 0}, "对不起，你两次所输入的密码不相同，请重新输入！", "密码不相同", Control::PasswordBox1},
        {{"", "abc", kAltCtrl, kKeyK}, "对不起，你两次所输入的密码不相同，请重新输入！", "密码不相同", Control::PasswordBox1},
        {{"abc", "abc", 0, kKeyK}, "请设置热键！", "", std::nullopt},
        {{"abc", "abc", kAltCtrl, 0}, "请设置热键！", "", std::nullopt},
        {{"abc", "abc", kAltCtrl, kKeyL}, "你设置的热键与语音报时的相同，请重新设置！", "", std::nullopt},
        {{"abc", "abc", kShift, kKeyF12}, "热键Shift与F12键、与小键盘0～9键组合目前无效，请选择其他设置！", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const PasswordCheck check = checkPasswordChange(db, state, c.choice);
        // None of these cases asks to remove the password, since that only happens when both boxes
        // are empty.
        EXPECT_FALSE(check.askToRemove);
        ASSERT_TRUE(check.refusal) << c.message;
        EXPECT_EQ(check.refusal->text, c.message);
        EXPECT_EQ(check.refusal->title, c.title);
        EXPECT_EQ(check.refusal->focus, c.focus) << c.message;
    }
    // Alt+Ctrl+K differs from the announcement hotkey, so the change is accepted.
    EXPECT_FALSE(checkPasswordChange(db, state, {"abc", "abc", kAltCtrl, kKeyK}).refusal);

    // Once the announcement hotkey is switched off its keys are free for the password.
    ASSERT_TRUE(applyAnnouncement(db, state, hotkeys, {1, false, 0, 0}).stored);
    EXPECT_FALSE(checkPasswordChange(db, state, {"abc", "abc", kAltCtrl, kKeyL}).refusal);
}

TEST_F(SettingsRulesTest, PasswordIsStoredEncipheredWithItsHotkeyAndCanBeRemoved) {
    // The password has a blank, an apostrophe and non-ASCII text, to check that the cipher and the
    // write keep it intact.
    const PasswordChoice choice{"开门 O'Neil", "开门 O'Neil", kAltCtrl, kKeyK};
    ASSERT_FALSE(checkPasswordChange(db, state, choice).refusal);
    const ButtonResult set = changePassword(db, state, hotkeys, choice);
    EXPECT_EQ(set.notice, (Notice{"你已成功更改了密码及热键，请记住新密码及热键！", NoticeIcon::Information,
                                  "密码及热键更改成功"}));
    // The column holds the enciphered text, and deciphering it gives the password back.
    EXPECT_EQ(stored("密码"), encipherPasswordField("开门 O'Neil"));
    EXPECT_EQ(decipherPasswordField(stored("密码")), "开门 O'Neil");
    EXPECT_EQ(stored("密码功能键"), "3");
    // The hotkey is stored as its flag and virtual-key values, 3 and 75, not as list indexes. The
    // grab uses those same values.
    EXPECT_EQ(stored("密码主热键"), "75");
    EXPECT_EQ(state.loginPassword, "开门 O'Neil");
    // Changing the password also leaves the program unlocked with the new password in memory.
    EXPECT_EQ(state.lockState, LockState::Unlocked);
    EXPECT_EQ(hotkeys.grabs.at(state.passwordHotkeyId), (FakeHotkeys::Grab{3, 75, "密码热键号"}));

    // The announcement button pressed second is refused for the same keys.
    EXPECT_EQ(applyAnnouncement(db, state, hotkeys, {1, true, kAltCtrl, kKeyK}).notice.text,
              "对不起，该热键目前无效，请重新设置！");

    // Emptying both boxes asks first; removing clears the columns and the grab.
    const PasswordCheck ask = checkPasswordChange(db, state, {"", "", kAltCtrl, kKeyK});
    EXPECT_TRUE(ask.askToRemove);
    EXPECT_FALSE(ask.refusal);
    EXPECT_EQ(stored("密码"), encipherPasswordField("开门 O'Neil")) << "nothing before the answer";
    // removeLoginPassword does the removal. It empties the password and hotkey columns, releases
    // the grab and resets both hotkey lists, with no notice text.
    const ButtonResult removed = removeLoginPassword(db, state, hotkeys);
    EXPECT_TRUE(removed.stored);
    EXPECT_TRUE(removed.resetModifier && removed.resetKey);
    EXPECT_EQ(removed.notice.text, "");
    for (const char* column : {"密码", "密码功能键", "密码主热键"})
        EXPECT_EQ(stored(column), "") << column;
    EXPECT_EQ(state.loginPassword, "");
    EXPECT_EQ(state.passwordHotkeyId, 0);
    EXPECT_TRUE(hotkeys.grabs.empty());
}

} // namespace
