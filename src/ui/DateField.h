#pragma once
// The date-entry field's text and rules, without widgets: the fixed-width date text
// " 2009年 5月15日" and how keys, the spinner, clicks and focus change it part by part.
//
// Positions are counted in cells as the stored fixed-width format counts them: an ASCII
// character is one cell, a Chinese character two. Cells: year 0-4, 年 5-6, month 7-8,
// 月 9-10, day 11-12, 日 13-14. The widget (DateEdit) maps these onto its line edit.

#include <QString>

namespace bramblet {

/// The date text: year right-aligned in 5 cells, "年", month in 2, "月", day in 2, "日".
/// A year of 0 is written as -1 (there is no year 0 on display).
QString formatDateText(int year, int month, int day);

/// The trimmed digits of cells 0-4, 7-8 and 11-12 of a date text.
QString dateFieldYear(const QString& text);
QString dateFieldMonth(const QString& text);
QString dateFieldDay(const QString& text);

/// A part read as a whole number, as the field reads it back: a lone "-" is -1, anything
/// unreadable 0.
int datePartValue(const QString& part);

/// Cells taken by one character (1 for ASCII, 2 otherwise).
int cellWidth(QChar c);
/// The cell at which character `index` of `text` starts.
int cellOfIndex(const QString& text, int index);
/// The first character index whose cell is at or after `cell`.
int indexOfCell(const QString& text, int cell);

/// Windows virtual-key codes the field reacts to.
namespace vk {
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDigit0 = 48;
inline constexpr int kDigit9 = 57;
inline constexpr int kMinus = 189;
} // namespace vk

/// The state of one field: its text, the selection (in characters) and replace mode, which
/// is on when a part has just been selected by focus, click or arrow key and off once a
/// digit has been typed.
class DateFieldState {
public:
    enum class Part { Year, Month, Day };

    DateFieldState();
    explicit DateFieldState(int year, int month, int day);

    const QString& text() const { return m_text; }
    void setDate(int year, int month, int day);
    /// Selection in characters of text(); the caret stands at its start.
    int selectionStart() const { return m_selStart; }
    int selectionLength() const { return m_selLength; }
    bool replaceMode() const { return m_replace; }

    QString yearText() const { return dateFieldYear(m_text); }
    QString monthText() const { return dateFieldMonth(m_text); }
    QString dayText() const { return dateFieldDay(m_text); }
    int year() const { return datePartValue(yearText()); }
    int month() const { return datePartValue(monthText()); }
    int day() const { return datePartValue(dayText()); }

    /// The part the caret (character index) stands in.
    Part partAt(int caret) const;
    Part caretPart() const { return partAt(m_selStart); }

    void focusGained();
    /// Left button released with the caret at character `caret`.
    void click(int caret);
    /// Rebuilds the text from the three parts read as whole numbers.
    void focusLost();
    /// A key press (virtual-key code); true when the text or selection changed. Every key
    /// is consumed by the field whether or not it does anything.
    bool key(int virtualKey);
    /// Spinner, wheel or up/down arrow: changes the part under the caret by `delta`.
    void spin(int delta);
    /// Selects the digits of a part.
    void selectPart(Part part);

private:
    void setParts(const QString& year, const QString& month, const QString& day);
    void typeYear(int virtualKey);
    void typeTwoDigit(Part part, int digit, int bound);
    void completeLoneMinus();

    QString m_text;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_replace = false;
};

} // namespace bramblet
