/*
 * Sets up and runs the program shell. The constructor wires the single-instance guard, the shared
 * context, the shell commands and services, the modules, the panel, the tray and the hotkeys, in
 * that order. startUp then runs its checks and opening steps, and stops at the first that fails.
 * Every early stop goes through endEarly, which releases the instance, closes the database and
 * sets m_ended without emitting ended. A normal exit goes through shutDown, which the m_ended flag
 * lets run only once. The destructor cleans up only when neither of them has run.
 */
#include "app/Application.h"

#include "app/DataFileCommands.h"
#include "app/GlobalHotkeys.h"
#include "app/LoginGate.h"
#include "app/Modules.h"
#include "app/PanelView.h"
#include "app/PlaceholderPanel.h"
#include "app/SettingsBridge.h"
#include "app/SingleInstance.h"
#include "app/TestDriver.h"
#include "app/UpdateHandOff.h"
#include "ui/Autostart.h"
#include "ui/ChineseLocale.h"
#include "ui/Ui.h"
#include "ui/WorkingSet.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace bramblet {

QByteArray preferredPlatform(const QProcessEnvironment& environment) {
    // A platform the user named is respected, so nothing is requested.
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        return {};
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland") ||
                         !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Wayland alone is not enough. For example, XDG_SESSION_TYPE=wayland with DISPLAY=":0" gives
    // "xcb", but with DISPLAY unset it gives an empty result and Qt picks its own platform.
    if (wayland && !environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

void prepareQtApplication(QApplication& qapp) {
    installChineseLocale(qapp);
    QApplication::setWindowIcon(brambletIcon());
    // Hiding or closing every window then leaves the process and its tray icon running.
    QApplication::setQuitOnLastWindowClosed(false);
}

StartupOptions StartupOptions::fromCommandLine(const QStringList& argv) {
    StartupOptions options;
    options.executablePath = QCoreApplication::applicationFilePath();
    // Starts at 1 so that argv[0], the program name, is skipped.
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& word = argv.at(i);
        // A trailing "--home" or "--test-command" with no following word falls through to the last
        // branch and is kept as an ordinary argument.
        if (word == QStringLiteral("--home") && i + 1 < argv.size()) {
            options.home = argv.at(++i);
        } else if (word.startsWith(QStringLiteral("--home="))) {
            // mid(7) skips the seven characters of "--home=", so "--home=/tmp/x" gives "/tmp/x". A
            // bare "--home=" still sets home, to an empty string.
            options.home = word.mid(7);
        } else if (word == QStringLiteral("--test-command") && i + 1 < argv.size()) {
            options.testCommand = argv.at(++i);
        } else {
            options.arguments << word;
        }
    }
    // Always set here; the constructor supplies the same default for options built some other way.
    options.instanceName = SingleInstance::defaultName();
    return options;
}

Application::Application(Ui& ui, StartupOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_ctx(ui) {
    if (m_options.instanceName.isEmpty())
        m_options.instanceName = SingleInstance::defaultName();
    m_ctx.executablePath = m_options.executablePath;
    // Modules that end the process through the context reach the same single shutDown path.
    m_ctx.endProcess = [this] { shutDown(); };
    m_instance = new SingleInstance(m_options.instanceName, m_options.executablePath, this);
    m_ctx.releaseInstance = [this] { m_instance->release(); };
    // A second start that reaches this copy brings the panel forward here.
    connect(m_instance, &SingleInstance::showRequested, this, &Application::showPanel);

    // The shell's commands and services are in place before any module is installed; the
    // services reach the panel, the tray and the hotkeys only when called.
    registerShellCommands();
    addShellTestCommands(*this);
    provideShellServices();
    // The panel does not exist yet, so m_ctx.panel is still null while the modules install.
    installModules(m_ctx);
    if (m_options.makePanel) {
        m_panel = m_options.makePanel(*this);
    } else {
        // The placeholder lists commands from the same registry that the modules have just filled.
        auto placeholder = std::make_unique<PlaceholderPanel>(m_ctx.commands);
        connect(placeholder.get(), &PlaceholderPanel::closeRequested, this, &Application::closeFromWindow);
        connect(placeholder.get(), &PlaceholderPanel::hideRequested, this, &Application::hidePanel);
        m_panel = std::move(placeholder);
    }
    // A non-owning pointer; m_panel keeps ownership for the Application's lifetime.
    m_ctx.panel = m_panel.get();

    m_trayMenu = std::make_unique<QMenu>();
    buildTrayMenu(*m_trayMenu, m_ctx.commands, [this] { showPanel(); });
    // Each time the menu opens, the show entry and every command's enabled state are recomputed,
    // so handlers added later still take effect.
    connect(m_trayMenu.get(), &QMenu::aboutToShow, this,
            [this] { updateTrayMenu(*m_trayMenu, m_ctx.commands, m_panel->window()->isVisible()); });
    // Parented to this object, and kept hidden until startUp reaches the point after the settings
    // are applied.
    m_tray = new QSystemTrayIcon(brambletIcon(), this);
    m_tray->setToolTip(QStringLiteral("Bramblet"));
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click shows the panel; the context click opens the menu set above.
        if (reason == QSystemTrayIcon::Trigger)
            showPanel();
    });

    m_hotkeys = new GlobalHotkeys(this);
    m_ctx.hotkeys = m_hotkeys;
    connect(m_hotkeys, &GlobalHotkeys::activated, this, &Application::onHotkey);
    // Connected only when a GUI application exists. The end of the session then takes the
    // informing close path, which never waits for an answer.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { closeFromWindow(); });
}

