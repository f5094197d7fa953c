#include "views/ViewsEntry.h"

#include "views/AnniversaryWindow.h"
#include "views/DayQueryWindow.h"

#include "app/toolkit/WorkingSet.h"

#include <QPointer>

namespace bramblet {
namespace {

QPointer<AnniversaryWindow> g_anniversaries;
QPointer<DayQueryWindow> g_query;

template <typename Window> Window* present(Window* window) {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

AnniversaryWindow* openAnniversaryWindow(AppContext& ctx) {
    if (!g_anniversaries) {
        trimWorkingSet();
        g_anniversaries = new AnniversaryWindow(ctx);
    }
    return present(g_anniversaries.data());
}

AnniversaryWindow* openedAnniversaryWindow() {
    return g_anniversaries;
}

DayQueryWindow* openDayQueryWindow(AppContext& ctx, DayQueryMode mode) {
    if (!g_query) {
        trimWorkingSet();
        g_query = new DayQueryWindow(ctx);
    }
    g_query->openAs(mode);
    return present(g_query.data());
}

} // namespace bramblet
