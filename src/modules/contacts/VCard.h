#pragma once
// vCard files as content lines (RFC 2425/2426 for 3.0, RFC 6350 for 4.0, and the versit 2.1
// files of older phones): reading one or many cards with folded lines, quoted-printable
// values, CHARSET parameters and bare 2.1 parameters, reporting what could not be read by
// its line; and writing cards with escaped, folded lines. What the properties mean for a
// contact is VCardContacts.h's business.

#include "data/Database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet::vcard {

struct Parameter {
    std::string name;                ///< upper case; a bare 2.1 parameter becomes TYPE or ENCODING
    std::vector<std::string> values; ///< quotes removed; TYPE values split at ','
};

struct Property {
    int line = 0;      ///< the physical line it starts on (1-based)
    std::string group; ///< "item1" of "item1.EMAIL", else empty
    std::string name;  ///< upper case
    std::vector<Parameter> params;
    /// The value after the first ':', quoted-printable decoded and converted to UTF-8 (a
    /// base64 value stays as it is, without blanks). Text escapes are still in place.
    std::string value;

    /// The first value of a parameter, or empty.
    std::string param(std::string_view name) const;
    /// Whether a TYPE value (case-insensitive) is given; PREF also counts when PREF=1.
    bool hasType(std::string_view type) const;
    /// Whether the value is base64 (ENCODING=b or BASE64).
    bool isBase64() const;
};

struct Card {
    int line = 0;        ///< the line of BEGIN:VCARD
    std::string version; ///< "2.1", "3.0" or "4.0" as the card says ("3.0" when it does not)
    std::vector<Property> properties;
    bool complete = false; ///< END:VCARD was found

    const Property* first(std::string_view name) const;
    std::vector<const Property*> all(std::string_view name) const;
};

/// Something in the file that could not be read as written.
struct Problem {
    int line = 0;
    std::string message;
};
/// "第12行：" followed by the message.
std::string describe(const Problem& problem);

struct ReadResult {
    std::vector<Card> cards;
    std::vector<Problem> problems;
};

/// Reads every card of a file. A card without END:VCARD is kept (with a problem); a line
/// that is no content line is skipped (with a problem).
ReadResult readCards(std::string_view bytes);

/// A text value with its escapes resolved: "\n", "\,", "\;", "\\" (in a 2.1 card only "\;").
std::string textOf(const Card& card, std::string_view value);
/// The parts of a structured value (N, ADR, ORG), split at unescaped ';', each resolved.
std::vector<std::string> componentsOf(const Card& card, std::string_view value);
/// The items of a list value (CATEGORIES), split at unescaped ',', each resolved.
std::vector<std::string> listOf(const Card& card, std::string_view value);

/// Base64 (blanks ignored); none when the text is not base64.
std::optional<Bytes> decodeBase64(std::string_view text);
std::string encodeBase64(const Bytes& bytes);

/// A text escaped for a vCard value ('\\', ',', ';' and line breaks).
std::string escapeText(std::string_view text);

/// Writes cards: CRLF line ends, lines folded at 75 octets without splitting a character.
class Writer {
public:
    explicit Writer(std::string version) : m_version(std::move(version)) {}
    const std::string& version() const { return m_version; }

    void begin();
    void end();
    /// A line "NAME" + params + ":" + value; the value is written as it is.
    void raw(std::string_view nameAndParams, std::string_view value);
    /// A text value, escaped.
    void text(std::string_view nameAndParams, std::string_view value);
    /// A structured value: each part escaped, joined by ';'.
    void structured(std::string_view nameAndParams, const std::vector<std::string>& parts);
    /// A list value: each item escaped, joined by ','.
    void list(std::string_view nameAndParams, const std::vector<std::string>& items);

    const std::string& bytes() const { return m_out; }

private:
    std::string m_version;
    std::string m_out;
};

} // namespace bramblet::vcard
