#pragma once
// How the rest of the program opens the anniversary and query windows. The login gate is
// the caller's (src/app/ModuleWiring.cpp registers these behind it as AppHooks entries).

#include "app/AppHooks.h"

namespace bramblet {

struct AppContext;
class AnniversaryWindow;
class DayQueryWindow;

/// Opens 添加纪念日, or raises it when it is open.
AnniversaryWindow* openAnniversaryWindow(AppContext& ctx);
/// The open 添加纪念日, or nullptr.
AnniversaryWindow* openedAnniversaryWindow();
/// Opens 记事吉日查询 in `mode` beside the calendar window (an open one switches mode).
DayQueryWindow* openDayQueryWindow(AppContext& ctx, DayQueryMode mode);

} // namespace bramblet
