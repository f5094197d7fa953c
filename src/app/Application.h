#pragma once
// The running program: start-up in its fixed order, the tray icon and menu, the hotkeys,
// and the three ways out (requestExit, closeFromWindow, shutDown). Owns the context that every
// module receives, provides the shell's services and installs the modules (Modules.h).

#include "app/Commands.h"
#include "app/ShellContext.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QApplication;
class QMenu;
class QSystemTrayIcon;

namespace bramblet {

class Application;
class GlobalHotkeys;
class PanelView;
class SingleInstance;

/// What the program sets once on the Qt application before anything is shown: Chinese toolkit
/// texts, the program's icon on every window without one of its own (dialogs and message boxes
/// included), and no quitting when the last window closes (the panel hides; only shutDown ends).
void prepareQtApplication(QApplication& qapp);

/// The Qt platform to ask for before the application is made: docking, the tray icon and the
/// global hotkeys need X11, so a Wayland session that offers XWayland (DISPLAY set) runs the
/// program on "xcb"; empty when the choice is left to Qt (an X11 session, or the user named a
/// platform in QT_QPA_PLATFORM).
QByteArray preferredPlatform(const QProcessEnvironment& environment);

struct StartupOptions {
    /// The words after the program name, our own options removed ("/s", "del" path, ...).
    QStringList arguments;
    QString executablePath;
    /// --home DIR
    std::optional<QString> home;
    /// The single-instance socket name (SingleInstance::defaultName() unless set).
    QString instanceName;
    /// --test-command NAME (see TestDriver.h); empty normally.
    QString testCommand;
    int handOffTimeoutMs = 10000;
    /// How long a running copy is given to answer a second start.
    int instanceTimeoutMs = 3000;
    /// Starts a program without waiting (self-update); QProcess::startDetached when empty.
    std::function<bool(const QString&, const QStringList&)> startDetached;
    /// Makes the panel; the placeholder panel when empty.
    std::function<std::unique_ptr<PanelView>(Application&)> makePanel;

    /// Reads the command line (argv[0] first): --home DIR, --test-command NAME, the rest
    /// as arguments.
    static StartupOptions fromCommandLine(const QStringList& argv);
};

class Application : public QObject {
    Q_OBJECT
public:
    Application(Ui& ui, StartupOptions options, QObject* parent = nullptr);
    ~Application() override;

    ShellContext& context() { return m_ctx; }
    CommandRegistry& commands() { return m_ctx.commands; }
    PanelView& panel() { return *m_panel; }
    QMenu& trayMenu() { return *m_trayMenu; }
    QSystemTrayIcon& trayIcon() { return *m_tray; }
    const StartupOptions& options() const { return m_options; }

    /// Start-up in its fixed order. False when the program must end at once (a second
    /// copy, a data file that will not open, a newer database, a hand-off).
    bool startUp();

    /// 退出: asks first while an alarm is running.
    void requestExit();
    /// The close button, a close request, the end of the session: only informs.
    void closeFromWindow();
    /// The common end: hotkeys, tray icons, database; then ended() is emitted.
    void shutDown();
    bool hasEnded() const { return m_ended; }

    void showPanel();
    void hidePanel();

signals:
    /// shutDown finished; main() leaves the event loop.
    void ended();
    /// The panel was shown (start-up, tray, a second start).
    void panelShown();

private:
    void registerShellCommands();
    void provideShellServices();
    void onHotkey(int id);
    bool endEarly();

    StartupOptions m_options;
    ShellContext m_ctx;
    std::unique_ptr<PanelView> m_panel;
    std::unique_ptr<QMenu> m_trayMenu;
    QSystemTrayIcon* m_tray = nullptr;
    GlobalHotkeys* m_hotkeys = nullptr;
    SingleInstance* m_instance = nullptr;
    bool m_ended = false;
};

} // namespace bramblet
