#pragma once
// Wires the module windows into the shell: the panel's commands and the AppHooks entries
// through which the calendar window opens them, each behind the login gate where the design
// asks for it.

namespace bramblet {

struct AppContext;
class CommandRegistry;

/// Command 1 (记事), the hooks openNotesBrowser, openQuickNoteEditor, openAnniversaries and
/// openDayQuery, and the open notes and anniversary windows joined to settingsReloaded.
void wireNotesAndViews(AppContext& ctx, CommandRegistry& commands);

} // namespace bramblet
