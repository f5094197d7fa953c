#pragma once
// The settings module in the running program: 设置 (command 11, behind the login gate), the
// desktop and program-menu launchers (commands 12 and 13), 关于 and 更新说明 (commands 20 and
// 22), the manual (command 21), and the spoken time (services announceTime and
// announcementRunning).

#include "modules/settings/AboutWindow.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

namespace bramblet {

struct AppContext;

namespace settings {
class SettingsWindow;
}

/// Attaches commands 11, 12, 13, 20, 21 and 22, provides the spoken time and registers the
/// test commands show-settings and show-about[:notes].
void installSettings(AppContext& ctx);

/// Opens 设置, or brings it forward. The caller passes the login gate.
settings::SettingsWindow* openSettingsWindow(AppContext& ctx);
/// Opens the about window in a mode, or switches the open one to it.
settings::AboutWindow* openAboutWindow(settings::AboutMode mode);

/// The manual's first page for a program at `executablePath`: installed beside it
/// (<prefix>/share/bramblet/manual) or, for a build inside the source tree, docs/manual; empty
/// when there is none.
QString manualPage(const QString& executablePath);
/// 帮助主题: opens the manual with `open` (the desktop's browser in the program), or says that
/// it is missing.
void openHelp(AppContext& ctx, const std::function<bool(const QUrl&)>& open);

/// The Icon of launchers: the theme name "bramblet", after putting the program's icon into the
/// user's icon theme when no installed copy is found.
std::string launcherIcon();

} // namespace bramblet
