#pragma once
// The calendar displays of the main panel: style 0, a stack of labels; styles 1 and 2, an
// analogue clock with today's date on its face.
//
// Every display works on a month of its own (TodayCalendar), computed for today with its own
// calendar state and lunar-year cache. The calendar window's shared month and selected day are
// not reachable from here, so drawing the panel can never move them and there is nothing to
// save and restore around a draw.

#include "calendar/CalendarMarks.h"
#include "calendar/MonthCalendar.h"
#include "data/Clock.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QRectF;

namespace bramblet {

class ClockFaceWidget;

/// What a display reads besides the date and the mark lists.
struct DisplaySettings {
    calendar::SexagenaryMode sexagenaryMode = calendar::SexagenaryMode::BySolarTerms; ///< 显示提示区
    std::string smallNewYear;                                                         ///< 小年
};

/// Today's month, computed apart from the calendar window's shared state.
struct TodayCalendar {
    LocalDateTime now;
    calendar::MonthCalendar month;
    int index = 1; ///< today's record (1-based)
    /// Names of the anniversary entries that apply today, in list order (Gregorian and lunar).
    std::vector<std::string> anniversaryNames;

    const calendar::DayRecord& record() const { return month.record(index); }
    bool isSameDate(const LocalDateTime& other) const {
        return other.year == now.year && other.month == now.month && other.day == now.day;
    }
};

/// Computes today's month for the date of `now`.
TodayCalendar computeToday(const LocalDateTime& now, const calendar::CalendarMarkLists& marks,
                           const DisplaySettings& settings);

/// The picture of today's mark icon (画板1) for a day with schedules, a note or both; empty
/// when the day has neither (the icon is then hidden).
QString todayMarkPicture(const calendar::DayRecord& day);

/// The texts of display style 0 (label names in the comments).
struct LabelStackTexts {
    QString yearMonth;   ///< 标签11
    QString day;         ///< 标签12
    QString weekday;     ///< 星期标签
    QString lunarYear;   ///< 农历年标签
    QString lunarDate;   ///< 农历月日标签
    QString term;        ///< 节气标签
    QString anniversary; ///< 纪念日标签, hidden when empty
    /// Every label turns red on a Sunday and green on a Saturday; empty on other days.
    std::optional<QColor> weekendColour;
};
LabelStackTexts labelStackTexts(const TodayCalendar& today);

/// The solar festival's full text without its first two parenthesised parts:
/// "母亲节(1914年)、国际护士节(1860年)" gives "母亲节、国际护士节".
QString withoutYears(const QString& festival);

/// The text rows of clock styles 1 and 2.
struct ClockTexts {
    QString date;
    QString weekday;
    QString lunarYear;
    QString lunarDate;
    bool operator==(const ClockTexts&) const = default;
};
ClockTexts clockTexts(const TodayCalendar& today, int style);

/// Hand angles in degrees, clockwise from twelve o'clock.
struct HandAngles {
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const HandAngles&, const HandAngles&) = default;
};
HandAngles handAngles(int hour, int minute, int second);

/// A font of `pixels` pixels: the panel's layout is in pixels, whatever the screen's resolution.
QFont pixelFont(int pixels, bool bold = false);

/// "09:05:00", the clock text of style 0.
QString clockText(const LocalDateTime& now);

/// The outlines of the text rows of clock style 1 or 2 drawn into `frame`: where no hand may show.
QPainterPath clockTextOutline(const QRectF& frame, int style, const ClockTexts& texts);

/// Paints clock style 1 or 2 into `frame` (the face's own size): face, hands cut back around the
/// texts, text rows, dot.
void paintClock(QPainter& painter, const QRectF& frame, int style, const ClockTexts& texts,
                const HandAngles& hands);

/// The two display hosts of the panel, 图片框1 (style 0) and 动画框1 (styles 1 and 2), centred in
/// this widget; only the current style's host is visible.
class PanelDisplays : public QWidget {
    Q_OBJECT
public:
    explicit PanelDisplays(QWidget* parent = nullptr);

    /// drawPanelStyle: shows the host of `style` and draws it for `today`.
    void drawPanelStyle(int style, const TodayCalendar& today);
    /// tickPanelClock: the clock text of style 0 or the hands of styles 1 and 2.
    void tickPanelClock(const LocalDateTime& now);

    int style() const { return m_style; }
    /// The date the display was last drawn for.
    const LocalDateTime& drawnFor() const { return m_drawnFor; }
    QWidget* labelHost() const { return m_labelHost; }
    QWidget* clockHost() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreHosts();

    int m_style = 0;
    LocalDateTime m_drawnFor;
    QWidget* m_labelHost = nullptr;
    ClockFaceWidget* m_clockHost = nullptr;
    QLabel* m_yearMonth = nullptr;
    QLabel* m_day = nullptr;
    QLabel* m_weekday = nullptr;
    QLabel* m_lunarYear = nullptr;
    QLabel* m_lunarDate = nullptr;
    QLabel* m_term = nullptr;
    QLabel* m_anniversary = nullptr;
    QLabel* m_time = nullptr;
};

} // namespace bramblet
