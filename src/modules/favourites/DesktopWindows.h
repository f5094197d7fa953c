#pragma once
// The top-level windows of the X11 desktop as the page capture reads them (WM_CLASS,
// _NET_WM_NAME, _NET_WM_PID), topmost first, through the program's own X connection.
// Empty on any other platform (Wayland, offscreen).

#include "modules/favourites/PageCapture.h"

#include <vector>

namespace bramblet {

std::vector<DesktopWindow> listDesktopWindows();

} // namespace bramblet
