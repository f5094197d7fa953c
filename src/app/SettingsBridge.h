#pragma once
// loadSettings for the running program: the application's side of SettingsHost (the
// panel's place and padlock, the global hotkeys) and what follows a newer database.

namespace bramblet {

struct ShellContext;

/// Runs loadSettings into ctx.settings. For a database made by a newer version it gives
/// up the instance claim, shows the message and returns false: the caller ends.
bool applySettings(ShellContext& ctx);

/// Unregisters both hotkeys; their ids go back to 0.
void unregisterHotkeys(ShellContext& ctx);

} // namespace bramblet
