#pragma once
// Conversion between the UTF-8 used inside the program and the GBK code page of the
// stored formats (the password-field cipher, the data-file key, text imports and exports).

#include <optional>
#include <string>
#include <string_view>

namespace bramblet {

/// UTF-8 to GBK bytes. Characters outside GBK are written in GB18030 (a superset whose
/// bytes for every GBK character are the same), so no text is ever lost.
std::string utf8ToGbk(std::string_view utf8);

/// GBK (GB18030) bytes to UTF-8; a byte sequence that is not valid becomes U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

/// Orders two UTF-8 texts by the bytes of their GBK encoding, as the stored design sorts
/// list rows by a text column (common Chinese characters then follow their GBK codes).
bool gbkLess(std::string_view a, std::string_view b);

/// The text of a file we import, as UTF-8: a UTF-8 byte-order mark is dropped and the rest
/// read as UTF-8; otherwise bytes that are valid UTF-8 are taken as they are, and anything
/// else is read as GBK (the code page our exports write).
std::string textFromImportedFile(std::string_view bytes);
/// Text in a named character set (a file's CHARSET, e.g. "GB2312", "Big5", "ISO-8859-1") as
/// UTF-8; the GB family is read as GB18030, its superset. None when the name is not a
/// character set we can convert from. Invalid sequences become U+FFFD.
std::optional<std::string> charsetToUtf8(std::string_view bytes, std::string_view charset);
/// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// The leading decimal number of a text as the stored format reads it: blanks skipped,
/// an optional sign, digits, an optional fraction and exponent; "12abc" gives 12, "" or
/// "abc" gives 0.
double leadingNumber(std::string_view text);
/// As leadingNumber, truncated towards zero to an integer.
long long leadingInteger(std::string_view text);

/// A whole number written plainly: blanks around, an optional minus, 1 to 12 digits and nothing
/// else. Empty text, "-", "12abc" or "1.5" give none: what an input check refuses.
std::optional<long long> plainInteger(std::string_view text);

} // namespace bramblet
