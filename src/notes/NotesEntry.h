#pragma once
// How the rest of the program opens the notes windows. The login gate is the caller's
// (src/app/ModuleWiring.cpp registers these behind it as the panel's command 1 and as
// AppHooks entries for the calendar window).

#include "calendar/CalendarDate.h"

namespace bramblet {

struct AppContext;
class NoteEditor;
class NotesBrowser;

/// Opens 每日记事, or raises it when it is open.
NotesBrowser* openNotesBrowser(AppContext& ctx);
/// The open 每日记事, or nullptr.
NotesBrowser* openedNotesBrowser();
/// Opens 记事编辑 in mode 快捷添加修改 for `day` (astronomical year), modal. Saving
/// redraws today's mark, refreshes the calendar window and rebuilds an open browser's tree.
NoteEditor* openQuickNoteEditor(AppContext& ctx, const calendar::CalendarDate& day);

} // namespace bramblet
