/*
 * Reads vCard text into Cards and writes it back. readCards works in stages: physicalLines splits
 * the bytes, and logicalLines joins folded and continued lines and tags each with its card's
 * version. Each logical line is then split into group, name, parameters and value and added to the
 * open card. A problem never stops reading; it is recorded with its line number and the rest is
 * kept. After reading, values stay escaped (base64 only loses its blanks, other text is decoded to
 * UTF-8), and textOf, componentsOf and listOf unescape them by the card's version. Writer produces
 * CRLF lines folded at 75 octets.
 */
#include "modules/contacts/VCard.h"

#include "data/TextCodec.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace bramblet::vcard {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The size test skips building the upper-case copies for strings that cannot match.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upper(a) == upper(b);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool blankLine(std::string_view line) {
    return trim(line).empty();
}

struct PhysicalLine {
    std::string_view text;
    int number;
};

// Splits at CR LF, LF or a lone CR (old Macintosh files).
std::vector<PhysicalLine> physicalLines(std::string_view bytes) {
    std::vector<PhysicalLine> lines;
    size_t start = 0;
    int number = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back({bytes.substr(start, i - start), number++});
        // CR LF counts as one break, not two.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back({bytes.substr(start), number});
    return lines;
}

// The position of the ':' that ends the name and parameters (not one inside quotes).
std::optional<size_t> valueColon(std::string_view line) {
    // A double quote toggles the quoted state, so in X;P="a:b":v the colon found is the one after
    // the closing quote.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return std::nullopt;
}

std::string_view headerOf(std::string_view line) {
    const auto colon = valueColon(line);
    return colon ? line.substr(0, *colon) : line;
}

// A plain substring test on the upper-cased header, so both ENCODING=QUOTED-PRINTABLE and a bare
// QUOTED-PRINTABLE match.
bool headerSays(std::string_view header, std::string_view what) {
    return upper(header).find(what) != std::string::npos;
}

bool base64Chars(std::string_view line) {
    line = trim(line);
    // True for a non-empty line made only of base64 characters, padding and blanks; this spots
    // unindented base64 continuation lines.
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' || isBlank(c);
    });
}

// The version a card declares, looked up from its BEGIN line on.
std::string versionFrom(const std::vector<PhysicalLine>& lines, size_t from) {
    // Starts at the BEGIN line itself and stops at END:VCARD or at the next card's BEGIN; a card
    // that names no version is read as 3.0.
    for (size_t i = from; i < lines.size(); ++i) {
        // Only the start of a line matters here (a photo's line may be very long).
        const std::string line = upper(trim(lines[i].text).substr(0, 32));
        if (line.starts_with("VERSION:"))
            return std::string(trim(std::string_view(line).substr(8)));
        if (line.starts_with("END:VCARD") || (i > from && line.starts_with("BEGIN:VCARD")))
            break;
    }
    return "3.0";
}

struct LogicalLine {
    std::string text;
    int number;
    std::string version; ///< of the card the line belongs to
};

