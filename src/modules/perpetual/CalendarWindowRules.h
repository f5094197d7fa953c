#pragma once
// The perpetual calendar window's rules, free of widgets: the year, month and day boxes,
// navigation with its wrap-around, the month grid's hit testing and cell texts, and the two
// pages of the day detail as lines of coloured text. The window only feeds them and paints.
//
// Years are astronomical (0 = 1 BC) unless named "shown" (calendar::shownYear: 1 BC is -1 and
// the first year of the range is -4600).
// A "day" is the day of the month as shown (15..31 in October 1582); a "record index" is the
// 1-based position in the MonthCalendar (records 5..21 of October 1582 are days 15..31).

#include "artwork/Artwork.h"
#include "calendar/CalendarMarks.h"
#include "calendar/MonthCalendar.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace bramblet::calendarwindow {

// Colours of the grid and the detail.
inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);          ///< Sundays, festivals in the detail, BC years
inline const QColor kGreen(0, 128, 0);        ///< Saturdays, "宜"
inline const QColor kDarkRed(128, 0, 0);      ///< "忌", the Qin date
inline const QColor kTermBlue(0, 96, 192);    ///< lunar months, terms, seasonal counts, eras
inline const QColor kFestivalBlue(0, 0, 255); ///< festivals and anniversaries in the grid
inline const QColor kSelectedFill(255, 255, 128);

// ---- Year, month and day boxes -------------------------------------------------------------

/// Years up to 1 BC are shown in red.
inline bool isShownInRed(int year) {
    return year <= 0;
}

struct YearBoxOutcome {
    int shown = 1;          ///< what the box must hold
    int year = 1;           ///< the astronomical year it stands for
    bool rewritten = false; ///< the box must be written with `shown`
};
/// The year box now holds `typed`; `lastShown` is the value it held before. There is no year
/// 0: it becomes -1 when coming down and 1 when going up. Values outside -4600..10000 are
/// clamped.
YearBoxOutcome yearBoxChanged(int typed, int lastShown);

/// 上年 and 下年, wrapping between -4599 (公元前4600年) and 10000.
int previousYear(int year);
int nextYear(int year);

struct YearMonth {
    int year = 2000;
    int month = 1;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};
/// 上月 and 下月: December of the previous year before January, with the year wrap.
YearMonth previousMonth(YearMonth ym);
YearMonth nextMonth(YearMonth ym);

/// A month box value outside 1..12 selects January.
int monthBoxMonth(int typed);

bool isOctober1582(int year, int month);
/// Highest value of the day box: the month's length, 31 in October 1582.
int dayBoxMaximum(int year, int month);
/// The day a typed day-box value selects: in October 1582 5..14 are read as 15..24; below 1
/// gives 1; past the month's end gives its last day.
int dayBoxDay(int typed, int year, int month);
/// The day `steps` spinner steps away from `day`, passing over 5..14 October 1582 and kept
/// inside the month.
int steppedDay(int day, int steps, int year, int month);
/// The selected day carried into another month: past the end it becomes the last day; in
/// October 1582 a day from 5 to 14 becomes the 1st.
int dayInMonth(int day, int year, int month);
/// Record index of a day of the month (October 1582: 15..31 are records 5..21).
int recordIndexOfDay(int day, int year, int month);

// ---- Month grid ----------------------------------------------------------------------------

inline constexpr int kGridColumns = 7;
inline constexpr int kGridRows = 6;

/// Cell (0..41, row by row) of record i in a month whose first day has weekday `firstWeekday`.
inline int cellOfRecord(int i, int firstWeekday) {
    return i - 1 + firstWeekday;
}
/// The day of the cell under (x, y) on a grid of `width` × `height`, or nothing for an empty
/// cell. In October 1582 the cells after the 4th select the 15th onwards.
std::optional<int> dayAtGridPoint(double x, double y, double width, double height, int firstWeekday, int year,
                                  int month);

enum class ArrowKey { Left, Right, Up, Down }; // in this order (dayAfterArrowKey)
/// The day an arrow key moves to, or nothing when it would leave the month. October 1582 has
/// no keyboard moves.
std::optional<int> dayAfterArrowKey(ArrowKey key, int day, int year, int month);

/// Colour of a day by its weekday: Sunday red, Saturday green, else black.
QColor weekdayColour(int weekday);

struct CellText {
    QString text;
    QColor colour;
    bool termMark = false; ///< a term instant falls on the day: "◎" before the text
};
/// The text under the day number, later rules overriding earlier ones: the lunar day; the
/// lunar month on its first day; the first day of a nine or of a dog-day period; the plum-rain
/// mark; the term; the solar and lunar festivals; the anniversaries.
CellText cellText(const calendar::DayRecord& record);

enum class DayMark { None, Schedule, Note, Both };
DayMark dayMark(const calendar::DayRecord& record, bool marksShown);

/// The moon phase of the day, if one falls on it.
std::optional<artwork::MoonPhase> moonPhaseOf(const calendar::DayRecord& record);

// ---- Day detail ----------------------------------------------------------------------------

/// Width of a text in GBK bytes: one for ASCII, two for every other character.
int gbkWidth(const QString& text);
/// Splits a text into lines of at most `bytes` GBK bytes ("\r\n" and "\n" also break).
QStringList wrapToWidth(const QString& text, int bytes);
/// Like wrapToWidth, but breaks after a `separator` where one falls inside the line.
QStringList wrapAtSeparators(const QString& text, int bytes, QChar separator);

struct TextRun {
    QString text;
    QColor colour = kBlack;
};

enum class LineAlign {
    Centre, ///< centred on the canvas
    Left,   ///< at the left margin
    Block,  ///< consecutive Block lines share one left edge, centred on the longest of them
};

struct DetailLine {
    std::vector<TextRun> runs;
    int pointSize = 9;
    bool bold = false;
    LineAlign align = LineAlign::Centre;
    QString plainText() const;
};

/// The 日 历 page of record i of `month` (the double hours apart), line by line from the top:
/// date, day number, weekday, lunar date, stem-branches, Hijri date, term and phase, lunar
/// festival and seasonal counts, solar festival, anniversaries, almanac (or the Qin date),
/// eras. Empty lines are left out.
std::vector<DetailLine> calendarPageLines(const calendar::MonthCalendar& month, int i,
                                          const std::vector<calendar::AnniversaryMark>& anniversaries);

/// The anniversaries shown for record i: Gregorian entries, then lunar ones, each as
/// 名称 + "(" + 起始年 + "年)".
QStringList anniversaryLines(const calendar::MonthCalendar& month, int i,
                             const std::vector<calendar::AnniversaryMark>& anniversaries);

/// The 12 entries ("23-01甲子时") of a doubleHours text.
QStringList doubleHourEntries(const std::string& doubleHours);
/// The double hours as four lines of three entries, or (short) as two rows of six
/// stem-branch pairs without the hours.
QStringList doubleHourLines(const QStringList& entries, bool withHours);
/// Where the text above must end for the double hours to take four lines.
inline constexpr int kFullDoubleHoursLimit = 326;

/// The 安排与记事 page: the day's schedules and note under their headings, wrapped at 36
/// bytes; more than 26 lines are cut and end in the right-click hint.
QStringList notesPageLines(const std::string& scheduleText, const std::optional<std::string>& note);
inline constexpr int kNotesPageWidthBytes = 36;
inline constexpr int kNotesPageMaxLines = 26;

} // namespace bramblet::calendarwindow
