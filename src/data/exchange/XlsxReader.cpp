// Reading one sheet of an .xlsx workbook (Office Open XML): the zip container through
// libzip, the parts through expat. Only what a sheet of values needs is read: the workbook's
// sheet list and relationships, the shared strings and the sheet's cells. Formulas give
// their cached values; styles are not read, so a date cell comes as its serial number.

#include "data/exchange/ExchangeDetail.h"

#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace bramblet::exchange::detail {

namespace {

// Parts larger than this are taken for a damaged or hostile file (a zip bomb).
constexpr zip_uint64_t kMaxPartBytes = 512u * 1024 * 1024;
// The last column a sheet can have (XFD).
constexpr int kMaxColumns = 16384;

/// A read-only zip archive held in memory.
class ZipArchive {
public:
    // Builds the archive over the caller's buffer in place (freep 0 tells libzip not to free it),
    // so bytes must stay alive as long as this object; in readXlsx it outlives zip. On any failure
    // m_zip stays null and isOpen reports it.
    explicit ZipArchive(const std::string& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            // When opening fails libzip does not take the source, so it is freed here to avoid a
            // leak; on success the archive owns it.
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    // zip_discard closes without writing anything back, which fits a read-only archive.
    ~ZipArchive() {
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Lookup ignores case (ZIP_FL_NOCASE), as read does, so has and read agree on whether a part
    // exists.
    bool has(const std::string& name) const {
        return zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE) >= 0;
    }

    /// A part's bytes; empty optional when missing, too large or damaged.
    std::optional<std::string> read(const std::string& name) const {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The declared size is checked before allocating, so a part that claims more than
        // kMaxPartBytes is refused without reserving that memory.
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxPartBytes)
            return std::nullopt;
        zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            return std::nullopt;
        std::string data(static_cast<std::size_t>(stat.size), '\0');
        zip_int64_t total = 0;
        // zip_fread may deliver fewer bytes than asked, so it is called until the buffer is full
        // or a call returns 0 or an error.
        while (total < static_cast<zip_int64_t>(data.size())) {
            const zip_int64_t n =
                zip_fread(file, data.data() + total, data.size() - static_cast<std::size_t>(total));
            if (n <= 0)
                break;
            total += n;
        }
        // A further read checks the CRC of the whole part.
        char probe;
        // The probe must return exactly 0: a negative value is a read or checksum error, a
        // positive one means the part holds more than its stated size.
        const bool ok = total == static_cast<zip_int64_t>(data.size()) && zip_fread(file, &probe, 1) == 0;
        zip_fclose(file);
        if (!ok)
            return std::nullopt;
        return data;
    }

private:
    zip_t* m_zip = nullptr;
};

/// The local part of an element or attribute name ("x:row" -> "row").
std::string_view localName(const XML_Char* name) {
    std::string_view view(name);
    const auto colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// Expat passes attributes as alternating name and value pointers ending in a null name. Matching
// by local name lets "id" find "r:id". Gives nullptr when the attribute is absent.
const char* attribute(const XML_Char** attributes, std::string_view wanted) {
    for (int i = 0; attributes[i]; i += 2) {
        if (localName(attributes[i]) == wanted)
            return attributes[i + 1];
    }
    return nullptr;
}

/// Receives the events of one XML part.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view) {}
    // parseXml checks this only after each chunk, so events keep arriving after it is set;
    // handlers must ignore them once it is true.
    bool failed = false; ///< set by a handler that found content it cannot use
};

// Feeds the whole text to expat in chunks and forwards element and text events to handler with
// prefixes stripped. False on malformed XML or once handler.failed is set. The unique_ptr frees
// the parser on every return path.
bool parseXml(const std::string& xml, XmlHandler& handler) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser)
        return false;
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XmlHandler*>(data)->start(localName(name), attributes);
        },
        [](void* data, const XML_Char* name) { static_cast<XmlHandler*>(data)->end(localName(name)); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
        static_cast<XmlHandler*>(data)->text(std::string_view(s, static_cast<std::size_t>(length)));
    });
    // Parts can exceed what one call takes (int lengths).
    constexpr std::size_t kChunk = 1 << 24;
    for (std::size_t offset = 0;; offset += kChunk) {
        // For 40 MiB of text: chunks start at 0, 16 MiB and 32 MiB; at 32 MiB the next step
        // reaches past the end, so that chunk is last and 8 MiB long. Empty text is one final
        // zero-length call, which expat rejects for lack of a root element.
        const bool last = offset + kChunk >= xml.size();
        const std::size_t length = last ? xml.size() - offset : kChunk;
        if (XML_Parse(parser.get(), xml.data() + offset, static_cast<int>(length), last) != XML_STATUS_OK)
            return false;
        if (handler.failed)
            return false;
        if (last)
            return true;
    }
}

