/*
 * Wires the vault window into the application. installVault binds command 5, behind the login
 * gate, and the show-vault test command to openVaultWindow. openVaultWindow raises the open window
 * when there is one. Otherwise askVaultKey must succeed before a new VaultWindow is built with the
 * key and a clipboard helper that outlives the window. One VaultGate, created on first use, keeps
 * the count of wrong passwords across every opening.
 */
#include "modules/vault/VaultModule.h"

#include "host/AppContext.h"
#include "modules/vault/VaultPassword.h"
#include "modules/vault/VaultWidgets.h"
#include "modules/vault/VaultWindow.h"
#include "ui/SingleWindow.h"
#include "ui/Ui.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace bramblet {
namespace {

SingleWindow<VaultWindow> g_window;

PasswordClipboard& clipboard() {
    // Lives as long as the application object, so the copy is taken back even after the
    // window has closed.
    static PasswordClipboard* held = new PasswordClipboard(QCoreApplication::instance());
    return *held;
}

/// Asks for the vault password until it is right, cancelled, or the gate locks; the key, or
/// none when the window must not open.
std::optional<std::optional<VaultKey>> askVaultKey(AppContext& ctx) {
    // The outer optional says whether the window may open, the inner one holds the key. With no
    // vault password set, the key is empty and the window opens with the older form.
    if (!hasVaultPassword(ctx.db))
        return std::optional<VaultKey>();
    const QString title = QStringLiteral("密码箱与备忘录");
    for (;;) {
        auto typed = ctx.ui.input(QStringLiteral("请输入密码箱口令："), title, true);
        if (!typed)
            return std::nullopt;
        std::string password = typed->toStdString();
        // Both the QString and the std::string copies of the password are overwritten once the
        // gate has used them.
        typed->fill(QLatin1Char(' '));
        VaultGate::Attempt attempt =
            vaultGate().tryUnlock(ctx.db, password, std::chrono::steady_clock::now());
        std::fill(password.begin(), password.end(), ' ');
        switch (attempt.status) {
        case VaultUnlockStatus::Unlocked:
            return std::optional<VaultKey>(std::move(attempt.key));
        case VaultUnlockStatus::WrongPassword:
            // The fifth wrong password comes back as WrongPassword with a nonzero wait
            // (attemptsLeft 0, wait 300 s). It is reported as the lockout, and the loop ends.
            if (attempt.wait.count() > 0) {
                ctx.ui.warn(QStringLiteral("口令已连续输错五次，请五分钟后再试！"), title);
                return std::nullopt;
            }
            ctx.ui.warn(QStringLiteral("口令错误！还可以再试%1次。").arg(attempt.attemptsLeft), title);
            // Fewer than five failures in a row: ask again.
            continue;
        case VaultUnlockStatus::LockedOut:
            ctx.ui.warn(QStringLiteral("口令已连续输错五次，请在%1秒后再试！").arg(attempt.wait.count()),
                        title);
            return std::nullopt;
        case VaultUnlockStatus::DamagedVerifier:
            ctx.ui.warn(QStringLiteral("密码箱口令的校验数据已损坏，无法打开密码箱！"), title);
            return std::nullopt;
        case VaultUnlockStatus::Failed:
            ctx.ui.warn(QStringLiteral("无法验证口令（内存不足）！"), title);
            return std::nullopt;
        }
    }
}

// For screenshots: the window on a node, the words BOOK[:GROUP[:RECORD]] with BOOK 密码箱 or 备忘录.
bool showVaultForTest(AppContext& ctx, const QStringList& words) {
    VaultWindow* window = openVaultWindow(ctx);
    if (!window)
        return false;
    if (words.isEmpty())
        return true;
    const VaultBook book =
        words.value(0) == QStringLiteral("备忘录") ? VaultBook::Memos : VaultBook::Passwords;
    return window->selectNode(book, words.value(1), words.value(2));
}

} // namespace

VaultGate& vaultGate() {
    static VaultGate gate;
    return gate;
}

void installVault(AppContext& ctx) {
    ctx.commands.setHandler(5, behindLoginGate(ctx, [&ctx] { openVaultWindow(ctx); }));
    ctx.testCommands.add(QStringLiteral("show-vault"),
                         {[&ctx](const QStringList& words) { return showVaultForTest(ctx, words); }, true});
}

VaultWindow* openVaultWindow(AppContext& ctx) {
    // An open window is raised without asking for the password again.
    if (VaultWindow* open = g_window.opened()) {
        presentWindow(open);
        return open;
    }
    auto key = askVaultKey(ctx);
    // nullopt means cancelled, locked out or failed. Otherwise the key, possibly empty, is moved
    // into the new window.
    if (!key)
        return nullptr;
    return g_window.open([&] { return new VaultWindow(ctx, std::move(*key), clipboard()); });
}

VaultWindow* openedVaultWindow() {
    return g_window.opened();
}

} // namespace bramblet
