/*
 * Keeps the one 添加纪念日 in g_window and provides openAnniversaries, which opens it only when the
 * login gate passes. openAnniversaryWindow itself skips the gate, so its callers must pass it
 * first.
 */
#include "modules/anniversaries/AnniversariesModule.h"

#include "host/AppContext.h"
#include "modules/anniversaries/AnniversaryWindow.h"
#include "ui/SingleWindow.h"

namespace bramblet {
namespace {

SingleWindow<AnniversaryWindow> g_window;

} // namespace

void installAnniversaries(AppContext& ctx) {
    ctx.services.openAnniversaries.provide([&ctx] {
        if (ctx.services.loginGate())
            openAnniversaryWindow(ctx);
    });
}

AnniversaryWindow* openAnniversaryWindow(AppContext& ctx) {
    return g_window.open([&ctx] { return new AnniversaryWindow(ctx); });
}

AnniversaryWindow* openedAnniversaryWindow() {
    return g_window.opened();
}

} // namespace bramblet
