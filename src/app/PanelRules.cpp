#include "app/PanelRules.h"

namespace bramblet {

QRect dockStep(const QRect& panel, const QRect& screen, const QPoint& mouse) {
    // Positions relative to the screen, as the rules are written.
    int left = panel.left() - screen.left();
    int top = panel.top() - screen.top();
    const int width = panel.width();
    const int height = panel.height();
    const int screenWidth = screen.width();
    const int screenHeight = screen.height();

    const auto keepInsideSides = [&] {
        if (left <= 0)
            left = 1;
        if (left + width >= screenWidth)
            left = screenWidth - width + 1;
    };
    if (!panel.contains(mouse)) {
        if (top <= 0) {
            top = 2 - height;
            keepInsideSides();
        } else if (top + height >= screenHeight) {
            top = screenHeight - 2;
            keepInsideSides();
        } else if (left > 0 && left + width >= screenWidth) {
            left = screenWidth - 2;
        } else if (left <= 0) {
            left = 2 - width;
        }
    } else if (left <= 2 - width) {
        left = 0;
    } else if (left < screenWidth - 2) {
        if (top <= 2 - height)
            top = 0;
        else if (top >= screenHeight - 2)
            top = screenHeight - height;
    } else {
        left = screenWidth - width;
    }
    return QRect(screen.left() + left, screen.top() + top, width, height);
}

QRect slidOutOfEdge(const QRect& panel, const QRect& screen) {
    const QRect strip = panel.intersected(screen);
    return strip.isEmpty() ? panel : dockStep(panel, screen, strip.center());
}

bool hiddenBehindEdge(const QRect& panel, const QRect& screen) {
    const QRect strip = panel.intersected(screen);
    return strip != panel && (strip.width() <= 2 || strip.height() <= 2);
}

bool announcementDue(std::string_view mode, int minute, int second) {
    if (second != 0)
        return false;
    if (mode == "2")
        return minute == 0 || minute == 30;
    if (mode == "1")
        return minute == 0;
    return false;
}

int groupHeaderTop(int group, int open, int menuHeight) {
    if (group <= open)
        return group * kGroupHeaderHeight;
    return menuHeight - (kGroupCount - group) * kGroupHeaderHeight;
}

QRect commandListRect(int open, const QSize& menuSize) {
    const int top = (open + 1) * kGroupHeaderHeight;
    return QRect(0, top, menuSize.width(), menuSize.height() - kGroupCount * kGroupHeaderHeight);
}

} // namespace bramblet
