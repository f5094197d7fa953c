#include "app/SettingsBridge.h"

#include "app/GlobalHotkeys.h"
#include "app/PanelView.h"
#include "app/ShellContext.h"
#include "ui/Ui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace bramblet {
namespace {

class PanelSettingsHost : public SettingsHost {
public:
    explicit PanelSettingsHost(ShellContext& ctx) : m_ctx(ctx) {}

    std::pair<int, int> screenSize() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        return {area.width(), area.height()};
    }
    void placePanel(int left, int top) override {
        if (m_ctx.panel)
            m_ctx.panel->window()->move(left, top);
    }
    int registerHotkey(int modifiers, int key, const std::string& atomName) override {
        return m_ctx.hotkeys ? m_ctx.hotkeys->registerHotkey(modifiers, key, QString::fromStdString(atomName)).id
                             : 0;
    }
    void showPadlock() override {
        if (m_ctx.panel)
            m_ctx.panel->showLockState(LockState::Locked, true);
    }

private:
    ShellContext& m_ctx;
};

} // namespace

bool applySettings(ShellContext& ctx) {
    PanelSettingsHost host(ctx);
    const LoadSettingsResult result = loadSettings(ctx.db, host, ctx.settings);
    if (result.outcome == LoadSettingsOutcome::NewerDatabase) {
        if (ctx.releaseInstance)
            ctx.releaseInstance();
        ctx.ui.warn(QStringLiteral("目前的数据库为较高版本的Bramblet所建！请使用 V") +
                        QString::fromStdString(result.storedVersion) +
                        QStringLiteral(" 或以上的Bramblet版本！"),
                    QStringLiteral("警告"));
        return false;
    }
    if (ctx.panel) {
        ctx.panel->applyStyle(ctx.settings.panelStyle);
        if (!ctx.hasLoginPassword())
            ctx.panel->showLockState(LockState::Unlocked, false);
    }
    return true;
}

void unregisterHotkeys(ShellContext& ctx) {
    if (ctx.hotkeys) {
        ctx.hotkeys->unregisterHotkey(ctx.settings.announcementHotkeyId);
        ctx.hotkeys->unregisterHotkey(ctx.settings.passwordHotkeyId);
    }
    ctx.settings.announcementHotkeyId = 0;
    ctx.settings.passwordHotkeyId = 0;
}

} // namespace bramblet
