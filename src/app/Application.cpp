#include "app/Application.h"

#include "app/Autostart.h"
#include "app/DataFileCommands.h"
#include "app/GlobalHotkeys.h"
#include "app/LoginGate.h"
#include "app/ModuleWiring.h"
#include "app/PlaceholderPanel.h"
#include "app/SettingsBridge.h"
#include "app/SingleInstance.h"
#include "app/UpdateHandOff.h"
#include "app/toolkit/ChineseLocale.h"
#include "app/toolkit/Ui.h"
#include "views/CalendarWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <malloc.h>

namespace bramblet {
namespace {

// The stored design trims the working set at start and when windows open; returning
// freed heap pages to the system is the nearest thing here.
void trimWorkingSet() {
    malloc_trim(0);
}

} // namespace

void prepareQtApplication(QApplication& qapp) {
    installChineseLocale(qapp);
    QApplication::setWindowIcon(brambletIcon());
    QApplication::setQuitOnLastWindowClosed(false);
}

StartupOptions StartupOptions::fromCommandLine(const QStringList& argv) {
    StartupOptions options;
    options.executablePath = QCoreApplication::applicationFilePath();
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& word = argv.at(i);
        if (word == QStringLiteral("--home") && i + 1 < argv.size()) {
            options.home = argv.at(++i);
        } else if (word.startsWith(QStringLiteral("--home="))) {
            options.home = word.mid(7);
        } else if (word == QStringLiteral("--test-command") && i + 1 < argv.size()) {
            options.testCommand = argv.at(++i);
        } else {
            options.arguments << word;
        }
    }
    options.instanceName = SingleInstance::defaultName();
    return options;
}

Application::Application(Ui& ui, StartupOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_ctx(ui) {
    if (m_options.instanceName.isEmpty())
        m_options.instanceName = SingleInstance::defaultName();
    m_ctx.executablePath = m_options.executablePath;
    m_ctx.endProcess = [this] { shutDown(); };
    m_instance = new SingleInstance(m_options.instanceName, m_options.executablePath, this);
    m_ctx.releaseInstance = [this] { m_instance->release(); };
    connect(m_instance, &SingleInstance::showRequested, this, &Application::showPanel);

    registerShellCommands();
    wireNotesAndViews(m_ctx, m_commands);
    if (m_options.makePanel) {
        m_panel = m_options.makePanel(*this);
    } else {
        auto placeholder = std::make_unique<PlaceholderPanel>(m_commands);
        connect(placeholder.get(), &PlaceholderPanel::closeRequested, this, &Application::closeFromWindow);
        connect(placeholder.get(), &PlaceholderPanel::hideRequested, this, &Application::hidePanel);
        m_panel = std::move(placeholder);
    }
    m_ctx.panel = m_panel.get();

    m_trayMenu = std::make_unique<QMenu>();
    buildTrayMenu(*m_trayMenu, m_commands, [this] { showPanel(); });
    connect(m_trayMenu.get(), &QMenu::aboutToShow, this,
            [this] { updateTrayMenu(*m_trayMenu, m_commands, m_panel->window()->isVisible()); });
    m_tray = new QSystemTrayIcon(brambletIcon(), this);
    m_tray->setToolTip(QStringLiteral("Bramblet"));
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showPanel();
    });

    m_hotkeys = new GlobalHotkeys(this);
    m_ctx.hotkeys = m_hotkeys;
    connect(m_hotkeys, &GlobalHotkeys::activated, this, &Application::onHotkey);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { closeFromWindow(); });
}

Application::~Application() {
    if (!m_ended) {
        unregisterHotkeys(m_ctx);
        m_ctx.db.close();
    }
}

void Application::registerShellCommands() {
    m_commands.setHandler(14, [this] { backupDatabase(m_ctx); });
    m_commands.setHandler(15, [this] { restoreDatabase(m_ctx); });
    m_commands.setHandler(16, [this] { compactDatabase(m_ctx); });
    m_commands.setHandler(18, [this] { requestExit(); });

    // Module windows reach the gate through the hooks; the calendar window is command 6.
    m_ctx.hooks.loginGate = [](AppContext& ctx) { return loginGate(ctx); };
    m_ctx.hooks.relockIfIdle = [](AppContext& ctx) { relockIfIdle(ctx); };
    installCalendarWindow(m_ctx);
    m_commands.setHandler(6, [this] { openCalendarWindow(m_ctx); });
}