// Encodes one code point of at most 0xFFFF (four hex digits in an escape), so three bytes suffice:
// 0x0A gives one byte, 0xE9 gives C3 A9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// Office writes characters that XML cannot hold (line breaks among them, by some writers)
/// as "_xHHHH_"; "_x005F_" stands for the underscore itself.
std::string decodeEscapes(const std::string& text) {
    // Text without "_x" cannot hold an escape and is returned unchanged, without building a copy.
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSheetEscapeAt(text, i)) {
            // The four hex digits follow "_x"; "_x000A_" gives 10, a line break, and the seven
            // characters of the escape are skipped.
            const unsigned code =
                static_cast<unsigned>(std::strtoul(text.substr(i + 2, 4).c_str(), nullptr, 16));
            // Surrogate codes cannot be encoded on their own in UTF-8, so such an escape is copied
            // character by character as plain text.
            if (code < 0xD800 || code > 0xDFFF) {
                appendUtf8(out, code);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

/// The workbook part: its sheets in order (name and relationship id).
struct SheetListHandler : XmlHandler {
    // Pairs of sheet name and relationship id, in workbook order; readXlsx takes the first as
    // fallback.
    std::vector<std::pair<std::string, std::string>> sheets;
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name != "sheet")
            return;
        const char* sheetName = attribute(attributes, "name");
        const char* id = attribute(attributes, "id");
        // A sheet element missing either attribute is skipped rather than failing the parse.
        if (sheetName && id)
            sheets.emplace_back(sheetName, id);
    }
    void end(std::string_view) override {}
};

/// A relationships part: id -> target, and type -> target.
struct RelationshipsHandler : XmlHandler {
    std::map<std::string, std::string> targetById;
    // Keyed by the Type after its last slash: ".../relationships/officeDocument" gives
    // "officeDocument". A Type without a slash is kept whole (npos + 1 is 0). A later relationship
    // of the same type replaces an earlier one.
    std::map<std::string, std::string> targetByTypeEnding;
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship")
            return;
        const char* id = attribute(attributes, "Id");
        const char* target = attribute(attributes, "Target");
        const char* type = attribute(attributes, "Type");
        if (!target)
            return;
        if (id)
            targetById[id] = target;
        if (type) {
            std::string_view typeView(type);
            targetByTypeEnding[std::string(typeView.substr(typeView.rfind('/') + 1))] = target;
        }
    }
    void end(std::string_view) override {}
};

/// The shared strings: each <si> is the text of its <t> elements (rich-text runs joined),
/// leaving out phonetic runs (<rPh>).
struct SharedStringsHandler : XmlHandler {
    // Indexed in <si> order, which is what an "s" cell's value refers to.
    std::vector<std::string> strings;
    std::string current;
    bool inItem = false;
    bool inText = false;
    // A counter rather than a flag, so <t> elements anywhere inside <rPh> stay out of the text.
    int phoneticDepth = 0;
    void start(std::string_view name, const XML_Char**) override {
        if (name == "si") {
            inItem = true;
            current.clear();
        } else if (name == "rPh") {
            ++phoneticDepth;
        } else if (name == "t" && inItem && phoneticDepth == 0) {
            inText = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "si") {
            // Escapes are decoded once per item, after all its runs are joined.
            strings.push_back(decodeEscapes(current));
            inItem = false;
        } else if (name == "rPh") {
            --phoneticDepth;
        } else if (name == "t") {
            inText = false;
        }
    }
    void text(std::string_view s) override {
        if (inText)
            current += s;
    }
};

