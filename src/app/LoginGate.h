#pragma once
// The login lock of the panel: loginGate asks for the login password while locked;
// relockIfIdle locks it again when the last personal window closes while the panel is hidden.

#include <QStringList>

class QWidget;

namespace bramblet {

struct AppContext;

/// Titles of the module windows that call relockIfIdle when they close.
const QStringList& relockWindowTitles();

/// Passes when unlocked; otherwise asks for the password (masked) and unlocks on the
/// exact text. Returns whether the panel is unlocked afterwards. Never opens a second
/// prompt while one is showing.
bool loginGate(AppContext& ctx);

/// Locks the panel (when a login password is set) and draws the padlock.
void lockPanel(AppContext& ctx);

/// Called by a window of relockWindowTitles() while it closes (`closing`, which does not
/// count): with the panel hidden and a login password set, locks the panel when no other of
/// those windows is open.
void relockIfIdle(AppContext& ctx, const QWidget* closing);

} // namespace bramblet