bool Application::endEarly() {
    m_instance->release();
    m_ctx.db.close();
    m_ended = true;
    return false;
}

bool Application::startUp() {
    Ui& ui = m_ctx.ui;
    trimWorkingSet();

    // Single instance.
    switch (m_instance->claim(m_options.instanceTimeoutMs)) {
    case SingleInstance::Claim::Primary:
        break;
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
    if (!QFileInfo::exists(m_ctx.dataFile()) && !createDataFile(m_ctx.paths)) {
        ui.warn(QStringLiteral("无法创建数据文件 “") + m_ctx.dataFile() +
                    QStringLiteral("”！请检查该目录是否存在并且可以写入。"),
                QStringLiteral("错误"));
        return endEarly();
    }
    removeStaleTemporaryFiles(m_ctx.paths);
    if (!openDataFile(m_ctx.db, m_ctx.paths.dataFile)) {
        ui.warn(QStringLiteral("数据库错误！"), QStringLiteral("错误"));
        return endEarly();
    }
    // A restore that was interrupted after its file went into place left the old one.
    discardPreviousDataFile(m_ctx.paths.dataFile);

    // Self-update hand-off, then the temporary executable's name check.
    HandOffEnvironment handOff{m_options.executablePath, m_options.handOffTimeoutMs, m_options.startDetached,
                               [this] { m_instance->release(); }};
    if (updateHandOff(m_options.arguments, ui, handOff) == HandOffOutcome::Exit)
        return endEarly();
    if (isTemporaryExecutableName(m_options.executablePath)) {
        ui.warn(QStringLiteral("请将Bramblet程序命名为 bramblet 再运行！"), QStringLiteral("提示"));
        return endEarly();
    }

    if (!applySettings(m_ctx))
        return endEarly();

    // Panel and tray; then what later modules add.
    m_tray->show();
    runHook(m_ctx.hooks.prepareCalendar, m_ctx);
    m_panel->refreshToday(); // today's mark icon
    runHook(m_ctx.hooks.reminderStartupPass, m_ctx);
    runAutostartCheck(ui, m_options.executablePath);
    if (m_options.arguments.value(0) != QStringLiteral("/s"))
        showPanel();
    trimWorkingSet();
    return true;
}

void Application::showPanel() {
    QWidget* window = m_panel->window();
    window->show();
    window->raise();
    window->activateWindow();
    emit panelShown();
}

void Application::hidePanel() {
    m_panel->window()->hide();
    lockPanel(m_ctx);
}

void Application::onHotkey(int id) {
    if (id == 0)
        return;
    if (id == m_ctx.settings.announcementHotkeyId) {
        runHook(m_ctx.hooks.announceTime, m_ctx);
    } else if (id == m_ctx.settings.passwordHotkeyId && m_panel->window()->isVisible()) {
        if (m_ctx.settings.lockState == LockState::Locked)
            loginGate(m_ctx);
        else
            lockPanel(m_ctx);
    }
}

void Application::requestExit() {
    if (m_ctx.hooks.hasRunningAlarm && m_ctx.hooks.hasRunningAlarm(m_ctx) &&
        !m_ctx.ui.ask(QStringLiteral("你有定时提醒任务正在执行，确实要退出Bramblet吗？"),
                      QStringLiteral("询问"), MsgIcon::Question))
        return;
    shutDown();
}

void Application::closeFromWindow() {
    if (m_ctx.hooks.hasRunningAlarm && m_ctx.hooks.hasRunningAlarm(m_ctx)) {
        // Closes by itself, so it never holds up the end of the session.
        m_ctx.ui.notice(QStringLiteral("你有定时提醒任务正在执行！"), QStringLiteral("提醒"), MsgIcon::None,
                        2000);
    }
    shutDown();
}

void Application::shutDown() {
    if (m_ended)
        return;
    unregisterHotkeys(m_ctx);
    m_tray->hide();
    runHook(m_ctx.hooks.removeReminderTrayIcon, m_ctx);
    m_ctx.db.close();
    m_instance->release();
    m_panel->window()->hide();
    m_ended = true;
    emit ended();
}

} // namespace bramblet
