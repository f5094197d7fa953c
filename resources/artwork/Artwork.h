#pragma once
// Bramblet's own pictures and sounds, compiled in with Qt's resource system (resources/bramblet.qrc).
// Every resource path below opens with QFile, QSvgRenderer, QIcon or QPixmap once init() has run;
// the helpers call init() themselves. Sounds are played from their qrc URLs, e.g.
//     QSoundEffect click; click.setSource(bramblet::artwork::clickSoundUrl());

#include <QColor>
#include <QIcon>
#include <QLatin1String>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

class QPainter;
class QRectF;

namespace bramblet::artwork {

/// Registers the compiled-in resources. Needed because they live in a static library, whose
/// self-registration the linker may drop; safe to call any number of times.
void init();

/// The panel's commands are numbered 1 to 22; each has its own icon.
inline constexpr int kCommandCount = 22;
/// ":/icons/commands/cmdNN-slug.svg" for a command number, empty outside 1..22.
QString commandIconPath(int command);
/// The command's icon, ready for the command list (32 × 32) and the tray menu (16 × 16).
QIcon commandIcon(int command);

/// An icon from one of our SVGs, with pixmaps rendered at 16, 22, 24, 32 and 48 pixels so that
/// menus, tool bars and lists get a sharp picture without the SVG icon-engine plug-in.
QIcon icon(const QString& svgPath);
/// One SVG rendered at `size` device-independent pixels (transparent background).
QPixmap pixmap(const QString& svgPath, QSize size, qreal devicePixelRatio = 1.0);
/// Renders an SVG into `target` turned by `degrees` clockwise about the centre of `target`:
/// this is how the clock hands are drawn over their face.
void paintRotated(QPainter& painter, const QString& svgPath, const QRectF& target, double degrees);

/// The program's window and tray icon: a calendar page with a bramble berry (PNG set 16 to 256).
QIcon appIcon();
/// The scalable application icon, for .desktop files and the about window.
inline constexpr QLatin1String kAppIconSvg(":/app/bramblet.svg");

// Small pictures of the panel and the calendar.
inline constexpr QLatin1String kPadlockLocked(":/icons/marks/padlock-locked.svg");
inline constexpr QLatin1String kPadlockUnlocked(":/icons/marks/padlock-unlocked.svg");
inline constexpr QLatin1String kMarkSchedule(":/icons/marks/mark-schedule.svg");
inline constexpr QLatin1String kMarkNote(":/icons/marks/mark-note.svg");
inline constexpr QLatin1String kMarkBoth(":/icons/marks/mark-both.svg");
inline constexpr QLatin1String kTermMark(":/icons/marks/term-mark.svg");
/// The flashing tray icon of the reminders: shown at rest and in the flash phase.
inline constexpr QLatin1String kReminderTrayRest(":/icons/marks/reminder-tray-rest.svg");
inline constexpr QLatin1String kReminderTrayFlash(":/icons/marks/reminder-tray-flash.svg");

enum class MoonPhase { New, FirstQuarter, Full, LastQuarter }; // 朔, 上弦, 望, 下弦
QString moonPhasePath(MoonPhase phase);

/// Tool-bar icons (24 × 24): ":/icons/toolbar/tb-<name>.svg", e.g. toolbarIconPath("prev-year").
QString toolbarIconPath(const QString& name);
/// Tree-view pictures (16 × 16): ":/icons/tree/tree-<name>.svg" for all, year, month, day, folder,
/// record and key.
QString treeIconPath(const QString& name);
/// The group icons 0 to 22 that the tree tables store for a group (16 × 16):
/// ":/icons/tree/group-NN.svg"; a number outside 0..22 gives icon 0.
inline constexpr int kGroupIconCount = 23;
QString groupIconPath(int number);
/// Weather icons (32 × 32): ":/icons/weather/weather-NN.svg" for the weather service's icon
/// numbers 0..31; the blank icon 32 (and any number outside the list) has no picture: "".
QString weatherIconPath(int number);

/// The pictures of one analogue panel display style. Face, hands and dot share one frame of
/// `size` pixels; the pivot is the frame's centre, which is also the dial's centre. Draw the face,
/// then hour, minute and second hand with paintRotated(), then the text rows, then the dot.
struct ClockFace {
    QString face;
    QString hour;
    QString minute;
    QString second;
    QString dot;
    QSize size;
    QColor textColour;
};
/// Style 1 (170 × 170, text RGB 128, 128, 0) or style 2 (150 × 190, text in the face's blue);
/// any other number gives style 1.
ClockFace clockFace(int style);

/// The roll-up menu's click (16-bit PCM, 70 ms).
inline QUrl clickSoundUrl() {
    return QUrl(QStringLiteral("qrc:/sounds/click.wav"));
}
/// A gentle default reminder chime (16-bit PCM, 3 s).
inline QUrl reminderSoundUrl() {
    return QUrl(QStringLiteral("qrc:/sounds/reminder.wav"));
}

} // namespace bramblet::artwork