Application::~Application() {
    // shutDown and endEarly already released these and set m_ended, so they are released again
    // only on the path where neither ran.
    if (!m_ended) {
        unregisterHotkeys(m_ctx);
        m_ctx.db.close();
    }
}

void Application::registerShellCommands() {
    CommandRegistry& commands = m_ctx.commands;
    // The numbers index commandTable: 14 backup, 15 restore, 16 compact, 18 exit.
    commands.setHandler(14, [this] { backupDatabase(m_ctx); });
    commands.setHandler(15, [this] { restoreDatabase(m_ctx); });
    commands.setHandler(16, [this] { compactDatabase(m_ctx); });
    commands.setHandler(18, [this] { requestExit(); });
}

void Application::provideShellServices() {
    Services& services = m_ctx.services;
    // Each provided lambda captures this, so the services stay usable only while the Application
    // exists.
    services.loginGate.provide([this] { return loginGate(m_ctx); });
    services.relockIfIdle.provide([this](const QWidget* closing) { relockIfIdle(m_ctx, closing); });
    // Without a login password the panel always shows Unlocked, with false as the second argument
    // instead of true.
    services.showLockState.provide([this] {
        if (m_ctx.hasLoginPassword())
            m_panel->showLockState(m_ctx.settings.lockState, true);
        else
            m_panel->showLockState(LockState::Unlocked, false);
    });
    services.registerHotkey.provide([this](int modifiers, int key, const QString& atomName) {
        return m_hotkeys->registerHotkey(modifiers, key, atomName);
    });
    services.unregisterHotkey.provide([this](int id) { m_hotkeys->unregisterHotkey(id); });
    services.trayIcon.provide([this] { return m_tray; });
    services.releaseInstance.provide([this] { m_instance->release(); });
    services.reclaimInstance.provide([this] { m_instance->claim(); });
    services.endProgram.provide([this] { shutDown(); });
}

// Returns false so startUp can write `return endEarly();`. It does not emit ended, and it does not
// touch hotkeys or the tray because none is active yet.
bool Application::endEarly() {
    m_instance->release();
    m_ctx.db.close();
    m_ended = true;
    return false;
}

