#pragma once
// The login lock of the panel: loginGate asks for the login password while locked.

namespace bramblet {

struct AppContext;

/// Passes when unlocked; otherwise asks for the password (masked) and unlocks on the
/// exact text. Returns whether the panel is unlocked afterwards. Never opens a second
/// prompt while one is showing.
bool loginGate(AppContext& ctx);

/// Locks the panel (when a login password is set) and draws the padlock.
void lockPanel(AppContext& ctx);

} // namespace bramblet
