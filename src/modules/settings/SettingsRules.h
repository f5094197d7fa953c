#pragma once
// The rules of the settings window 设置, group by group: what the window shows at opening,
// each 确定 button's checks in their order with their messages, its update of row ID 1 of
// 设置, and what it changes in the running program (announcement mode, login password, the
// two global hotkeys). The window reads its controls into the plain structs below, calls
// these and shows the notice; no widget is involved here.

#include "data/Database.h"
#include "data/HotkeyCodes.h"
#include "data/Settings.h"
#include "data/DesktopLaunchers.h"

#include <optional>
#include <string>

namespace bramblet::settings {

enum class NoticeIcon { Information, Warning, Question };

/// The controls a check puts the focus on or sets back.
enum class Control {
    PasswordBox1,        ///< 密码框1
    PasswordModifier,    ///< 热键组合框1
    PasswordKey,         ///< 热键组合框2
    AnnouncementModifier, ///< 语音热键组合框1
    AnnouncementKey,     ///< 语音热键组合框2
};

/// What a button tells the user.
struct Notice {
    std::string text;
    NoticeIcon icon = NoticeIcon::Information;
    std::string title; ///< empty: the program's name
    std::optional<Control> focus;
    friend bool operator==(const Notice&, const Notice&) = default;
};

inline constexpr const char* kNoticeTitle = "提示";
inline constexpr const char* kSetDone = "已设置成功！";
inline constexpr const char* kSetOk = "设置成功！";
inline constexpr const char* kSetFailed = "设置失败！";

/// Registers and releases global hotkeys for the rules (the X11 grab in the program, a fake
/// in tests).
class HotkeyRegistry {
public:
    using Failure = HotkeyFailure;
    using Registration = HotkeyRegistration;
    virtual ~HotkeyRegistry() = default;
    virtual Registration registerHotkey(int modifiers, int virtualKey, const std::string& atomName) = 0;
    virtual void unregisterHotkey(int id) = 0;
};

/// The message added after a hotkey the system would not grab (the setting is stored all
/// the same and the success message is shown first); empty for Failure::None.
std::string hotkeyFailureText(HotkeyRegistry::Failure failure, int modifiers, int virtualKey);

// ---- Opening -------------------------------------------------------------------------

/// What the window shows at opening, from row ID 1 and the login password in force.
struct SettingsView {
    bool sexagenaryByLunarMonth = false; ///< 干支单选框2, else 干支单选框1
    bool hideMarksAtStart = false;       ///< 日期板显示选择框
    bool schedulesFirst = false;         ///< 黄历与安排选择框
    int panelStyle = 0;                  ///< 0 标题式 … 5 到时间栏
    int littleNewYearIndex = 0;          ///< 0 "腊月24", 1 "腊月23"
    std::string password;                ///< both password boxes
    int passwordModifierIndex = 0;
    int passwordKeyIndex = 0;
    std::optional<int> announcementMode; ///< 0 不报时, 1 整点, 2 整点＋半点; none checked when unknown
    bool announcementHotkeyOn = false;
    int announcementModifierIndex = 0;
    int announcementKeyIndex = 0;
    friend bool operator==(const SettingsView&, const SettingsView&) = default;
};
SettingsView openingView(const SettingsRecord& record, const std::string& loginPassword);

// ---- 万年历窗口显示设置, 小年, 干支, 小窗口 ------------------------------------------------

/// 显示设置按钮: 显示标记 and 优先显示.
Notice applyDisplayOptions(Database& db, bool hideMarksAtStart, bool schedulesFirst);
/// 小年设置按钮: item 0 "腊月24" stores "24", item 1 "腊月23" stores "23". `stored` tells the
/// caller to refresh the calendar window.
struct LittleNewYearResult {
    Notice notice;
    bool stored = false;
};
LittleNewYearResult applyLittleNewYear(Database& db, int itemIndex);
/// 干支单选框1/2 clicked: nothing when 显示提示区 already has that mode; otherwise the
/// update, and on success the caller switches the calendar engine's mode at once.
struct SexagenaryResult {
    std::optional<Notice> notice; ///< none: nothing changed
    bool changed = false;
};
SexagenaryResult applySexagenaryMode(Database& db, bool byLunarYearMonth);
/// 小窗口设置按钮 with the checked style 0-5.
Notice applyPanelStyle(Database& db, int style);

// ---- 语音报时设置 ------------------------------------------------------------------------

struct AnnouncementChoice {
    std::optional<int> mode; ///< the checked radio button: 0 不报时, 1 整点, 2 整点＋半点
    bool hotkeyOn = false;   ///< 语音热键选择框
    int modifierIndex = 0;
    int keyIndex = 0;
};
struct ButtonResult {
    Notice notice;
    std::optional<Notice> hotkeyNotice; ///< the hotkey could not be grabbed (after `notice`)
    bool resetModifier = false;         ///< set the modifier combo back to item 0
    bool resetKey = false;              ///< set the key combo back to item 0
    bool stored = false;                ///< row 1 was updated
};
/// 语音设置按钮. On success the announcement mode in `state` takes the new mode and the
/// announcement hotkey is registered anew (or released).
ButtonResult applyAnnouncement(Database& db, SettingsState& state, HotkeyRegistry& hotkeys,
                               const AnnouncementChoice& choice);

// ---- 密码及热键设置 ----------------------------------------------------------------------

struct PasswordChoice {
    std::string password1; ///< 密码框1
    std::string password2; ///< 密码框2
    int modifierIndex = 0;
    int keyIndex = 0;
};
/// 密码热键按钮, first part: the checks. `askToRemove` means both boxes are empty while a
/// password is set: the window asks "你真的要取消密码保护及热键吗？" and on Yes calls
/// removeLoginPassword. Otherwise `refusal` is the message of the first failed check, or
/// empty when changePassword may proceed.
struct PasswordCheck {
    bool askToRemove = false;
    std::optional<Notice> refusal;
};
PasswordCheck checkPasswordChange(Database& db, const SettingsState& state, const PasswordChoice& choice);

inline constexpr const char* kRemovePasswordQuestion = "你真的要取消密码保护及热键吗？";
inline constexpr const char* kRemovePasswordTitle = "删除";

/// Clears 密码, 密码功能键 and 密码主热键, releases the password hotkey and forgets the
/// login password. On success the window sets both combos to item 0 and hides the padlock.
ButtonResult removeLoginPassword(Database& db, SettingsState& state, HotkeyRegistry& hotkeys);
/// Stores the enciphered password and its hotkey (after checkPasswordChange passed), makes
/// it the login password and grabs the new hotkey. The panel stays unlocked; on success the
/// window shows the open padlock.
ButtonResult changePassword(Database& db, SettingsState& state, HotkeyRegistry& hotkeys,
                            const PasswordChoice& choice);

// ---- 启动设置 ----------------------------------------------------------------------------

/// Autostart at opening: the entry check (an entry naming this executable without "/s" is
/// completed) and the search for a startup shortcut to it; when both are there the shortcut
/// goes, since the program would start twice. Whether autostart is on.
bool openingAutostart(const desktop::XdgPlaces& places, const std::string& executable);

struct AutostartResult {
    std::optional<Notice> notice; ///< none when the box agreed with the state
    bool boxChecked = false;      ///< 开机选择框 afterwards
    bool on = false;              ///< the state afterwards
};
/// 开机设置按钮 with the box as the user left it and the state noted at opening. Switching
/// on writes the autostart entry, else the startup shortcut; switching off removes the entry
/// and every startup shortcut to this executable.
AutostartResult applyAutostart(const desktop::XdgPlaces& places, const std::string& executable,
                               const std::string& icon, bool boxChecked, bool on);

/// The refusal of a modifier/key pair by combo index that the hotkeys cannot use, if any.
std::optional<Notice> invalidCombination(int modifierIndex, int keyIndex);

} // namespace bramblet::settings
