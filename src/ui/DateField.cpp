/*
 * Implements the fixed-width date text and its editing rules. Character indexes are converted to
 * display cells and back (ASCII counts one cell, anything else two). Each part is read by cutting
 * a fixed cell range out of the text and trimming it. DateFieldState keeps only the text, a
 * character-based selection and a replace flag, and year(), month() and day() are reparsed from
 * the text each time. Key and spin edits therefore rewrite the text through setParts or
 * formatDateText and then reselect a part with selectPart.
 */
#include "ui/DateField.h"

namespace bramblet {
namespace {

// Cell ranges of the three parts and the cell just after each part's digits.
constexpr int kYearFirst = 0, kYearLast = 4, kYearEnd = 5;
constexpr int kMonthFirst = 7, kMonthLast = 8, kMonthEnd = 9;
constexpr int kDayFirst = 11, kDayLast = 12, kDayEnd = 13;

// The spinner wraps the year inside this span (the stored behaviour; typing reaches further).
constexpr int kSpinYearLow = -3000;
constexpr int kSpinYearHigh = 10000;

// Keeps each character whose starting cell lies in [first, last] and stops once past last. For "
// 2009年 5月15日" with cells 7-8 it keeps " 5", which the callers trim to "5".
QString cellRange(const QString& text, int first, int last) {
    QString out;
    int cell = 0;
    for (const QChar c : text) {
        if (cell >= first && cell <= last)
            out += c;
        cell += cellWidth(c);
        if (cell > last)
            break;
    }
    return out;
}

QString padded(const QString& part, int cells) {
    return part.rightJustified(cells, QLatin1Char(' '));
}

// Any value above high becomes low and any below low becomes high, so month 13 gives 1 and month 0
// gives 12.
int wrap(int value, int low, int high) {
    if (value > high)
        return low;
    if (value < low)
        return high;
    return value;
}

} // namespace

int cellWidth(QChar c) {
    return c.unicode() < 0x80 ? 1 : 2;
}

// Sums the widths of the characters before index, which is clamped to the text length. In " 2009年
// 5月15日", index 6 is cell 7 (five ASCII cells plus two for 年).
int cellOfIndex(const QString& text, int index) {
    int cell = 0;
    for (int i = 0; i < index && i < text.size(); ++i)
        cell += cellWidth(text.at(i));
    return cell;
}

// A cell inside a two-cell character rounds up to the next character, and a cell past the end
// gives the text length. For example, cell 6 (the second half of 年) gives index 6.
int indexOfCell(const QString& text, int cell) {
    int at = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (at >= cell)
            return i;
        at += cellWidth(text.at(i));
    }
    return static_cast<int>(text.size());
}

// (2009, 5, 15) gives " 2009年 5月15日" and (-44, 3, 7) gives "  -44年 3月 7日".
QString formatDateText(int year, int month, int day) {
    return padded(QString::number(year == 0 ? -1 : year), 5) + QStringLiteral("年") +
           padded(QString::number(month), 2) + QStringLiteral("月") + padded(QString::number(day), 2) +
           QStringLiteral("日");
}

QString dateFieldYear(const QString& text) {
    return cellRange(text, kYearFirst, kYearLast).trimmed();
}

QString dateFieldMonth(const QString& text) {
    return cellRange(text, kMonthFirst, kMonthLast).trimmed();
}

QString dateFieldDay(const QString& text) {
    return cellRange(text, kDayFirst, kDayLast).trimmed();
}