bool Application::startUp() {
    Ui& ui = m_ctx.ui;
    // Trimmed once at the start and again after the panel shows.
    trimWorkingSet();

    // Single instance.
    switch (m_instance->claim(m_options.instanceTimeoutMs)) {
    case SingleInstance::Claim::Primary:
        break;
    // The running copy was asked to show itself, so this copy ends without a message.
    case SingleInstance::Claim::ShownOther:
        return endEarly();
    case SingleInstance::Claim::OtherPath:
        ui.warn(QStringLiteral("发现另外有Bramblet在运行！本程序将结束！"), QStringLiteral("Bramblet"));
        return endEarly();
    case SingleInstance::Claim::OtherVersion:
        ui.warn(QStringLiteral("发现有不同版本Bramblet在运行！本程序将结束！"), QStringLiteral("Bramblet"));
        return endEarly();
    }

    // The data file: created when missing, opened and checked.
    m_ctx.paths = HomePaths::at(resolveHomeDirectory(
        m_options.home ? std::optional<std::string>(m_options.home->toStdString()) : std::nullopt));
    // An existing file is never recreated; only a missing one is created, and a failure to create
    // it ends the program.
    if (!QFileInfo::exists(m_ctx.dataFile()) && !createDataFile(m_ctx.paths)) {
        ui.warn(QStringLiteral("无法创建数据文件 “") + m_ctx.dataFile() +
                    QStringLiteral("”！请检查该目录是否存在并且可以写入。"),
                QStringLiteral("错误"));
        return endEarly();
    }
    // Runs after the data file is known to exist and before it is opened.
    removeStaleTemporaryFiles(m_ctx.paths);
    // A file that exists but will not open ends the program as well.
    if (!openDataFile(m_ctx.db, m_ctx.paths.dataFile)) {
        ui.warn(QStringLiteral("数据库错误！"), QStringLiteral("错误"));
        return endEarly();
    }
    // A restore that was interrupted after its file went into place left the old one.
    discardPreviousDataFile(m_ctx.paths.dataFile);

    // Self-update hand-off, then the temporary executable's name check.
    HandOffEnvironment handOff{m_options.executablePath, m_options.handOffTimeoutMs, m_options.startDetached,
                               [this] { m_instance->release(); }};
    // The hand-off gets a callback that releases the instance, so a process started from it can
    // claim the name.
    if (updateHandOff(m_options.arguments, ui, handOff) == HandOffOutcome::Exit)
        return endEarly();
    // Checked only after the hand-off has had its chance to run from a temporary name.
    if (isTemporaryExecutableName(m_options.executablePath)) {
        ui.warn(QStringLiteral("请将Bramblet程序命名为 bramblet 再运行！"), QStringLiteral("提示"));
        return endEarly();
    }

    // applySettings shows any message itself; here the program only ends.
    if (!applySettings(m_ctx))
        return endEarly();

    // Panel and tray, today's month and mark, then the reminders.
    m_tray->show();
    m_panel->refreshToday();
    m_ctx.services.reminderStartupPass();
    runAutostartCheck(ui, m_options.executablePath);
    // An empty argument list gives an empty value(0), so the panel shows; only "/s" as the first
    // word starts hidden in the tray.
    if (m_options.arguments.value(0) != QStringLiteral("/s"))
        showPanel();
    trimWorkingSet();
    return true;
}

void Application::showPanel() {
    QWidget* window = m_panel->window();
    window->show();
    window->raise();
    // Showing, raising and activating together bring the panel to the front even when it is
    // already visible behind other windows.
    window->activateWindow();
    emit panelShown();
}

void Application::hidePanel() {
    m_panel->window()->hide();
    // Hiding always relocks, so the panel needs the login again the next time it shows.
    lockPanel(m_ctx);
}

void Application::onHotkey(int id) {
    // 0 is the id a failed registration returns, so an unset hotkey id in the settings can never
    // match.
    if (id == 0)
        return;
    if (id == m_ctx.settings.announcementHotkeyId) {
        m_ctx.services.announceTime();
    } else if (id == m_ctx.settings.passwordHotkeyId && m_panel->window()->isVisible()) {
        if (m_ctx.settings.lockState == LockState::Locked)
            loginGate(m_ctx);
        else
            lockPanel(m_ctx);
    }
}

void Application::requestExit() {
    // The question is asked only while an alarm runs; answering no leaves everything running.
    if (m_ctx.services.hasRunningAlarm() &&
        !m_ctx.ui.ask(QStringLiteral("你有定时提醒任务正在执行，确实要退出Bramblet吗？"),
                      QStringLiteral("询问"), MsgIcon::Question))
        return;
    shutDown();
}

void Application::closeFromWindow() {
    // The alarm case only informs; shutDown follows either way.
    if (m_ctx.services.hasRunningAlarm()) {
        // Closes by itself, so it never holds up the end of the session.
        m_ctx.ui.notice(QStringLiteral("你有定时提醒任务正在执行！"), QStringLiteral("提醒"), MsgIcon::None,
                        2000);
    }
    shutDown();
}

void Application::shutDown() {
    // A second call, including one made after endEarly, does nothing.
    if (m_ended)
        return;
    unregisterHotkeys(m_ctx);
    m_tray->hide();
    m_ctx.services.removeReminderTrayIcon();
    m_ctx.db.close();
    // The instance is released only after the database is closed.
    m_instance->release();
    m_panel->window()->hide();
    m_ended = true;
    // Emitted last, after every resource is released and m_ended is set.
    emit ended();
}

} // namespace bramblet
