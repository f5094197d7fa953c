#pragma once
// The context as the shell holds it: what every module sees (AppContext) plus what only the shell
// uses: the panel, the hotkey grabber, the open login prompt and the ways to end the program.

#include "host/AppContext.h"

#include <functional>

namespace bramblet {

class GlobalHotkeys;
class PanelView;

struct ShellContext : AppContext {
    using AppContext::AppContext;

    PanelView* panel = nullptr;
    GlobalHotkeys* hotkeys = nullptr;
    /// A login prompt is showing (the gate never opens a second one).
    bool loginPromptOpen = false;
    /// Ends the program from inside a command (shutDown, then the event loop stops).
    std::function<void()> endProcess;
    /// Gives up the single-instance claim (before handing over to another copy).
    std::function<void()> releaseInstance;
};

} // namespace bramblet
