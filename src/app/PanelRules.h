#pragma once
// The main panel's rules that need no window: edge docking and auto-hide, the moments of the
// spoken time announcement, the style rotation and the roll-up menu's geometry.

#include <QPoint>
#include <QRect>

#include <string_view>

namespace bramblet {

/// One step of the edge auto-hide timer. `panel` is the panel's geometry, `screen` the screen
/// it lives on, `mouse` the pointer; all in global coordinates. Returns the new geometry
/// (only the position changes):
/// - pointer outside the panel: a panel touching the top slides up leaving 2 pixels (and is
///   pulled just inside a side it also touches, so a corner hides upwards), else one touching
///   the bottom slides down, else the right side, else the left;
/// - pointer on a hidden panel's visible strip: it comes back to the edge it hides behind.
QRect dockStep(const QRect& panel, const QRect& screen, const QPoint& mouse);
/// A panel hidden behind an edge brought back to that edge, as the pointer on its strip brings
/// it (the tray icon's click); a panel that is not hidden stays where it is.
QRect slidOutOfEdge(const QRect& panel, const QRect& screen);
/// Whether the panel is hidden behind an edge, only its strip of 2 pixels (or nothing) on the
/// screen. Only then does it stay above the other windows: out in the open it would cover the
/// messages and dialogs the program opens over it.
bool hiddenBehindEdge(const QRect& panel, const QRect& screen);

/// Whether the clock starts the announcement at this second: mode "2" on the hour and the half
/// hour, mode "1" on the hour, any other mode never.
bool announcementDue(std::string_view mode, int minute, int second);

/// 更换式样: 0 → 1 → 2 → 0.
constexpr int nextPanelStyle(int style) {
    return (style + 1) % 3;
}

/// The roll-up menu: four group headers of kGroupHeaderHeight; the open group's command list
/// directly under its header, the later headers at the bottom.
inline constexpr int kGroupHeaderHeight = 26;
inline constexpr int kGroupCount = 4;
/// Top of header `group` within a menu of `menuHeight` whose group `open` is open.
int groupHeaderTop(int group, int open, int menuHeight);
/// The command list's rectangle within the menu.
QRect commandListRect(int open, const QSize& menuSize);

} // namespace bramblet
