#include "notes/NotesEntry.h"

#include "app/AppContext.h"

#include "notes/NoteEditor.h"
#include "notes/NotesBrowser.h"

#include "app/toolkit/WorkingSet.h"

#include <QPointer>

namespace bramblet {
namespace {

QPointer<NotesBrowser> g_browser;

} // namespace

NotesBrowser* openNotesBrowser(AppContext& ctx) {
    if (!g_browser) {
        trimWorkingSet();
        g_browser = new NotesBrowser(ctx);
    }
    g_browser->show();
    g_browser->setWindowState(g_browser->windowState() & ~Qt::WindowMinimized);
    g_browser->raise();
    g_browser->activateWindow();
    return g_browser;
}

NotesBrowser* openedNotesBrowser() {
    return g_browser;
}

NoteEditor* openQuickNoteEditor(AppContext& ctx, const calendar::CalendarDate& day) {
    trimWorkingSet();
    auto* editor = new NoteEditor(ctx, NoteEditorMode::Quick, g_browser, day);
    editor->showOver(ctx.hooks.calendarWindow ? ctx.hooks.calendarWindow(ctx) : nullptr);
    return editor;
}

} // namespace bramblet