/// The 0-based column of a cell reference ("AB12" -> 27), or -1.
int columnOfReference(std::string_view reference) {
    // Accumulates base-26 digits with A as 1: "AB12" gives 1, then 1*26+2 = 28, stops at '1' and
    // returns 27. "XFD" gives 16384, returned as 16383. Only capital letters count; "ab1" or "12"
    // gives -1. The check inside the loop stops long letter runs before the int can overflow.
    int column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > kMaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

/// The cells of a worksheet part, row by row.
struct SheetHandler : XmlHandler {
    explicit SheetHandler(const std::vector<std::string>& shared) : sharedStrings(shared) {}

    // A reference to the parsed shared strings, which must outlive this handler.
    const std::vector<std::string>& sharedStrings;
    std::vector<Row> rows;
    Row row;
    // Number of the previous row, so each row must number higher; it starts at 0 so the first row
    // must be at least 1.
    int lastRow = 0;
    int column = -1;
    std::string type;
    std::string value;     // <v>
    std::string inline_;   // <is><t>
    bool sawValue = false; // a cell may be there for its style alone
    bool inValue = false;
    bool inInline = false;
    bool inInlineText = false;
    int phoneticDepth = 0;

    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            const char* r = attribute(attributes, "r");
            row = Row{};
            // A row without "r" follows the previous one. Text atoi cannot read gives 0, which
            // then fails the order check.
            row.number = r ? std::atoi(r) : lastRow + 1;
            if (row.number <= lastRow)
                failed = true; // rows out of order or numbered below 1
            column = -1;
        } else if (name == "c") {
            const char* r = attribute(attributes, "r");
            const char* t = attribute(attributes, "t");
            // A cell without "r" takes the next column; the first such cell in a row gets 0
            // because column is reset to -1 at each row.
            column = r ? columnOfReference(r) : column + 1;
            if (column < 0 || column >= kMaxColumns)
                failed = true;
            // A missing "t" means a number, as the default of the format.
            type = t ? t : "n";
            value.clear();
            inline_.clear();
            // Reset per cell so values of the previous cell cannot leak into this one.
            sawValue = false;
        } else if (name == "v") {
            inValue = sawValue = true;
        } else if (name == "is") {
            inInline = sawValue = true;
        } else if (name == "rPh") {
            ++phoneticDepth;
        } else if (name == "t" && inInline && phoneticDepth == 0) {
            inInlineText = true;
        }
    }

    void end(std::string_view name) override {
        if (name == "v") {
            inValue = false;
        } else if (name == "is") {
            inInline = false;
        } else if (name == "rPh") {
            --phoneticDepth;
        } else if (name == "t") {
            inInlineText = false;
        } else if (name == "c") {
            finishCell();
        } else if (name == "row") {
            // lastRow advances even for rows that are dropped as blank, so numbering stays checked
            // across them.
            lastRow = row.number;
            if (!row.isBlank())
                rows.push_back(std::move(row));
            // The moved-from row is reset so the next row starts from a defined state.
            row = Row{};
        }
    }

    void text(std::string_view s) override {
        if (inValue)
            value += s;
        else if (inInlineText)
            inline_ += s;
    }

    // Turns the collected type and text into a Cell at its column. Cells seen after a failure, or
    // with no <v> or <is>, add nothing.
    void finishCell() {
        if (failed || !sawValue)
            return;
        Cell cell;
        if (type == "s") {
            char* end = nullptr;
            const unsigned long index = std::strtoul(value.c_str(), &end, 10);
            // The index must be all digits and within the shared strings; with no shared strings
            // part every "s" cell fails here.
            if (value.empty() || *end != '\0' || index >= sharedStrings.size()) {
                failed = true;
                return;
            }
            cell = Cell::textCell(sharedStrings[index]);
        } else if (type == "inlineStr") {
            cell = Cell::textCell(decodeEscapes(inline_));
        } else if (type == "str" || type == "e" || type == "d") {
            // Formula strings, error values and ISO dates are kept as their text.
            cell = Cell::textCell(decodeEscapes(value));
        } else if (type == "b") {
            cell = Cell::textCell(value == "1" ? "TRUE" : "FALSE");
        } else if (!value.empty()) {
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            // The whole text must be a number: "1.5" passes, "1.5x" fails the sheet.
            if (*end != '\0') {
                failed = true;
                return;
            }
            cell = Cell::numberCell(number);
        }
        if (cell.kind == Cell::Kind::Empty)
            return;
        // The row grows to reach the column: a cell in column 3 of an empty row makes four
        // entries, the first three left default.
        if (row.cells.size() <= static_cast<std::size_t>(column))
            row.cells.resize(static_cast<std::size_t>(column) + 1);
        row.cells[static_cast<std::size_t>(column)] = std::move(cell);
    }
};

