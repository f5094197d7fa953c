#pragma once
// The settings record (row ID 1 of 设置) and loadSettings. Every column is described once
// in kSettingsFields (column, meaning, the value an empty column stands for); readers take
// values through SettingsRecord so no default is repeated at call sites.
//
// loadSettings reaches the panel and the global hotkeys through SettingsHost, which the
// application implements; this layer stays free of any window toolkit.

#include "calendar/CalendarMarks.h"
#include "data/Database.h"
#include "data/Version.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramblet {

struct SettingsField {
    std::string_view column;
    std::string_view meaning;
    std::string_view whenEmpty; ///< the value an empty (NULL or "") column stands for
};

// clang-format off
inline constexpr SettingsField kSettingsFields[] = {
    {"密码",       "登录密码（密码字段密文）；空 = 无密码",                         ""},
    {"密码功能键", "密码热键的修饰键值（十进制）",                                   ""},
    {"密码主热键", "密码热键的虚拟键码（十进制）",                                   ""},
    {"显示提示区", "干支：\"1\" 按农历年月，空 = 按节气",                             ""},
    {"显示标记",   "\"1\" = 启动时不在日历板上显示记事和日程标记",                    "0"},
    {"优先显示",   "\"1\" = 万年历启动时先显示日程与记事",                            "0"},
    {"小窗口式样", "显示式样 \"0\"…\"5\"；面板取 \"1\"、\"2\"，其余为 0",             "0"},
    {"小窗口左边", "写小窗口式样时清空，别无他用",                                   ""},
    {"小窗口顶边", "写小窗口式样时清空，别无他用",                                   ""},
    {"报时方式",   "\"1\" 整点，\"2\" 整点和半点，\"0\"/空 不报时",                    "0"},
    {"即时报时",   "\"1\" = 报时热键开启",                                            "0"},
    {"报时功能键", "报时热键的修饰键值（十进制）",                                   ""},
    {"报时主热键", "报时热键的虚拟键码（十进制）",                                   ""},
    {"小年",       "小年的农历日：\"24\" 或 \"23\"",                                  "24"},
    {"天气省",     "天气窗口的省份序号",                                             "13"},
    {"天气地区",   "该省内的地区序号",                                               "12"},
    {"其他1",      "万年历日月出没地点（一）",                                       ""},
    {"其他2",      "万年历日月出没地点（二）",                                       ""},
    {"其他3",      "未用",                                                           ""},
    {"其他4",      "未用",                                                           ""},
    {"其他5",      "面板上次的左边位置（十进制）",                                   ""},
    {"其他6",      "面板上次的顶边位置（十进制）",                                   ""},
    {"其他7",      "未用",                                                           ""},
    {"其他8",      "未用",                                                           ""},
    {"其他9",      "数据库的版本戳，本版为 \"1.6\"",                                 ""},
    {"其他10",     "未用",                                                           ""},
    {"其他11",     "未用",                                                           ""},
    {"其他12",     "未用",                                                           ""},
    {"数字1",      "未用（Double）",                                                 ""},
    {"数字2",      "未用（Double）",                                                 ""},
};
// clang-format on

/// The settings row as read. Columns are named as stored.
class SettingsRecord {
public:
    /// Reads row ID 1 of 设置; empty when the row cannot be read.
    static std::optional<SettingsRecord> read(Database& db);

    /// The stored text ("" for NULL); an unknown column gives "".
    std::string raw(std::string_view column) const;
    /// The stored text, or the column's whenEmpty value when it is empty.
    std::string value(std::string_view column) const;
    bool isEmpty(std::string_view column) const { return raw(column).empty(); }

    /// Updates single columns of row 1 ("update 设置 set a=?,b=? where ID= 1"). Only
    /// columns of kSettingsFields are accepted; the values are bound.
    static bool write(Database& db, const std::vector<std::pair<std::string, std::string>>& columns);

private:
    std::map<std::string, std::string, std::less<>> m_values;
};

enum class LockState { Unlocked, Locked };

/// Hotkey atom names of the stored design.
inline constexpr const char* kAnnouncementHotkeyAtom = "语音热键号";
inline constexpr const char* kPasswordHotkeyAtom = "密码热键号";
/// The panel's designed size, used to place it when no position is stored.
inline constexpr int kPanelDesignedWidth = 210;
inline constexpr int kPanelDesignedHeight = 685;

/// What loadSettings needs from the application.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    /// Width and height of the screen area the panel lives in.
    virtual std::pair<int, int> screenSize() const = 0;
    virtual void placePanel(int left, int top) = 0;
    /// Registers a global hotkey (stored modifier and key values); the id, or 0 when
    /// the registration failed.
    virtual int registerHotkey(int modifiers, int key, const std::string& atomName) = 0;
    /// The login password is set: show the padlock.
    virtual void showPadlock() = 0;
};

/// The in-memory state loadSettings establishes (owned by the application).
struct SettingsState {
    int panelStyle = 0;           ///< 0, 1 or 2
    std::string announcementMode; ///< 报时方式 as stored
    std::string loginPassword;    ///< deciphered; empty = none
    LockState lockState = LockState::Unlocked;
    int announcementHotkeyId = 0;
    int passwordHotkeyId = 0;
    calendar::CalendarMarkLists marks;
};

enum class LoadSettingsOutcome {
    Loaded,
    NewerDatabase, ///< made by a newer version: the caller shows the message and ends
    Unreadable,    ///< row 1 of 设置 could not be read
};

struct LoadSettingsResult {
    LoadSettingsOutcome outcome = LoadSettingsOutcome::Loaded;
    std::string storedVersion; ///< 其他9 as stored
};

/// The panel style a stored 小窗口式样 stands for.
int panelStyleFromStored(std::string_view stored);

/// Reads the settings row in the stored order: version stamp (rewritten to "1.6" when
/// older), panel position, style, announcement mode and hotkey, login password with the
/// lock state and its hotkey, then the three calendar-mark lists. The caller unregisters
/// old hotkeys and empties the mark lists before a reload.
LoadSettingsResult loadSettings(Database& db, SettingsHost& host, SettingsState& state);

/// The three calendar-mark lists from 纪念日, 记事 and 安排 (appended in ID order).
bool loadCalendarMarks(Database& db, calendar::CalendarMarkLists& marks);

} // namespace bramblet
