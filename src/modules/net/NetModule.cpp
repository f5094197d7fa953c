/*
 * Registers the three network windows as program commands and test commands, and opens each
 * through a SingleWindow holder so at most one of each exists. Each opening first deletes a window
 * left hidden after it was closed mid-work. It then either returns the open window or builds a new
 * one with settings freshly read from the home directory's network.ini. The update window also
 * gets the executable's location and callbacks into the host services, and it starts its work only
 * when newly built.
 */
#include "modules/net/NetModule.h"

#include "host/AppContext.h"
#include "modules/net/NetSettings.h"
#include "modules/net/NetworkTimeWindow.h"
#include "modules/net/SystemClock.h"
#include "modules/net/UpdateWindow.h"
#include "modules/net/WeatherWindow.h"
#include "ui/SingleWindow.h"

#include <QFileInfo>
#include <QPushButton>

namespace bramblet {
namespace {

// File-scope holders, one per window kind, that live for the whole program.
SingleWindow<WeatherWindow> g_weather;
SingleWindow<NetworkTimeWindow> g_time;
SingleWindow<UpdateWindow> g_update;

// Reads the file on every call, so edits take effect at the next window opening.
net::NetSettings settingsOf(const AppContext& ctx) {
    return net::NetSettings::load(net::netSettingsFile(QString::fromStdString(ctx.paths.home)));
}

/// The computer's clock, one for the program.
net::SystemClock& systemClock() {
    // A function-local static, created on first use and shared by every time window.
    static net::RealSystemClock clock;
    return clock;
}

template <typename Window> void dropHidden(SingleWindow<Window>& single) {
    // A window closed while its work ran is hidden until the work ends; a new opening starts
    // afresh instead of showing the old one again.
    if (Window* w = single.opened(); w && w->isHidden()) {
        w->hide();
        delete w;
    }
}

} // namespace

// The handlers hold ctx by reference, so the context must outlive every command and every window
// built from it; commands 9, 10 and 17 open the time, weather and update windows.
void installNet(AppContext& ctx) {
    ctx.commands.setHandler(9, [&ctx] { openNetworkTimeWindow(ctx); });
    ctx.commands.setHandler(10, [&ctx] { openWeatherWindow(ctx); });
    ctx.commands.setHandler(17, [&ctx] { openUpdateWindow(ctx); });
    // Screenshots and manual checks: a window opened (and, for the time, 连接 pressed).
    ctx.testCommands.add(QStringLiteral("show-weather"), {[&ctx](const QStringList&) {
                                                              openWeatherWindow(ctx);
                                                              return true;
                                                          },
                                                          true});
    ctx.testCommands.add(QStringLiteral("show-time-check"), {[&ctx](const QStringList&) {
                                                                 // When no window is returned nothing is clicked; the
                                                                 // button is found by its object name.
                                                                 if (NetworkTimeWindow* w = openNetworkTimeWindow(ctx))
                                                                     w->findChild<QPushButton*>(QStringLiteral("连接按钮"))->click();
                                                                 return true;
                                                             },
                                                             true});
    ctx.testCommands.add(QStringLiteral("show-update"), {[&ctx](const QStringList&) {
                                                             openUpdateWindow(ctx);
                                                             return true;
                                                         },
                                                         true});
}

WeatherWindow* openWeatherWindow(AppContext& ctx) {
    dropHidden(g_weather);
    return g_weather.open([&ctx] { return new WeatherWindow(ctx, settingsOf(ctx)); });
}

NetworkTimeWindow* openNetworkTimeWindow(AppContext& ctx) {
    dropHidden(g_time);
    return g_time.open([&ctx] { return new NetworkTimeWindow(ctx, settingsOf(ctx), systemClock()); });
}

UpdateWindow* openUpdateWindow(AppContext& ctx) {
    dropHidden(g_update);
    // Checked before open because open also returns an existing window; only a newly built window
    // gets start(), so reopening a visible update window begins no second check.
    const bool fresh = !g_update.opened();
    UpdateWindow* window = g_update.open([&ctx] {
        net::UpdateEnvironment env = net::UpdateEnvironment::forRunningProgram();
        // When the context names an executable path, it replaces both the executable and its
        // folder taken from the running program.
        if (!ctx.executablePath.isEmpty()) {
            env.executablePath = ctx.executablePath;
            env.programDir = QFileInfo(ctx.executablePath).absolutePath();
        }
        // The window receives callbacks into the host services rather than the services
        // themselves; like the end-program callback, they hold ctx by reference.
        env.releaseInstance = [&ctx] { ctx.services.releaseInstance(); };
        env.reclaimInstance = [&ctx] { ctx.services.reclaimInstance(); };
        return new UpdateWindow(ctx, settingsOf(ctx), env, [&ctx] { ctx.services.endProgram(); });
    });
    if (window && fresh)
        window->start();
    return window;
}

} // namespace bramblet