/// A relationship target as a part name: relative to the folder of the part that names it,
/// or absolute from the package root; "." and ".." resolved.
std::string resolvePart(const std::string& folder, const std::string& target) {
    // With folder "xl/" and target "worksheets/sheet1.xml" this gives "xl/worksheets/sheet1.xml";
    // a leading slash drops folder and counts from the root.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Using <= lets a trailing slash end the loop with an empty segment. Empty segments and "."
    // are skipped, so "a//./b" gives "a/b".
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "xl/worksheets/../media/x" gives "xl/media/x"; a ".." with nothing before it is dropped.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// "xl/workbook.xml" gives "xl/", keeping the slash so a name can be appended; a name without a
// slash gives "".
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
std::string relationshipsOf(const std::string& part) {
    return folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
}

ReadResult failure(ReadStatus status) {
    ReadResult result;
    result.status = status;
    return result;
}

} // namespace

// Opens the zip, finds the workbook part, picks one sheet, loads shared strings and then parses
// that sheet's cells. Missing or unreadable parts give Corrupt, a zip without a workbook gives
// NotWorkbook, a sheet with no non-blank row gives Empty.
ReadResult readXlsx(const std::string& bytes) {
    ZipArchive zip(bytes);
    if (!zip.isOpen())
        return failure(ReadStatus::Corrupt);

    // The main part is named by the package relationships; "xl/workbook.xml" by default.
    std::string workbookPart = "xl/workbook.xml";
    if (const auto packageRels = zip.read("_rels/.rels")) {
        RelationshipsHandler rels;
        // Package relationships that exist but do not parse count as damage, not as a missing
        // workbook.
        if (!parseXml(*packageRels, rels))
            return failure(ReadStatus::Corrupt);
        if (auto it = rels.targetByTypeEnding.find("officeDocument"); it != rels.targetByTypeEnding.end())
            workbookPart = resolvePart("", it->second);
    } else if (!zip.has(workbookPart)) {
        return failure(ReadStatus::NotWorkbook); // a zip of something else
    }
    const auto workbook = zip.read(workbookPart);
    if (!workbook)
        return failure(zip.has(workbookPart) ? ReadStatus::Corrupt : ReadStatus::NotWorkbook);
    SheetListHandler sheetList;
    if (!parseXml(*workbook, sheetList))
        return failure(ReadStatus::Corrupt);
    if (sheetList.sheets.empty())
        return failure(ReadStatus::NotWorkbook); // a document, not a workbook

    RelationshipsHandler workbookRels;
    const auto relsXml = zip.read(relationshipsOf(workbookPart));
    // The workbook relationships are required because sheet parts are found only through them.
    if (!relsXml || !parseXml(*relsXml, workbookRels))
        return failure(ReadStatus::Corrupt);

    // Falls back to the first sheet when no name passes isWantedSheetName.
    auto chosen = sheetList.sheets.front();
    for (const auto& sheet : sheetList.sheets) {
        if (isWantedSheetName(sheet.first)) {
            chosen = sheet;
            break;
        }
    }
    const auto target = workbookRels.targetById.find(chosen.second);
    if (target == workbookRels.targetById.end())
        return failure(ReadStatus::Corrupt);
    const std::string sheetPart = resolvePart(folderOf(workbookPart), target->second);

    SharedStringsHandler shared;
    // Used when the relationships name no shared strings part; the part may be missing altogether,
    // which is only a problem if a cell refers to it.
    std::string sharedPart = folderOf(workbookPart) + "sharedStrings.xml";
    if (auto it = workbookRels.targetByTypeEnding.find("sharedStrings");
        it != workbookRels.targetByTypeEnding.end())
        sharedPart = resolvePart(folderOf(workbookPart), it->second);
    if (zip.has(sharedPart)) {
        const auto sharedXml = zip.read(sharedPart);
        if (!sharedXml || !parseXml(*sharedXml, shared))
            return failure(ReadStatus::Corrupt);
    }

    const auto sheetXml = zip.read(sheetPart);
    if (!sheetXml)
        return failure(ReadStatus::Corrupt);
    // shared.strings is borrowed by the handler and stays alive until the parse ends.
    SheetHandler sheet(shared.strings);
    if (!parseXml(*sheetXml, sheet))
        return failure(ReadStatus::Corrupt);

    ReadResult result;
    result.rows = std::move(sheet.rows);
    // Rows holds only non-blank rows, so a sheet of blank rows reads as Empty.
    result.status = result.rows.empty() ? ReadStatus::Empty : ReadStatus::Ok;
    return result;
}

} // namespace bramblet::exchange::detail
