// The date-entry field's rules: the fixed-width date text and what keys, the spinner,
// clicks and focus do to it, part by part.

#include "ui/DateField.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

TEST(DateText, FixedCellsWithYearZeroShownAsMinusOne) {
    EXPECT_EQ(formatDateText(2009, 5, 15), QStringLiteral(" 2009年 5月15日"));
    EXPECT_EQ(formatDateText(0, 12, 1), QStringLiteral("   -1年12月 1日"));
    EXPECT_EQ(formatDateText(-4600, 12, 31), QStringLiteral("-4600年12月31日"));
    EXPECT_EQ(formatDateText(10000, 1, 1), QStringLiteral("10000年 1月 1日"));
    const QString text = formatDateText(-1, 12, 1);
    EXPECT_EQ(dateFieldYear(text), QStringLiteral("-1"));
    EXPECT_EQ(dateFieldMonth(text), QStringLiteral("12"));
    EXPECT_EQ(dateFieldDay(text), QStringLiteral("1"));
}

TEST(DateText, ChineseCharactersCountTwoCells) {
    EXPECT_EQ(cellOfIndex(QStringLiteral(" 2009年 5月"), 6), 7); // after 年
    EXPECT_EQ(indexOfCell(QStringLiteral(" 2009年 5月"), 7), 6);
    // A Chinese character inside the year cells takes two of its five cells.
    const QString odd = QStringLiteral("中文9年 5月15日");
    EXPECT_EQ(dateFieldYear(odd), QStringLiteral("中文9"));
    EXPECT_EQ(dateFieldMonth(odd), QStringLiteral("5"));
    EXPECT_EQ(dateFieldDay(odd), QStringLiteral("15"));
}

// Runs a script on a field: F focus gained, L focus lost, C<n> left click with the caret
// at character n, < > ^ v the arrow keys, - the minus key, 0-9 digits, + and _ spin up
// and down (spinner or wheel).
DateFieldState run(int year, int month, int day, const std::string& script) {
    DateFieldState field(year, month, day);
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        switch (c) {
        case 'F':
            field.focusGained();
            break;
        case 'L':
            field.focusLost();
            break;
        case 'C':
            field.click(script[++i] - '0');
            break;
        case '<':
            field.key(vk::kLeft);
            break;
        case '>':
            field.key(vk::kRight);
            break;
        case '^':
            field.key(vk::kUp);
            break;
        case 'v':
            field.key(vk::kDown);
            break;
        case '-':
            field.key(vk::kMinus);
            break;
        case '+':
            field.spin(1);
            break;
        case '_':
            field.spin(-1);
            break;
        default:
            field.key(vk::kDigit0 + (c - '0'));
            break;
        }
    }
    return field;
}

QString selected(const DateFieldState& field) {
    return field.text().mid(field.selectionStart(), field.selectionLength());
}

struct Case {
    int year, month, day;
    const char* script;
    const char* text;
    const char* selection;
};

