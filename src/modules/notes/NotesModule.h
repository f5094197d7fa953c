#pragma once
// The daily notes: 每日记事 (command 1, behind the login gate) and 记事编辑, the editor the
// perpetual calendar opens on a day (service openQuickNoteEditor). Every change of the notes
// emits marksChanged(MarkKind::Notes).

#include "calendar/CalendarDate.h"

class QWidget;

namespace bramblet {

struct AppContext;
class NoteEditor;
class NotesBrowser;

/// Attaches command 1 and provides openQuickNoteEditor.
void installNotes(AppContext& ctx);

/// Opens 每日记事, or raises it when it is open. The caller passes the login gate.
NotesBrowser* openNotesBrowser(AppContext& ctx);
/// The open 每日记事, or nullptr.
NotesBrowser* openedNotesBrowser();
/// Opens 记事编辑 in mode 快捷添加修改 for `day` (astronomical year), modal, centred over
/// `over`. The caller passes the login gate.
NoteEditor* openQuickNoteEditor(AppContext& ctx, const calendar::CalendarDate& day, QWidget* over = nullptr);

} // namespace bramblet