// Joins folded lines, quoted-printable soft line breaks and the unindented base64 lines of
// 2.1 files into logical lines; blank lines are dropped.
std::vector<LogicalLine> logicalLines(const std::vector<PhysicalLine>& lines) {
    std::vector<LogicalLine> out;
    // The version carries over from one BEGIN to the next; lines before any card get 3.0.
    std::string version = "3.0";
    size_t j = 0;
    while (j < lines.size()) {
        // The logical line keeps the number of its first physical line, and problems report that
        // number.
        const PhysicalLine& first = lines[j++];
        if (blankLine(first.text))
            continue;
        std::string text(first.text);
        if (equalsNoCase(trim(text), "BEGIN:VCARD"))
            version = versionFrom(lines, j - 1);
        const std::string_view header = headerOf(first.text);
        const bool quotedPrintable = headerSays(header, "QUOTED-PRINTABLE");
        const bool base64 = headerSays(header, "BASE64") || headerSays(header, "ENCODING=B");
        const bool versit = version == "2.1";
        // Continuations are tried in order. First a quoted-printable soft break: the '=' is
        // removed and the next line is appended as it is. Then a folded line starting with a
        // blank, e.g. NOTE:ab followed by " cd" gives NOTE:ab cd in 2.1 and NOTE:abcd otherwise.
        // Then, for 2.1 base64, an unindented line of base64 characters with no colon. Anything
        // else starts a new logical line.
        while (j < lines.size()) {
            const std::string_view next = lines[j].text;
            // A soft line break never swallows the end of the card (a broken last line).
            if (quotedPrintable && !text.empty() && text.back() == '=' &&
                !equalsNoCase(trim(next), "END:VCARD")) {
                text.pop_back();
                text += next;
            } else if (!next.empty() && isBlank(next.front())) {
                // 2.1 keeps the blank of a folded line; 3.0 and 4.0 drop one.
                text += versit ? next : next.substr(1);
            } else if (base64 && versit && base64Chars(next) && !valueColon(next)) {
                text += next;
            } else {
                break;
            }
            ++j;
        }
        out.push_back({std::move(text), first.number, version});
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each '=' followed by two hex digits becomes one raw byte, e.g. =41 gives A; an '=' without two
// hex digits after it is kept as it is.
std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits at `separator` outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator) {
    // Always returns at least one part; an empty text gives one empty part.
    std::vector<std::string_view> parts;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Trims blanks, then removes every double quote, not only the enclosing ones.
std::string unquote(std::string_view text) {
    std::string out;
    for (char c : trim(text)) {
        if (c != '"')
            out += c;
    }
    return out;
}

constexpr std::array<std::string_view, 5> kBareEncodings{"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT", "B"};

// parts[0] is the property name and is skipped. A bare parameter, as in 2.1's
// TEL;CELL;QUOTED-PRINTABLE, becomes ENCODING when it is in kBareEncodings and TYPE otherwise.
// Names are upper-cased and values keep their case. Only TYPE values are split at commas, so
// TYPE="home,voice" gives two values, while every other parameter keeps a single value. Repeated
// parameters stay separate entries.
std::vector<Parameter> parameters(const std::vector<std::string_view>& parts) {
    std::vector<Parameter> params;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = trim(parts[i]);
        if (part.empty())
            continue;
        Parameter p;
        const auto eq = part.find('=');
        std::string_view values;
        if (eq == std::string_view::npos) {
            const std::string bare = upper(part);
            const bool encoding =
                std::find(kBareEncodings.begin(), kBareEncodings.end(), bare) != kBareEncodings.end();
            p.name = encoding ? "ENCODING" : "TYPE";
            values = part;
        } else {
            p.name = upper(trim(part.substr(0, eq)));
            values = part.substr(eq + 1);
        }
        if (p.name == "TYPE") {
            for (std::string_view v : splitOutsideQuotes(unquote(values), ','))
                if (!trim(v).empty())
                    p.values.emplace_back(trim(v));
        } else {
            p.values.push_back(unquote(values));
        }
        params.push_back(std::move(p));
    }
    return params;
}

// Letters, digits, '-' and '_' only, as in X- names; an empty name fails.
bool validName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Resolves escapes; in a 2.1 card only "\;" (and "\," in lists) is one.
std::string unescape(const Card& card, std::string_view text) {
    // In 3.0 and 4.0, backslash-n or backslash-N becomes a line break, and any other escaped
    // character stands for itself. In 2.1 a backslash before anything but ';' or ',' is kept, and
    // the next character is then read normally, so a backslash-n b stays as written. A backslash
    // at the very end is always kept.
    const bool versit = card.version == "2.1";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == ';' || next == ',') {
            out += next;
        } else if (versit) {
            out += '\\';
            continue;
        } else if (next == 'n' || next == 'N') {
            out += '\n';
        } else {
            out += next; // "\\" and any other escaped character
        }
        ++i;
    }
    return out;
}

std::vector<std::string> splitEscaped(const Card& card, std::string_view value, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // A backslash skips the next character, so an escaped separator does not split; e.g.
    // Doe;John\;Jr; gives Doe, John;Jr and an empty last part.
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
            continue;
        }
        if (value[i] == separator) {
            parts.push_back(unescape(card, value.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(unescape(card, value.substr(std::min(start, value.size()))));
    return parts;
}

// Escaped values joined by `separator` (the parts of a structured value, the items of a list).
std::string joinEscaped(const std::vector<std::string>& values, char separator) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += separator;
        out += escapeText(values[i]);
    }
    return out;
}

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