TEST(DateFieldState, KeysSpinnerClicksAndFocus) {
    // clang-format off
    const Case cases[] = {
        // Focus selects the year's digits; a digit then replaces it.
        {2009, 5, 15, "F",      " 2009年 5月15日", "2009"},
        {2009, 5, 15, "F0",     "   -1年 5月15日", "-1"},    // a replacing 0 gives -1
        {2009, 5, 15, "F1999",  " 1999年 5月15日", "1999"},
        {2009, 5, 15, "F19995", "19995年 5月15日", "19995"}, // a year beginning with 1 takes a fifth digit
        {2009, 5, 15, "F20095", "    5年 5月15日", "5"},     // four digits not beginning with 1: replaced
        {2009, 5, 15, "F-",     "    -年 5月15日", "-"},
        {2009, 5, 15, "F-0",    "    -年 5月15日", "-"},     // 0 after a lone minus is ignored
        {2009, 5, 15, "F-05",   "   -5年 5月15日", "-5"},
        {2009, 5, 15, "F-46001","    1年 5月15日", "1"},     // "-4600" is full: the 1 replaces it
        {2009, 5, 15, "F-C0",   "   -1年 5月15日", "-1"},    // a lone minus left by a click
        {2009, 5, 15, "F-L",    "   -1年 5月15日", ""},      // ... or by losing the focus
        {2009, 5, 15, "F->",    "   -1年 5月15日", "5"},     // ... or by an arrow
        // Month and day: two digits when the second keeps within the bound.
        {2009, 5, 15, "F>15",   " 2009年 5月15日", "5"},     // 15 > 12: the 5 replaces the 1
        {2009, 5, 15, "F>12",   " 2009年12月15日", "12"},
        {2009, 5, 15, "F>0",    " 2009年 1月15日", "1"},     // 0 becomes 1
        {2009, 5, 15, "F>-",    " 2009年 5月15日", "5"},     // minus ignored in the month
        {2009, 5, 15, "F>>31",  " 2009年 5月31日", "31"},
        {2009, 5, 15, "F>>32",  " 2009年 5月 2日", "2"},
        {2009, 5, 15, "F>>3>1", " 2009年 5月 1日", "1"},     // an arrow turns replace mode on again
        // Arrows move between the parts.
        {2009, 5, 15, "F>>",    " 2009年 5月15日", "15"},
        {2009, 5, 15, "F>><",   " 2009年 5月15日", "5"},
        {2009, 5, 15, "F><",    " 2009年 5月15日", "2009"},
        {2009, 5, 15, "F<",     " 2009年 5月15日", "2009"},
        // Clicks select the part under the caret (cells 0-5 year, 7-9 month, 11 on day).
        {2009, 5, 15, "C5",     " 2009年 5月15日", "2009"},
        {2009, 5, 15, "C6",     " 2009年 5月15日", "5"},
        {2009, 5, 15, "C9",     " 2009年 5月15日", "15"},
        // Spinning: the part under the caret, with its wraps; no year 0.
        {2009, 5, 15, "F+",     " 2010年 5月15日", "2010"},
        {2009, 5, 15, "F^",     " 2010年 5月15日", "2010"},
        {1, 5, 15,    "F_",     "   -1年 5月15日", "-1"},
        {-1, 5, 15,   "F+",     "    1年 5月15日", "1"},
        {10000, 5, 15,"F+",     "-3000年 5月15日", "-3000"},
        {-3000, 5, 15,"Fv",     "10000年 5月15日", "10000"},
        {2009, 12, 15,"F>+",    " 2009年 1月15日", "1"},
        {2009, 1, 15, "F>_",    " 2009年12月15日", "12"},
        {2009, 5, 31, "F>>+",   " 2009年 5月 1日", "1"},
        {2009, 5, 1,  "F>>_",   " 2009年 5月31日", "31"},
        {2009, 2, 31, "F>>v",   " 2009年 2月30日", "30"},   // the day is not tested against the month
    };
    // clang-format on
    for (const Case& c : cases) {
        const DateFieldState field = run(c.year, c.month, c.day, c.script);
        EXPECT_EQ(field.text(), QString::fromUtf8(c.text)) << c.script;
        EXPECT_EQ(selected(field), QString::fromUtf8(c.selection)) << c.script;
    }
}

TEST(DateFieldState, ReplaceModeFollowsSelectionAndTyping) {
    DateFieldState field(2009, 5, 15);
    field.focusGained();
    EXPECT_TRUE(field.replaceMode());
    field.key(vk::kDigit0 + 2);
    EXPECT_FALSE(field.replaceMode());
    field.key(vk::kRight);
    EXPECT_TRUE(field.replaceMode());
    EXPECT_FALSE(field.key(65)); // any other key does nothing
    EXPECT_EQ(field.year(), 2);
}

} // namespace
