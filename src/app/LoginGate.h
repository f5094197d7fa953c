#pragma once
// The login lock of the panel: loginGate asks for the login password while locked;
// relockIfIdle locks it again when the last personal window closes while the panel is hidden.

#include <QStringList>

class QWidget;

namespace bramblet {

struct ShellContext;

/// Titles of the module windows that call relockIfIdle when they close.
const QStringList& relockWindowTitles();

/// Passes when unlocked; otherwise asks for the password (masked) and unlocks on the
/// exact text. Returns whether the panel is unlocked afterwards. Never opens a second
/// prompt while one is showing.
bool loginGate(ShellContext& ctx);

/// Locks the panel (when a login password is set) and draws the padlock.
void lockPanel(ShellContext& ctx);

/// Run by a window of relockWindowTitles() while it closes, once it has hidden itself (or
/// naming itself as `closing`): with the panel hidden and a login password set, locks the
/// panel when no other of those windows is shown. Serves the service relockIfIdle.
void relockIfIdle(ShellContext& ctx, const QWidget* closing = nullptr);

} // namespace bramblet
