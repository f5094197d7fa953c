#pragma once
// The ordering rule of the sortable lists (the address book, the anniversaries): rows are
// ordered by the text of one column read as a number, a text or a date. Numbers compare
// with a tolerance of 1e-7; texts compare byte by byte in their GBK encoding, case-sensitive,
// so common Chinese characters follow their GBK codes; dates compare as date-time values.
// No widgets here: the list helper of the window layer applies the order to its rows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

enum class SortKind { Number, Text, Date };

/// A cell read as a date-time: days since 2000-01-01 with the time as a fraction. Reads
/// "2009年5月20日", "2009-5-20", "2009/05/20" and "2009.5.20", each optionally followed by a
/// time "13:05" or "13:05:09"; none for anything else.
std::optional<double> dateTimeKey(std::string_view text);

/// Whether cell `a` goes before cell `b` in ascending order. Cells that do not read as a
/// date go before every date.
bool sortKeyLess(SortKind kind, std::string_view a, std::string_view b);

/// The order that sorts `cells` (one per row): result[i] is the row that goes to place i.
/// Equal keys keep their order; descending reverses the ascending order.
std::vector<std::size_t> sortListOrder(const std::vector<std::string>& cells, SortKind kind,
                                       bool descending = false);

} // namespace bramblet