int datePartValue(const QString& part) {
    if (part == QStringLiteral("-"))
        return -1;
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

DateFieldState::DateFieldState() : DateFieldState(2000, 1, 1) {}

DateFieldState::DateFieldState(int year, int month, int day) {
    setDate(year, month, day);
}

void DateFieldState::setDate(int year, int month, int day) {
    m_text = formatDateText(year, month, day);
    m_selStart = 0;
    m_selLength = 0;
}

// The caret on 年 still counts as Year and the caret on 月 as Month. In " 2009年 5月15日", index 6 is
// cell 7, which is already Month.
DateFieldState::Part DateFieldState::partAt(int caret) const {
    const int cell = cellOfIndex(m_text, caret);
    if (cell < kMonthFirst)
        return Part::Year;
    if (cell < kDayFirst)
        return Part::Month;
    return Part::Day;
}

// Selects only the digits, right-aligned against the part's end cell. Month "5" starts at cell
// 9-1=8, which is index 7 in " 2009年 5月15日". An empty part leaves a bare caret at the end cell.
void DateFieldState::selectPart(Part part) {
    const QString digits = part == Part::Year ? yearText() : part == Part::Month ? monthText() : dayText();
    const int end = part == Part::Year ? kYearEnd : part == Part::Month ? kMonthEnd : kDayEnd;
    m_selStart = indexOfCell(m_text, end - static_cast<int>(digits.size()));
    m_selLength = static_cast<int>(digits.size());
}

void DateFieldState::setParts(const QString& year, const QString& month, const QString& day) {
    m_text = padded(year, 5) + QStringLiteral("年") + padded(month, 2) + QStringLiteral("月") +
             padded(day, 2) + QStringLiteral("日");
}

void DateFieldState::completeLoneMinus() {
    if (yearText() == QStringLiteral("-"))
        setParts(QStringLiteral("-1"), monthText(), dayText());
}

void DateFieldState::focusGained() {
    m_replace = true;
    selectPart(Part::Year);
}

void DateFieldState::click(int caret) {
    // The part is found from the text as it was clicked, before a lone minus is completed.
    const Part part = partAt(caret);
    completeLoneMinus();
    selectPart(part);
    m_replace = true;
}

void DateFieldState::focusLost() {
    setDate(year(), month(), day());
}

// A minus changes only the year; in the month or day it returns false. The arrows stop at the
// ends: Right from the day reselects the day, and Left from the year reselects the year.
bool DateFieldState::key(int virtualKey) {
    const bool digit = virtualKey >= vk::kDigit0 && virtualKey <= vk::kDigit9;
    const Part part = caretPart();
    if (digit || virtualKey == vk::kMinus) {
        if (part == Part::Year) {
            typeYear(virtualKey);
            return true;
        }
        if (!digit)
            return false;
        typeTwoDigit(part, virtualKey - vk::kDigit0, part == Part::Month ? 12 : 31);
        return true;
    }
    switch (virtualKey) {
    case vk::kRight:
        completeLoneMinus();
        selectPart(part == Part::Year ? Part::Month : Part::Day);
        m_replace = true;
        return true;
    case vk::kLeft:
        completeLoneMinus();
        selectPart(part == Part::Day ? Part::Month : Part::Year);
        m_replace = true;
        return true;
    case vk::kUp:
        spin(1);
        return true;
    case vk::kDown:
        spin(-1);
        return true;
    default:
        return false;
    }
}

void DateFieldState::typeYear(int virtualKey) {
    const QString current = yearText();
    QString year;
    if (virtualKey == vk::kMinus) {
        year = QStringLiteral("-");
    } else {
        const QChar typed = QLatin1Char(static_cast<char>('0' + (virtualKey - vk::kDigit0)));
        const bool minus = current.startsWith(QLatin1Char('-'));
        // The year grows digit by digit up to 4 digits, or up to 5 when it starts with "1" or "-".
        // For example, "2009" followed by 5 restarts as "5", while "1999" followed by 9 gives
        // "19999". In replace mode a typed 0 starts the year as "-1", and after a lone "-" a 0 is
        // ignored.
        const bool append =
            !m_replace && ((current.size() < 4 && !minus) ||
                           (current.size() <= 4 && (minus || current.startsWith(QLatin1Char('1')))));
        if (append)
            year = (current == QStringLiteral("-") && typed == QLatin1Char('0')) ? current
                                                                                 : current.right(4) + typed;
        else
            year = typed == QLatin1Char('0') ? QStringLiteral("-1") : QString(typed);
    }
    setParts(year, monthText(), dayText());
    selectPart(Part::Year);
    m_replace = false;
}

void DateFieldState::typeTwoDigit(Part part, int digit, int bound) {
    const QString current = part == Part::Month ? monthText() : dayText();
    int value = digit;
    // A second digit joins the first only if the result stays within the bound. Month "1" then 5
    // gives 15 > 12, so the month becomes 5. A result of 0 becomes 1.
    if (!m_replace && current.size() == 1) {
        value = current.toInt() * 10 + digit;
        if (value > bound)
            value = digit;
    }
    if (value == 0)
        value = 1;
    if (part == Part::Month)
        setParts(yearText(), QString::number(value), dayText());
    else
        setParts(yearText(), monthText(), QString::number(value));
    selectPart(part);
    m_replace = false;
}

// The year wraps within kSpinYearLow..kSpinYearHigh and skips 0, so a step down from 1 gives -1
// and a step up from -1 gives 1. The day wraps within 1-31 whatever the month. The text is rebuilt
// whole, which also completes a lone minus; replace mode is left unchanged.
void DateFieldState::spin(int delta) {
    const Part part = caretPart();
    int y = year();
    int m = month();
    int d = day();
    switch (part) {
    case Part::Year:
        y = wrap(y + delta, kSpinYearLow, kSpinYearHigh);
        if (y == 0)
            y = delta < 0 ? -1 : 1;
        break;
    case Part::Month:
        m = wrap(m + delta, 1, 12);
        break;
    case Part::Day:
        d = wrap(d + delta, 1, 31);
        break;
    }
    m_text = formatDateText(y, m, d);
    selectPart(part);
}

} // namespace bramblet
