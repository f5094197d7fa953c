#include "app/LoginGate.h"

#include "app/AppContext.h"
#include "app/PanelView.h"
#include "app/toolkit/Ui.h"

namespace bramblet {

bool loginGate(AppContext& ctx) {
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
    runHook(ctx.hooks.unlocked, ctx);
    return true;
}

void lockPanel(AppContext& ctx) {
    if (!ctx.hasLoginPassword())
        return;
    ctx.settings.lockState = LockState::Locked;
    if (ctx.panel)
        ctx.panel->showLockState(LockState::Locked, true);
}

} // namespace bramblet