// The first value of the first parameter with that name (compared without case) that has any
// value; empty when there is none.
std::string Property::param(std::string_view wanted) const {
    for (const Parameter& p : params) {
        if (equalsNoCase(p.name, wanted) && !p.values.empty())
            return p.values.front();
    }
    return {};
}

// TYPE values are compared without case, and a PREF parameter, such as 4.0's PREF=1, also counts
// as type PREF. Parameter names are compared exactly, which works because parameters upper-cases
// them.
bool Property::hasType(std::string_view type) const {
    for (const Parameter& p : params) {
        if (p.name == "TYPE") {
            for (const std::string& v : p.values)
                if (equalsNoCase(v, type))
                    return true;
        }
        if (p.name == "PREF" && equalsNoCase(type, "PREF"))
            return true;
    }
    return false;
}

bool Property::isBase64() const {
    const std::string encoding = upper(param("ENCODING"));
    return encoding == "B" || encoding == "BASE64";
}

// Property names are stored upper-cased, so callers must pass upper-case names; the first match in
// card order wins.
const Property* Card::first(std::string_view name) const {
    for (const Property& p : properties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

std::vector<const Property*> Card::all(std::string_view name) const {
    std::vector<const Property*> out;
    for (const Property& p : properties) {
        if (p.name == name)
            out.push_back(&p);
    }
    return out;
}

std::string describe(const Problem& problem) {
    return "第" + std::to_string(problem.line) + "行：" + problem.message;
}

ReadResult readCards(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    ReadResult result;
    std::optional<Card> card;
    bool outsideReported = false;
    // A card still open at a new BEGIN or at the end of the input is kept with complete left
    // false, and a problem names its BEGIN line.
    auto unfinished = [&] {
        result.problems.push_back({card->line, "这张名片没有结束（缺少END:VCARD），已按读到的内容导入。"});
        result.cards.push_back(std::move(*card));
        card.reset();
    };
    for (const LogicalLine& line : logicalLines(physicalLines(bytes))) {
        const auto colon = valueColon(line.text);
        const std::string_view header = colon ? std::string_view(line.text).substr(0, *colon) : line.text;
        const std::vector<std::string_view> parts = splitOutsideQuotes(header, ';');
        std::string_view fullName = trim(parts.front());
        std::string group;
        // A group prefix is split off at the last dot: item1.TEL gives group item1 and name TEL.
        if (const auto dot = fullName.rfind('.'); dot != std::string_view::npos) {
            group = std::string(fullName.substr(0, dot));
            fullName = fullName.substr(dot + 1);
        }
        const std::string name = upper(fullName);
        const std::string rawValue = colon ? line.text.substr(*colon + 1) : std::string();
        // BEGIN and END count only when the line has a colon and the value VCARD, in any case and
        // with blanks around it.
        if (colon && name == "BEGIN" && equalsNoCase(trim(rawValue), "VCARD")) {
            if (card)
                unfinished();
            card.emplace();
            card->line = line.number;
            card->version = line.version;
            outsideReported = false;
            continue;
        }
        if (colon && name == "END" && equalsNoCase(trim(rawValue), "VCARD")) {
            if (card) {
                card->complete = true;
                result.cards.push_back(std::move(*card));
                card.reset();
            } else {
                result.problems.push_back({line.number, "多余的END:VCARD，已略过。"});
            }
            continue;
        }
        if (!card) {
            // Content outside cards is reported once per stretch, because outsideReported is reset
            // at each BEGIN.
            if (!outsideReported)
                result.problems.push_back({line.number, "名片（BEGIN:VCARD）之外的内容，已略过。"});
            outsideReported = true;
            continue;
        }
        if (!colon || !validName(fullName)) {
            result.problems.push_back({line.number, "这一行不是名片的内容行（折行有误？），已略过。"});
            continue;
        }
        Property property;
        property.line = line.number;
        property.group = std::move(group);
        property.name = name;
        property.params = parameters(parts);
        // Base64 values keep only their non-whitespace characters and get no charset handling;
        // they stay base64 text for decodeBase64.
        if (property.isBase64()) {
            for (char c : rawValue)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    property.value += c;
        } else {
            // Quoted-printable is undone first because its result is the raw bytes in the named
            // charset; with an unknown charset, the problem is reported and the bytes fall through
            // to the UTF-8 or GBK guess.
            const bool qp = equalsNoCase(property.param("ENCODING"), "QUOTED-PRINTABLE");
            const std::string decoded = qp ? decodeQuotedPrintable(rawValue) : rawValue;
            const std::string charset = property.param("CHARSET");
            std::optional<std::string> text;
            if (!charset.empty()) {
                text = charsetToUtf8(decoded, charset);
                if (!text)
                    result.problems.push_back(
                        {line.number, "未知的字符集“" + charset + "”，已按UTF-8或GBK读取。"});
            }
            // Without a (known) charset: UTF-8 when it is, else the GBK of older Chinese phones.
            property.value = text ? *text : isValidUtf8(decoded) ? decoded : gbkToUtf8(decoded);
        }
        card->properties.push_back(std::move(property));
    }
    if (card)
        unfinished();
    return result;
}

std::string textOf(const Card& card, std::string_view value) {
    return unescape(card, value);
}

std::vector<std::string> componentsOf(const Card& card, std::string_view value) {
    return splitEscaped(card, value, ';');
}

std::vector<std::string> listOf(const Card& card, std::string_view value) {
    return splitEscaped(card, value, ',');
}

// Whitespace is ignored, and '=' only marks the end: an alphabet character after it, or any
// character outside the alphabet, gives nullopt. Each character adds 6 bits, and a byte is taken
// whenever 8 are ready; buffer keeps shifting, but only its low bits are read. So 4 characters
// give 3 bytes, 3 give 2 and 2 give 1.
std::optional<Bytes> decodeBase64(std::string_view text) {
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const auto pos = kBase64Alphabet.find(c);
        if (pos == std::string_view::npos || padding)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // For example, 1 or 5 characters leave 6 unused bits.
    if (bits >= 6) // a single leftover character cannot make a byte
        return std::nullopt;
    return out;
}

// Each whole group of three bytes gives four characters. A tail of one byte gives two characters
// and ==, and a tail of two bytes gives three and =, e.g. the bytes 0x4D 0x61 give TWE=.
std::string encodeBase64(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kBase64Alphabet[(v >> shift) & 0x3F];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t v = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
        out += kBase64Alphabet[(v >> 18) & 0x3F];
        out += kBase64Alphabet[(v >> 12) & 0x3F];
        out += two ? kBase64Alphabet[(v >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

// Backslash, comma and semicolon get a backslash in front, and CR LF, a lone CR and LF each become
// backslash-n; so a;b CR LF c gives a\;b\nc.
std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

void Writer::begin() {
    raw("BEGIN", "VCARD");
    raw("VERSION", m_version);
}

void Writer::end() {
    raw("END", "VCARD");
}

// Writes name, parameters and value as one content line folded at 75 octets: the first line holds
// 75, and each continuation starts with a blank and holds 74 more, so 160 bytes become 75, 74 and
// 11. The cut moves back past UTF-8 continuation bytes so no character is split, and it never
// drops below 1, so each pass moves forward.
void Writer::raw(std::string_view nameAndParams, std::string_view value) {
    constexpr size_t kLineOctets = 75;
    std::string line;
    line.reserve(nameAndParams.size() + value.size() + 1);
    line.append(nameAndParams).append(":").append(value);
    std::string_view rest = line;
    size_t limit = kLineOctets;
    while (rest.size() > limit) {
        size_t cut = limit;
        // Never between the bytes of one UTF-8 character.
        while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
            --cut;
        m_out.append(rest.substr(0, cut)).append("\r\n ");
        rest.remove_prefix(cut);
        limit = kLineOctets - 1; // the leading blank counts
    }
    m_out.append(rest).append("\r\n");
}

// Escapes the value only; nameAndParams is written as given.
void Writer::text(std::string_view nameAndParams, std::string_view value) {
    raw(nameAndParams, escapeText(value));
}

// Each part is escaped on its own, so a ';' inside a part cannot be read as a separator.
void Writer::structured(std::string_view nameAndParams, const std::vector<std::string>& parts) {
    raw(nameAndParams, joinEscaped(parts, ';'));
}

void Writer::list(std::string_view nameAndParams, const std::vector<std::string>& items) {
    raw(nameAndParams, joinEscaped(items, ','));
}

} // namespace bramblet::vcard
