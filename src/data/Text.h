#pragma once
// Small text helpers the modules' rules share: trimming as the design trims, blank tests, ASCII case,
// HTML escaping.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace bramblet::rules {

/// `text` without the characters of `blanks` at either end; by default the spaces the
/// design's trimming removes.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " ") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// Whether `text` holds nothing but characters of `blanks`.
inline bool isBlank(std::string_view text, std::string_view blanks = " ") {
    return text.find_first_not_of(blanks) == std::string_view::npos;
}

/// ASCII letters in lower case.
inline std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

/// `text` safe inside HTML text and quoted attribute values (&, <, > and ").
inline std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace bramblet::rules
