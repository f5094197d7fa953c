#include "data/ListOrder.h"

#include "calendar/CalendarDate.h"
#include "data/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bramblet {
namespace {

constexpr double kNumberTolerance = 1e-7;

// Reads an unsigned decimal number at `pos`; none when there is no digit.
std::optional<int> readNumber(std::string_view text, size_t& pos) {
    const size_t start = pos;
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6)
        value = value * 10 + (text[pos++] - '0');
    if (pos == start)
        return std::nullopt;
    return static_cast<int>(value);
}

bool skip(std::string_view text, size_t& pos, std::string_view what) {
    if (text.substr(pos, what.size()) != what)
        return false;
    pos += what.size();
    return true;
}

void skipBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

// The time of day after a date, as a fraction of a day; 0 when there is none.
std::optional<double> timeFraction(std::string_view text, size_t pos) {
    skipBlanks(text, pos);
    if (pos == text.size())
        return 0.0;
    const auto hour = readNumber(text, pos);
    if (!hour || !skip(text, pos, ":"))
        return std::nullopt;
    const auto minute = readNumber(text, pos);
    int second = 0;
    if (!minute)
        return std::nullopt;
    if (skip(text, pos, ":")) {
        const auto s = readNumber(text, pos);
        if (!s)
            return std::nullopt;
        second = *s;
    }
    skipBlanks(text, pos);
    if (pos != text.size() || *hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    return (*hour * 3600.0 + *minute * 60.0 + second) / 86400.0;
}

// The GBK bytes of every cell. One conversion for all of them: opening the converter once
// per cell costs more than the conversion itself. GBK has no zero byte but NUL's own.
std::vector<std::string> gbkKeys(const std::vector<std::string>& cells) {
    std::vector<std::string> keys;
    keys.reserve(cells.size());
    const bool separable = std::none_of(
        cells.begin(), cells.end(), [](const std::string& c) { return c.find('\0') != std::string::npos; });
    if (!separable) {
        for (const std::string& cell : cells)
            keys.push_back(utf8ToGbk(cell));
        return keys;
    }
    std::string joined;
    for (const std::string& cell : cells) {
        joined += cell;
        joined += '\0';
    }
    const std::string all = utf8ToGbk(joined);
    size_t start = 0;
    for (size_t i = 0; i < all.size() && keys.size() < cells.size(); ++i) {
        if (all[i] == '\0') {
            keys.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    keys.resize(cells.size());
    return keys;
}

} // namespace

std::optional<double> dateTimeKey(std::string_view text) {
    size_t pos = 0;
    skipBlanks(text, pos);
    const bool negative = skip(text, pos, "-");
    const auto year = readNumber(text, pos);
    if (!year)
        return std::nullopt;
    const bool chinese = text.substr(pos, 3) == "年";
    std::string_view separator;
    if (chinese)
        separator = "年";
    else if (pos < text.size() && (text[pos] == '-' || text[pos] == '/' || text[pos] == '.'))
        separator = text.substr(pos, 1);
    else
        return std::nullopt;
    pos += separator.size();
    const auto month = readNumber(text, pos);
    if (!month || !skip(text, pos, chinese ? std::string_view("月") : separator))
        return std::nullopt;
    const auto day = readNumber(text, pos);
    if (!day || (chinese && !skip(text, pos, "日")))
        return std::nullopt;
    const calendar::CalendarDate date{negative ? -*year : *year, *month, *day};
    if (!calendar::isValidDate(date))
        return std::nullopt;
    const auto fraction = timeFraction(text, pos);
    if (!fraction)
        return std::nullopt;
    return calendar::dayNumber(date) + *fraction;
}

bool sortKeyLess(SortKind kind, std::string_view a, std::string_view b) {
    switch (kind) {
    case SortKind::Number:
        return leadingNumber(a) < leadingNumber(b) - kNumberTolerance;
    case SortKind::Date: {
        const auto x = dateTimeKey(a);
        const auto y = dateTimeKey(b);
        if (!y)
            return false;
        return !x || *x < *y;
    }
    case SortKind::Text:
        break;
    }
    return gbkLess(a, b);
}

std::vector<std::size_t> sortListOrder(const std::vector<std::string>& cells, SortKind kind,
                                       bool descending) {
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Keys are made once per row: converting to GBK on every comparison would dominate.
    auto sortBy = [&](const auto& keys, auto less) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t x, std::size_t y) { return less(keys[x], keys[y]); });
    };
    switch (kind) {
    case SortKind::Text: {
        const std::vector<std::string> keys = gbkKeys(cells);
        sortBy(keys, [](const std::string& x, const std::string& y) { return x < y; });
        break;
    }
    case SortKind::Number: {
        std::vector<double> keys;
        keys.reserve(cells.size());
        for (const std::string& cell : cells)
            keys.push_back(leadingNumber(cell));
        sortBy(keys, [](double x, double y) { return x < y - kNumberTolerance; });
        break;
    }
    case SortKind::Date: {
        std::vector<std::optional<double>> keys;
        keys.reserve(cells.size());
        for (const std::string& cell : cells)
            keys.push_back(dateTimeKey(cell));
        sortBy(keys, [](const std::optional<double>& x, const std::optional<double>& y) {
            return y && (!x || *x < *y);
        });
        break;
    }
    }
    if (descending) {
        // Reverse the ascending order but keep equal keys in their original order.
        std::vector<std::size_t> reversed;
        reversed.reserve(order.size());
        size_t end = order.size();
        while (end > 0) {
            size_t begin = end - 1;
            while (begin > 0 && !sortKeyLess(kind, cells[order[begin - 1]], cells[order[begin]]))
                --begin;
            reversed.insert(reversed.end(), order.begin() + static_cast<std::ptrdiff_t>(begin),
                            order.begin() + static_cast<std::ptrdiff_t>(end));
            end = begin;
        }
        order = std::move(reversed);
    }
    return order;
}

} // namespace bramblet
