/*
 * Connects the settings module to the application context. installSettings creates a per-context
 * state object that holds the hotkey registry and the spoken-time announcer, provides the
 * announcement services through it, sets the handlers for commands 11–13 and 20–22, and adds two
 * test commands for screenshots. The settings and about windows are single instances kept in
 * file-level holders; each time the settings window is created it receives a context of the
 * databases, settings, hotkeys, UI and callbacks back into the context. The settings window can be
 * created only after installSettings, since its factory finds the state as a child of ctx.events.
 * The rest finds the manual page next to the executable and installs the launcher icon into the
 * user's data folder.
 */
#include "modules/settings/SettingsModule.h"

#include "data/Clock.h"
#include "data/DesktopLaunchers.h"
#include "host/AppContext.h"
#include "modules/settings/SettingsWindow.h"
#include "modules/settings/SpokenTime.h"
#include "ui/SingleWindow.h"
#include "ui/Ui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QStandardPaths>

namespace bramblet {
namespace {

using settings::AboutMode;
using settings::AboutWindow;
using settings::SettingsWindow;

// File-level holders, so every caller reaches the same settings window and the same about window.
SingleWindow<SettingsWindow> g_settings;
SingleWindow<AboutWindow> g_about;

// This relative path serves both to look for an installed icon and as the target when copying one.
constexpr const char* kIconInTheme = "icons/hicolor/256x256/apps/bramblet.png";

// The grabs of the settings window go through the shell's services.
class ServiceHotkeys : public settings::HotkeyRegistry {
public:
    explicit ServiceHotkeys(AppContext& ctx) : m_ctx(ctx) {}
    Registration registerHotkey(int modifiers, int key, const std::string& atomName) override {
        // When the shell does not provide the service, the request fails with id 0 and Unavailable
        // without calling it.
        if (!m_ctx.services.registerHotkey.available())
            return {0, HotkeyFailure::Unavailable};
        return m_ctx.services.registerHotkey(modifiers, key, QString::fromStdString(atomName));
    }
    void unregisterHotkey(int id) override { m_ctx.services.unregisterHotkey(id); }

private:
    AppContext& m_ctx;
};

// What the module keeps while the program runs; a child of the context's events, so it lives
// exactly as long as the context it serves.
class SettingsModuleState : public QObject {
public:
    // Parented to ctx.events, so the state is deleted with it, and stateOf can find it as a direct
    // child. The spoken time reads the hour, minute and second from clock() and asks
    // ctx.musicPlaying.
    explicit SettingsModuleState(AppContext& ctx)
        : QObject(&ctx.events), hotkeys(ctx),
          spokenTime({[] {
                          const LocalDateTime now = clock().now();
                          return QTime(now.hour, now.minute, now.second);
                      },
                      [&ctx] { return ctx.musicPlaying; }},
                     1, this) {}

    ServiceHotkeys hotkeys;
    settings::SpokenTime spokenTime;
};

// Null when installSettings has not run for this context.
SettingsModuleState* stateOf(AppContext& ctx) {
    return ctx.events.findChild<SettingsModuleState*>(QString(), Qt::FindDirectChildrenOnly);
}

void shortcutCommand(AppContext& ctx, const std::filesystem::path& file, const QString& what) {
    // The shortcut runs the executable with no arguments under the name "Bramblet", using the icon
    // name from launcherIcon(), which is empty if its copy failed.
    const bool ok = desktop::createShortcut(file, {ctx.executablePath.toStdString(), {}, "Bramblet", launcherIcon()});
    ctx.ui.message(QStringLiteral("创建") + what + (ok ? QStringLiteral("成功！") : QStringLiteral("失败！")),
                   QStringLiteral("信息"), MsgIcon::Information);
}

void traceControls(QWidget* window) {
    // Polishing and activating the layout first gives the children their final geometry before it
    // is read.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Unnamed widgets and Qt's internal ones, whose names start with "qt_", cannot be targeted
        // by name, so they are skipped.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Coordinates are relative to the window's top-left corner, e.g. a child at (10, 40)
        // inside it prints x 10 and y 40.
        const QPoint at = child->mapTo(window, QPoint(0, 0));
        traceLine(QStringLiteral("CONTROL %1 %2 %3 %4 %5")
                      .arg(child->objectName())
                      .arg(at.x())
                      .arg(at.y())
                      .arg(child->width())
                      .arg(child->height()));
    }
}

} // namespace

