#include "app/ModuleWiring.h"

#include "app/AppContext.h"
#include "app/Commands.h"
#include "app/LoginGate.h"
#include "notes/NotesBrowser.h"
#include "notes/NotesEntry.h"
#include "views/AnniversaryWindow.h"
#include "views/ViewsEntry.h"

namespace bramblet {

void wireNotesAndViews(AppContext& ctx, CommandRegistry& commands) {
    commands.setHandler(1, [&ctx] {
        if (loginGate(ctx))
            openNotesBrowser(ctx);
    });
    ctx.hooks.openNotesBrowser = [](AppContext& c) {
        if (loginGate(c))
            openNotesBrowser(c);
    };
    ctx.hooks.openQuickNoteEditor = [](AppContext& c, calendar::CalendarDate day) {
        if (loginGate(c))
            openQuickNoteEditor(c, day);
    };
    ctx.hooks.openAnniversaries = [](AppContext& c) {
        if (loginGate(c))
            openAnniversaryWindow(c);
    };
    // After a restore the open windows show the restored file (the mark lists are reloaded
    // already; the anniversary window puts its entries back in the order of its rows).
    ctx.hooks.settingsReloaded = [previous = ctx.hooks.settingsReloaded](AppContext& c) {
        if (NotesBrowser* browser = openedNotesBrowser())
            browser->reload();
        if (AnniversaryWindow* anniversaries = openedAnniversaryWindow())
            anniversaries->reload();
        runHook(previous, c);
    };
    // The auspicious-day query reads no personal data and opens without the gate.
    ctx.hooks.openDayQuery = [](AppContext& c, DayQueryMode mode) {
        if (mode == DayQueryMode::AuspiciousDays || loginGate(c))
            openDayQueryWindow(c, mode);
    };
}

} // namespace bramblet
