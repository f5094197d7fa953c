/*
 * Wires the daily notes into the host. Command 1 opens the notes browser, and the quick-editor
 * service is provided for other windows. The browser is kept in g_browser, while each quick editor
 * is built anew and given whichever browser is open, or null.
 */
#include "modules/notes/NotesModule.h"

#include "host/AppContext.h"
#include "modules/notes/NoteEditor.h"
#include "modules/notes/NotesBrowser.h"
#include "ui/SingleWindow.h"

namespace bramblet {
namespace {

SingleWindow<NotesBrowser> g_browser;

} // namespace

void installNotes(AppContext& ctx) {
    ctx.commands.setHandler(1, behindLoginGate(ctx, [&ctx] { openNotesBrowser(ctx); }));
    ctx.services.openQuickNoteEditor.provide([&ctx](calendar::CalendarDate day, QWidget* over) {
        // The gate is asked each time the service runs, not once at install, so a later lock still
        // stops the editor.
        if (ctx.services.loginGate())
            openQuickNoteEditor(ctx, day, over);
    });
}

NotesBrowser* openNotesBrowser(AppContext& ctx) {
    return g_browser.open([&ctx] { return new NotesBrowser(ctx); });
}

NotesBrowser* openedNotesBrowser() {
    return g_browser.opened();
}

NoteEditor* openQuickNoteEditor(AppContext& ctx, const calendar::CalendarDate& day, QWidget* over) {
    trimWorkingSet();
    auto* editor = new NoteEditor(ctx, NoteEditorMode::Quick, g_browser.opened(), day);
    editor->showOver(over);
    return editor;
}

} // namespace bramblet
