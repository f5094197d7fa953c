// The ordering rule of the sortable lists: GBK text order, numbers with their tolerance,
// dates in the forms the lists show, and the descending variant.

#include "data/ListOrder.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

std::vector<std::string> sorted(const std::vector<std::string>& cells, SortKind kind,
                                bool descending = false) {
    std::vector<std::string> out;
    for (std::size_t row : sortListOrder(cells, kind, descending))
        out.push_back(cells[row]);
    return out;
}

TEST(ListOrder, KeysCompareAsTheirKindSays) {
    struct Case {
        SortKind kind;
        const char* a;
        const char* b;
        bool less;
    };
    // clang-format off
    const Case cases[] = {
        {SortKind::Text, "李四", "张三", true},   // 李 C0EE before 张 D5C5 in GBK (Unicode has them the other way)
        {SortKind::Text, "张三", "李四", false},
        {SortKind::Text, "Zed", "abc", true},     // case-sensitive byte order
        {SortKind::Text, "abc", "阿", true},      // ASCII before Chinese
        {SortKind::Text, "啊", "阿", true},       // B0A1 is the first GBK character
        {SortKind::Number, "9", "10", true},
        {SortKind::Number, "10", "9", false},
        {SortKind::Number, "1.00000001", "1", false}, // within the tolerance: equal
        {SortKind::Number, "1", "1.00000001", false},
        {SortKind::Number, "1", "1.000001", true},
        {SortKind::Number, "abc", "-1", false},    // a text reads as 0
        {SortKind::Number, "-1", "abc", true},
        {SortKind::Date, "2009年5月20日", "2009-05-21", true},
        {SortKind::Date, "2009/5/21", "2009年5月20日", false},
        {SortKind::Date, "2009-5-20 08:00", "2009-5-20 7:59:59", false},
        {SortKind::Date, "2009-5-20", "2009-5-20 00:00:01", true},
        {SortKind::Date, "没有", "-4000年1月1日", true}, // not a date: first
        {SortKind::Date, "2009-2-30", "1900-1-1", true}, // no such day: not a date
        {SortKind::Date, "1582-10-04", "1582-10-15", true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(sortKeyLess(c.kind, c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(ListOrder, RowsAreReorderedAndEqualKeysKeepTheirPlaces) {
    EXPECT_EQ(sorted({"张三", "李四", "Bob", "alice"}, SortKind::Text),
              (std::vector<std::string>{"Bob", "alice", "李四", "张三"}));
    EXPECT_EQ(sorted({"10", "9", "9.0", "x"}, SortKind::Number),
              (std::vector<std::string>{"x", "9", "9.0", "10"}));
    EXPECT_EQ(sorted({"10", "9", "9.0", "x"}, SortKind::Number, true),
              (std::vector<std::string>{"10", "9", "9.0", "x"}));
    EXPECT_EQ(sorted({"2001年1月1日", "", "1999-12-31 23:00", "2001-1-1"}, SortKind::Date, true),
              (std::vector<std::string>{"2001年1月1日", "2001-1-1", "1999-12-31 23:00", ""}));
    EXPECT_TRUE(sortListOrder({}, SortKind::Text).empty());
}

} // namespace
