#include "app/LoginGate.h"

#include "app/PanelView.h"
#include "app/ShellContext.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QWidget>

namespace bramblet {

bool loginGate(ShellContext& ctx) {
    if (ctx.settings.lockState == LockState::Unlocked)
        return true;
    if (ctx.loginPromptOpen)
        return false;
    const QString title = QStringLiteral("请输入登陆密码：");
    ctx.loginPromptOpen = true;
    const auto text = ctx.ui.input(title, title, true);
    ctx.loginPromptOpen = false;
    if (!text)
        return false;
    if (text->toStdString() != ctx.settings.loginPassword) {
        ctx.ui.warn(QStringLiteral("密码错误，不能登陆！"), QStringLiteral("错误"));
        return false;
    }
    ctx.settings.lockState = LockState::Unlocked;
    if (ctx.panel)
        ctx.panel->showLockState(LockState::Unlocked, true);
    emit ctx.events.unlocked();
    return true;
}

void lockPanel(ShellContext& ctx) {
    if (!ctx.hasLoginPassword())
        return;
    ctx.settings.lockState = LockState::Locked;
    if (ctx.panel)
        ctx.panel->showLockState(LockState::Locked, true);
}

const QStringList& relockWindowTitles() {
    static const QStringList titles = {QStringLiteral("每日记事"),       QStringLiteral("记事编辑"),
                                       QStringLiteral("日程安排与提醒"), QStringLiteral("密码箱与备忘录"),
                                       QStringLiteral("记 账"),          QStringLiteral("添加纪念日"),
                                       QStringLiteral("设置"),           QStringLiteral("收藏夹"),
                                       QStringLiteral("通讯簿"),         QStringLiteral("万年历")};
    return titles;
}

void relockIfIdle(ShellContext& ctx, const QWidget* closing) {
    if (!ctx.hasLoginPassword() || !ctx.panel || ctx.panel->window()->isVisible())
        return;
    const QStringList& titles = relockWindowTitles();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // A closing window has hidden itself (or is named); a closed one may only wait for
        // its deletion. Neither is open for the user any more. Module windows carry their
        // design name as objectName even where the title shows a mode or a date.
        if (window != closing && window->isVisible() &&
            (titles.contains(window->objectName()) || titles.contains(window->windowTitle())))
            return;
    }
    lockPanel(ctx);
}

} // namespace bramblet
