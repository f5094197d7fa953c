#pragma once
// Amounts of money, kept exactly as whole cents. The data file stores them in Double
// columns (12.5 is 12.5); every sum is taken over whole cents, so totals are exactly what
// the listed entries add up to, however many there are.

#include "data/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramblet::ledger {

using Cents = std::int64_t;

/// A text without the blanks (spaces, tabs) around it, as amounts, names and keywords are
/// taken.
inline std::string_view trimBlanks(std::string_view text) {
    return rules::trimmed(text, " \t");
}

/// The largest amount an entry may hold: 12 whole digits keep every cent exact in a Double.
inline constexpr Cents kMaxAmountCents = 99'999'999'999'999;

/// Why an amount text is not taken.
enum class AmountError { Empty, NotANumber, TooLarge };

/// An amount as typed: blanks around it, an optional sign, digits with at most two of them
/// after the point ("12", "12.5", "-3.05", ".5", "12."). "-0" is 0.
struct ParsedAmount {
    std::optional<Cents> cents;
    AmountError error = AmountError::NotANumber;
};
ParsedAmount parseAmount(std::string_view text);

/// An amount read from a number (a workbook cell): whole cents, or empty when it has more
/// than two decimals, is not finite or is too large.
std::optional<Cents> centsOfNumber(double value);

/// Cents to the value a Double column stores, and back (to the nearest cent).
double storedAmount(Cents cents);
Cents centsOfStored(double stored);

/// The shortest plain decimal text of an amount: "12.5", "100", "0.05", "-3.05".
std::string amountText(Cents cents);

/// `part` as a share of `whole`, rounded to two decimals and written as plain decimal text
/// with "%" ("37.5%", "12.33%"); empty when `whole` is 0.
std::string shareText(Cents part, Cents whole);

} // namespace bramblet::ledger