void installSettings(AppContext& ctx) {
    auto* state = new SettingsModuleState(ctx);
    // The services capture the raw state pointer, which stays valid as long as ctx.events lives.
    ctx.services.announceTime.provide([state] { state->spokenTime.announce(); });
    ctx.services.announcementRunning.provide([state] { return state->spokenTime.running(); });

    // Only the settings command goes through the login gate; the shortcut, about, help and notes
    // commands run directly.
    ctx.commands.setHandler(11, behindLoginGate(ctx, [&ctx] { openSettingsWindow(ctx); }));
    ctx.commands.setHandler(12, [&ctx] {
        shortcutCommand(ctx, desktop::XdgPlaces::fromEnvironment().desktopShortcut(), QStringLiteral("桌面快捷方式"));
    });
    // The start menu and the programs folder are one folder on an XDG desktop.
    ctx.commands.setHandler(13, [&ctx] {
        shortcutCommand(ctx, desktop::XdgPlaces::fromEnvironment().menuShortcut(), QStringLiteral("程序菜单快捷方式"));
    });
    ctx.commands.setHandler(20, [] { openAboutWindow(AboutMode::About); });
    ctx.commands.setHandler(21, [&ctx] { openHelp(ctx, &QDesktopServices::openUrl); });
    ctx.commands.setHandler(22, [] { openAboutWindow(AboutMode::ReleaseNotes); });

    // For the screenshots: the window, and where its named controls are ("CONTROL name x y w h",
    // inside the window), so that a script can click them.
    ctx.testCommands.add(QStringLiteral("show-settings"), {[&ctx](const QStringList&) {
                                                                // false when no window could be created, e.g. when
                                                                // there is no module state.
                                                                SettingsWindow* window = openSettingsWindow(ctx);
                                                                if (!window)
                                                                    return false;
                                                                traceControls(window);
                                                                return true;
                                                            },
                                                            true});
    ctx.testCommands.add(QStringLiteral("show-about"), {[](const QStringList& words) {
                                                             // The first word "notes" selects the release notes;
                                                             // any other word or none (value(0) then gives an
                                                             // empty string) selects About.
                                                             const bool notes = words.value(0) == QStringLiteral("notes");
                                                             openAboutWindow(notes ? AboutMode::ReleaseNotes
                                                                                   : AboutMode::About);
                                                             return true;
                                                         },
                                                         true});
}

settings::SettingsWindow* openSettingsWindow(AppContext& ctx) {
    // The factory returns nullptr when the state is missing, and openSettingsWindow then returns
    // that to its caller.
    return g_settings.open([&ctx]() -> SettingsWindow* {
        SettingsModuleState* state = stateOf(ctx);
        if (!state)
            return nullptr;
        // The last four members are the callbacks, set one by one below.
        settings::SettingsWindowContext context{ctx.db,
                                                ctx.settings,
                                                state->hotkeys,
                                                ctx.ui,
                                                desktop::XdgPlaces::fromEnvironment(),
                                                ctx.executablePath.toStdString(),
                                                launcherIcon(),
                                                {},
                                                {},
                                                {},
                                                {}};
        // true selects ByLunarYear and false BySolarTerms; the signal then tells the calendar
        // views that their settings changed.
        context.sexagenaryModeChanged = [&ctx](bool byLunarYearMonth) {
            ctx.calendar.state.sexagenaryMode = byLunarYearMonth ? calendar::SexagenaryMode::ByLunarYear
                                                                 : calendar::SexagenaryMode::BySolarTerms;
            emit ctx.events.calendarSettingsChanged();
        };
        context.calendarChanged = [&ctx] { emit ctx.events.calendarSettingsChanged(); };
        context.lockStateChanged = [&ctx] { ctx.services.showLockState(); };
        context.closed = [&ctx] { ctx.services.relockIfIdle(g_settings.opened()); };
        return new SettingsWindow(std::move(context));
    });
}

settings::AboutWindow* openAboutWindow(AboutMode mode) {
    // An open about window is reused, and setMode switches it to the requested mode in place
    // before it is presented.
    AboutWindow* window = g_about.ensure([] { return new AboutWindow; });
    window->setMode(mode);
    presentWindow(window);
    return window;
}

// Tries the installed layout (../share/bramblet/manual) and then the source layout
// (../docs/manual) relative to the executable's folder, returning the first that exists as a
// canonical path, or an empty string if neither does.
QString manualPage(const QString& executablePath) {
    const QString folder = QFileInfo(executablePath).absolutePath();
    for (const QString& candidate : {folder + QStringLiteral("/../share/bramblet/manual/index.html"),
                                     folder + QStringLiteral("/../docs/manual/index.html")}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

// The opener is passed in; command 21 passes QDesktopServices::openUrl.
void openHelp(AppContext& ctx, const std::function<bool(const QUrl&)>& open) {
    const QString page = manualPage(ctx.executablePath);
    if (page.isEmpty()) {
        ctx.ui.message(QStringLiteral("帮助文件不存在，请重新下载Bramblet！"), QStringLiteral("警告："), MsgIcon::Warning);
        return;
    }
    // When no viewer can open the page, the message shows its path so that it can be opened by
    // hand.
    if (!open(QUrl::fromLocalFile(page)))
        ctx.ui.message(QStringLiteral("没有找到可以显示帮助文件的浏览器。帮助文件在：\n") + page,
                       QStringLiteral("警告："), MsgIcon::Warning);
}

std::string launcherIcon() {
    // An icon already found in any data location is used by its theme name.
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromUtf8(kIconInTheme)).isEmpty())
        return "bramblet";
    const QString target =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + QString::fromUtf8(kIconInTheme);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(QStringLiteral(":/app/png/bramblet-256.png"), target))
        return {};
    // A file copied out of the resources is read-only, so owner write is added back together with
    // read for group and others.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                      QFileDevice::ReadGroup);
    return "bramblet";
}

} // namespace bramblet
