#pragma once
// The panel's 22 commands, described once: number, roll-up group, caption in the command
// list and caption in the tray menu, plus the tray menu's order. Handlers are attached
// by number as modules arrive (CommandRegistry, host/CommandRegistry.h); a command without a handler
// is shown disabled.

#include "host/CommandRegistry.h"

#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QMenu;

namespace bramblet {

struct CommandInfo {
    int number;              ///< 1..22, also selects the command's icon
    int group;               ///< 0 日常操作, 1 程序管理, 2 时钟日历, 3 帮助
    const char* caption;     ///< in the command list
    const char* trayCaption; ///< in the tray menu, nullptr when not there
};

inline constexpr int kCommandCount = 22;
const std::array<CommandInfo, kCommandCount>& commandTable();
const CommandInfo* findCommand(int number);

/// The command's icon, drawn from its picture only at the sizes and modes really shown (the
/// tray menu's 16 pixels when it first opens, the command list's 32) and kept for the next
/// time. The same icon object serves every caller.
QIcon commandIcon(int number);

/// The roll-up menu's group captions.
inline constexpr std::array<const char*, 4> kGroupCaptions = {"日常操作", "程序管理", "时钟日历", "帮    助"};

/// The tray menu in order: command numbers, kTraySeparator and kTrayShowPanel.
inline constexpr int kTraySeparator = 0;
inline constexpr int kTrayShowPanel = -1; ///< 返回主界面: shows the panel, only while it is hidden
const std::vector<int>& trayMenuOrder();

/// Fills `menu` with the tray entries in order (objectName "命令<n>" per command,
/// "返回主界面" for the show entry). Entries without a handler are disabled.
/// `showPanel` serves 返回主界面.
void buildTrayMenu(QMenu& menu, const CommandRegistry& commands, std::function<void()> showPanel);

/// Before the menu opens: 返回主界面 visible exactly while the panel is hidden, and each
/// command enabled once it has a handler (modules may add handlers at any time).
void updateTrayMenu(QMenu& menu, const CommandRegistry& commands, bool panelVisible);

} // namespace bramblet
