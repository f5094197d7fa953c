/*
 * Converts amounts between typed text, workbook numbers, Double column values and whole cents, and
 * writes amounts and percentage shares as text. Parsing builds cents from digits, and shares are
 * divided in 128-bit integers, so neither goes through floating point. One helper writes
 * hundredths as the shortest decimal text, and it serves both amountText and shareText.
 */
#include "modules/ledger/Money.h"

#include <cmath>
#include <cstdlib>

namespace bramblet::ledger {

namespace {

// Products of an amount total and 10000 can pass 64 bits.
__extension__ using Wide = __int128;

/// Hundredths as plain decimal text without trailing zeros.
std::string hundredthsText(std::int64_t hundredths) {
    // For example, -305 has magnitude 305 and gives "-3", then ".05".
    const bool negative = hundredths < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    // A fraction of 50 gives ".5", 5 gives ".05", and 0 adds nothing, so 10000 gives "100".
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

} // namespace

// For example, "  -012.5 " is trimmed, its sign taken off, and split into whole "012" and fraction
// "5"; the significant digits "12" give 1200, the fraction adds 50, and the result is -1250.
ParsedAmount parseAmount(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty())
        return {std::nullopt, AmountError::Empty};
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digitsOnly = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A lone "." or a bare sign has no digits at all and is refused; "12." and ".5" each keep one
    // side and pass.
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction) ||
        fraction.size() > 2)
        return {std::nullopt, AmountError::NotANumber};
    // Leading zeros are dropped before the digits are counted, so "000012" is 12 and "000" leaves
    // no digits, which gives 0.
    const std::string_view significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // Twelve whole digits plus two decimals reach at most kMaxAmountCents, so the digit loop
    // cannot overflow.
    if (significant.size() > 12)
        return {std::nullopt, AmountError::TooLarge};
    Cents cents = 0;
    for (const char c : significant)
        cents = cents * 10 + (c - '0');
    cents *= 100;
    if (!fraction.empty())
        cents += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
    // The error field keeps its default on success; callers look at cents first.
    return {negative ? -cents : cents, AmountError::NotANumber};
}

std::optional<Cents> centsOfNumber(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // For example, 12.345 gives 1234.5 hundredths, which lies 0.5 from 1235, beyond the tolerance,
    // so the value is refused.
    const double hundredths = value * 100;
    const double rounded = std::round(hundredths);
    if (std::fabs(rounded) > static_cast<double>(kMaxAmountCents))
        return std::nullopt;
    // A number typed with two decimals lands within rounding noise of whole cents.
    if (std::fabs(hundredths - rounded) > 1e-6 * std::max(1.0, std::fabs(hundredths)))
        return std::nullopt;
    return static_cast<Cents>(rounded) == 0 ? 0 : static_cast<Cents>(rounded);
}

double storedAmount(Cents cents) {
    return static_cast<double>(cents) / 100.0;
}

Cents centsOfStored(double stored) {
    // A non-finite stored value reads as 0; rounding to the nearest cent turns a stored 12.4999…
    // back into 1250.
    return std::isfinite(stored) ? static_cast<Cents>(std::llround(stored * 100)) : 0;
}

std::string amountText(Cents cents) {
    return hundredthsText(cents);
}

// For example, 1 of 3 gives 10000 / 3 = 3333 with remainder 1; twice the remainder is 2 < 3, so
// the text is "33.33%". 2 of 3 gives 6666 with remainder 2; 4 ≥ 3 rounds it to 6667, so "66.67%".
std::string shareText(Cents part, Cents whole) {
    if (whole == 0)
        return {};
    // Hundredths of a percent, rounded half away from zero, in integers (no drift).
    const Wide scaled = static_cast<Wide>(part) * 10000;
    Wide quotient = scaled / whole;
    const Wide remainder = scaled % whole;
    const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    const Wide absWhole = whole < 0 ? -static_cast<Wide>(whole) : whole;
    if (twice >= absWhole)
        quotient += ((scaled < 0) != (whole < 0)) ? -1 : 1;
    return hundredthsText(static_cast<std::int64_t>(quotient)) + "%";
}

} // namespace bramblet::ledger
