/*
 * Turns parsed vCards into contacts and contacts back into vCard text, and imports or exports
 * whole files. On reading, contactFromCard fills a Contact through helpers such as nameOf,
 * readPhones, readAddresses and readBirthday. Values that find no free field are gathered as
 * labelled lines and appended to the remark rather than dropped. writeVCards works the other way
 * through one vcard::Writer, choosing 3.0 or 4.0 spellings of names and types so that the reader
 * maps each field back to where it came from. importVCards parses every card first, then inserts
 * each named contact inside one transaction, and any failed insert or commit reports failure with
 * zero imported.
 */
#include "modules/contacts/VCardContacts.h"

#include "data/exchange/Exchange.h"
#include "modules/contacts/Birthday.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace bramblet::contacts {
namespace {

using vcard::Card;
using vcard::Property;

// Chinese, Japanese and Korean text: the UTF-8 lead bytes of U+3000 to U+DFFF.
bool hasCjk(std::string_view text) {
    // A single byte in the range is enough, so one such character marks the whole text; for
    // example "张" is E5 BC A0 in UTF-8.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xE3 && b <= 0xED;
    });
}

// Works byte by byte through std::tolower. In the default C locale bytes outside ASCII stay as
// they are, so comparisons with words like "男" still work.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty parts are skipped, so separators never double or lead: {"", "a", "", "b"} with ", " gives
// "a, b", and all-empty parts give "".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// Two-character surnames, so that N names the family of 欧阳修 as 欧阳.
constexpr std::array<std::string_view, 20> kCompoundSurnames{
    "欧阳", "司马", "上官", "诸葛", "东方", "皇甫", "尉迟", "公孙", "慕容", "长孙",
    "宇文", "司徒", "夏侯", "轩辕", "令狐", "端木", "南宫", "西门", "独孤", "呼延"};

// The family and given names of a name as N wants them.
std::pair<std::string, std::string> splitName(const std::string& name) {
    // A CJK name with no space and at least two three-byte characters is split: a listed compound
    // surname takes its bytes, otherwise the first three bytes are the family. So "欧阳修" gives
    // {"欧阳","修"} and "张三" gives {"张","三"}. The size check sends a bare "欧阳" to the one-character
    // split, and a one-character name or one with a space goes whole into family.
    if (hasCjk(name)) {
        constexpr size_t kCharBytes = 3; // the common Chinese characters take three bytes
        if (name.find(' ') == std::string::npos && name.size() >= 2 * kCharBytes) {
            for (std::string_view surname : kCompoundSurnames) {
                if (name.starts_with(surname) && name.size() > surname.size())
                    return {std::string(surname), name.substr(surname.size())};
            }
            return {name.substr(0, kCharBytes), name.substr(kCharBytes)};
        }
        return {name, {}};
    }
    // Other names split at the last space, and the last word is the family: "Anna Maria Lee" gives
    // {"Lee","Anna Maria"}. With no space the whole name is the given name.
    const auto space = name.rfind(' ');
    if (space == std::string::npos)
        return {{}, name};
    return {name.substr(space + 1), name.substr(0, space)};
}

// The basic form drops the dashes: 1980-03-15 becomes "19800315", or "--0315" with no year. The
// extended form gives "1980-03-15" or "--03-15".
std::string dateText(const BirthdayDate& date, bool basic) {
    char buffer[32];
    if (date.year)
        std::snprintf(buffer, sizeof buffer, basic ? "%04d%02d%02d" : "%04d-%02d-%02d", *date.year,
                      date.month, date.day);
    else
        std::snprintf(buffer, sizeof buffer, basic ? "--%02d%02d" : "--%02d-%02d", date.month, date.day);
    return buffer;
}

// A date value of BDAY or of the lunar property: "1980-03-15", "19800315", "--0315",
// "--03-15", each perhaps followed by a time; iOS writes year 1604 for "no year".
std::optional<BirthdayDate> dateOf(std::string_view value, std::string_view omittedYear) {
    // Only digits are kept, up to a 'T' or 't' that starts a time. Dashes and spaces may sit
    // between them and anything else rejects the value, so "1980-03-15T10:00" yields "19800315".
    std::string digits;
    size_t i = 0;
    const bool noYear = value.starts_with("--");
    if (noYear)
        i = 2;
    for (; i < value.size() && value[i] != 'T' && value[i] != 't'; ++i) {
        if (std::isdigit(static_cast<unsigned char>(value[i])))
            digits += value[i];
        else if (value[i] != '-' && value[i] != ' ')
            return std::nullopt;
    }
    BirthdayDate date;
    // A leading "--" demands exactly four digits (month, day); otherwise exactly eight (year,
    // month, day) are needed. Any other count rejects the value, so "--0315" is March 15 with no
    // year.
    if (noYear && digits.size() == 4) {
        date.month = std::stoi(digits.substr(0, 2));
        date.day = std::stoi(digits.substr(2, 2));
    } else if (!noYear && digits.size() == 8) {
        date.year = std::stoi(digits.substr(0, 4));
        date.month = std::stoi(digits.substr(4, 2));
        date.day = std::stoi(digits.substr(6, 2));
        // A year equal to omittedYear is dropped, so "16040315" with "1604" becomes March 15
        // without a year. An empty omittedYear keeps every year.
        if (!omittedYear.empty() && digits.substr(0, 4) == omittedYear)
            date.year.reset();
    } else {
        return std::nullopt;
    }
    // Month must lie in 1–12 and day in 1–31, or the value is not a date.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

// The slots of one kind of value, filled in order; what does not fit goes to the remark.
struct Slots {
    // Pointers into the Contact being filled, tried in this order. They must outlive the Slots.
    std::vector<std::string*> slots;
    const char* label;
    // Empty values vanish and a value takes the first empty slot. Slots already filled by earlier
    // properties count as taken. With two email slots, a third address becomes the overflow line
    // "邮箱：" plus the value.
    void put(std::string value, std::vector<std::string>& overflow) const {
        if (value.empty())
            return;
        for (std::string* slot : slots) {
            if (slot->empty()) {
                *slot = std::move(value);
                return;
            }
        }
        overflow.push_back(std::string(label) + "：" + value);
    }
};

// The parts follow ADR order: box, extended, street, locality, region, postcode, country. Postcode
// (index 5) is left to readAddresses, and missing trailing parts read as empty. For example {"",
// "", "1 Main St", "Springfield", "", "", "USA"} gives "1 Main St, Springfield, USA".
std::string addressText(const std::vector<std::string>& parts) {
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    // Chinese addresses run from the country down, others from the street up.
    const bool chinese =
        std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return hasCjk(p); });
    if (chinese)
        return joined({part(6), part(4), part(3), part(2), part(1), part(0)}, "");
    return joined({part(2), part(1), part(0), part(3), part(4), part(6)}, ", ");
}

void readPhones(const Card& card, Contact& c, std::vector<std::string>& overflow) {
    // Untyped numbers take the first free of mobile, home and company phone, while typed ones go
    // only to their own field. The chain checks FAX first, so TYPE=WORK,FAX lands in fax. A "tel:"
    // prefix, in any case, is removed before trimming.
    const Slots any{{&c.mobile, &c.homePhone, &c.companyPhone}, "电话"};
    for (const Property* p : card.all("TEL")) {
        std::string value = vcard::textOf(card, p->value);
        if (lower(value).starts_with("tel:"))
            value.erase(0, 4);
        value = trimmed(value);
        if (p->hasType("FAX"))
            Slots{{&c.fax}, "传真"}.put(value, overflow);
        else if (p->hasType("CELL") || p->hasType("MOBILE") || p->hasType("IPHONE"))
            Slots{{&c.mobile}, "手机"}.put(value, overflow);
        else if (p->hasType("WORK"))
            Slots{{&c.companyPhone}, "单位电话"}.put(value, overflow);
        else if (p->hasType("HOME"))
            Slots{{&c.homePhone}, "家庭电话"}.put(value, overflow);
        else
            any.put(value, overflow);
    }
}

void readAddresses(const Card& card, Contact& c, std::vector<std::string>& overflow) {
    for (const Property* p : card.all("ADR")) {
        const std::vector<std::string> parts = vcard::componentsOf(card, p->value);
        const std::string text = addressText(parts);
        const std::string postcode = parts.size() > 5 ? trimmed(parts[5]) : std::string();
        if (text.empty() && postcode.empty())
            continue;
        const bool work = p->hasType("WORK");
        const bool home = p->hasType("HOME");
        std::string* address = nullptr;
        std::string* code = nullptr;
        // WORK wins even when HOME is also given. An untyped address goes to company only when
        // home is already taken and company is still free; otherwise it goes to home.
        if (work || (!home && !c.homeAddress.empty() && c.companyAddress.empty())) {
            address = &c.companyAddress;
            code = &c.companyPostcode;
        } else {
            address = &c.homeAddress;
            code = &c.homePostcode;
        }
        // A taken address or postcode is never overwritten. The whole address, with its postcode
        // after a space, goes to overflow; a second HOME address ends up in the remark this way.
        if (!address->empty() || !code->empty()) {
            overflow.push_back("地址：" + joined({text, postcode}, " "));
            continue;
        }
        *address = text;
        *code = postcode;
    }
}

// X-QQ values come first, then IMPP values whose scheme or X-SERVICE-TYPE says qq. Empty results
// are later dropped by Slots::put.
std::vector<std::string> qqNumbers(const Card& card) {
    std::vector<std::string> numbers;
    for (const Property* p : card.all("X-QQ"))
        numbers.push_back(trimmed(vcard::textOf(card, p->value)));
    for (const Property* p : card.all("IMPP")) {
        std::string value = trimmed(vcard::textOf(card, p->value));
        // With no ':', find gives npos and npos + 1 is 0, so the scheme is empty and only
        // X-SERVICE-TYPE can accept the value.
        const std::string scheme = lower(value.substr(0, value.find(':') + 1));
        const bool qq = scheme == "qq:" || scheme == "x-qq:" || lower(p->param("X-SERVICE-TYPE")) == "qq";
        if (!qq)
            continue;
        // Everything through the first ':' is removed: "qq:12345" becomes "12345".
        if (const auto colon = value.find(':'); colon != std::string::npos)
            value.erase(0, colon + 1);
        numbers.push_back(value);
    }
    return numbers;
}

// A value flagged base64 by its ENCODING is decoded directly. Otherwise only a "data:" URI holding
// ";base64," is accepted, and the payload after that 8-character marker is decoded. Any other
// non-empty value is reported and skipped, and an empty one is skipped silently.
std::optional<Bytes> photoBytes(const Property& p, std::vector<ImportProblem>& problems) {
    std::string_view value = p.value;
    if (!p.isBase64()) {
        const std::string head = lower(value.substr(0, 5));
        const auto marker = value.find(";base64,");
        if (head != "data:" || marker == std::string_view::npos) {
            if (!value.empty())
                problems.push_back({p.line, "照片是一个网址，没有导入。"});
            return std::nullopt;
        }
        value.remove_prefix(marker + 8);
    }
    auto bytes = vcard::decodeBase64(value);
    // Both undecodable text and an empty decode are reported on the photo's line.
    if (!bytes || bytes->empty()) {
        problems.push_back({p.line, "照片的数据有误，没有导入。"});
        return std::nullopt;
    }
    return bytes;
}

std::string nameOf(const Card& card) {
    // The name is the first non-blank of FN, then N, then the first ORG, EMAIL or TEL.
    if (const Property* fn = card.first("FN")) {
        std::string name = trimmed(vcard::textOf(card, fn->value));
        if (!name.empty())
            return name;
    }
    if (const Property* n = card.first("N")) {
        std::vector<std::string> parts = vcard::componentsOf(card, n->value);
        // Resizing to five lets a short N like "Lee;Anna" read its missing parts as empty.
        parts.resize(5);
        for (std::string& part : parts)
            part = trimmed(part);
        // CJK family and given names join with no space ("张"+"三"). Others run prefix, given,
        // additional, family, suffix: "Lee;Anna;;Dr.;" gives "Dr. Anna Lee".
        const std::string name = hasCjk(parts[0] + parts[1])
                                     ? parts[0] + parts[1]
                                     : joined({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
        if (!name.empty())
            return name;
    }
    for (const char* fallback : {"ORG", "EMAIL", "TEL"}) {
        if (const Property* p = card.first(fallback)) {
            // ORG units split at ';' are joined by spaces; EMAIL and TEL values are taken the same
            // way.
            std::string name = trimmed(joined(vcard::componentsOf(card, p->value), " "));
            if (!name.empty())
                return name;
        }
    }
    return {};
}

int sexOf(const Card& card) {
    // GENDER is preferred over X-GENDER. Only its first component counts, lowercased, so both "M"
    // and "Male" map to kMale and unknown words give kNoChoice.
    const Property* p = card.first("GENDER");
    if (!p)
        p = card.first("X-GENDER");
    if (!p)
        return kNoChoice;
    const std::string value = lower(trimmed(vcard::componentsOf(card, p->value).front()));
    if (value == "m" || value == "male" || value == "男")
        return kMale;
    if (value == "f" || value == "female" || value == "女")
        return kFemale;
    return kNoChoice;
}

void readBirthday(const Card& card, Contact& c, std::vector<std::string>& overflow) {
    // The lunar property wins when its trimmed value parses, with no omitted year. When it does
    // not parse, BDAY is read instead.
    if (const Property* lunar = card.first(kLunarBirthdayProperty)) {
        if (const auto date = dateOf(trimmed(lunar->value), "")) {
            c.birthdayKind = kLunarBirthday;
            c.birthday = birthdayText(*date);
            return;
        }
    }
    const Property* bday = card.first("BDAY");
    if (!bday)
        return;
    const std::string value = trimmed(vcard::textOf(card, bday->value));
    if (const auto date = dateOf(value, bday->param("X-APPLE-OMIT-YEAR"))) {
        c.birthdayKind = kGregorianBirthday;
        c.birthday = birthdayText(*date);
    } else if (!value.empty()) {
        overflow.push_back("生日：" + value);
    }
}

} // namespace

CardContact contactFromCard(const Card& card, const PhotoFitter& fitter) {
    CardContact out;
    Contact& c = out.contact.contact;
    c.name = nameOf(card);
    out.named = !c.name.empty();
    // An unnamed card yields only a problem on its BEGIN line and named false, which the importer
    // skips.
    if (!out.named) {
        out.problems.push_back({card.line, "这张名片没有姓名，已略过。"});
        return out;
    }
    // Birthday, phones, addresses, emails, URLs and QQ all feed overflow before the remark is
    // built below, so every spill-over reaches it.
    std::vector<std::string> overflow;
    c.sex = sexOf(card);
    readBirthday(card, c, overflow);
    readPhones(card, c, overflow);
    readAddresses(card, c, overflow);
    if (const Property* org = card.first("ORG"))
        c.company = trimmed(joined(vcard::componentsOf(card, org->value), " "));

    std::vector<const Property*> emails = card.all("EMAIL");
    // Moves PREF emails to the front while keeping the order within each side, so a preferred
    // address fills email1.
    std::stable_partition(emails.begin(), emails.end(), [](const Property* p) { return p->hasType("PREF"); });
    const Slots emailSlots{{&c.email1, &c.email2}, "邮箱"};
    for (const Property* p : emails)
        emailSlots.put(trimmed(vcard::textOf(card, p->value)), overflow);
    // A URL is a URI, not a text: its ',' and ';' are not escapes.
    const Slots urlSlots{{&c.homepage1, &c.homepage2}, "主页"};
    for (const Property* p : card.all("URL"))
        urlSlots.put(trimmed(p->value), overflow);
    const Slots qqSlots{{&c.qq1, &c.qq2}, "QQ"};
    for (std::string& qq : qqNumbers(card))
        qqSlots.put(std::move(qq), overflow);

    std::vector<std::string> notes;
    for (const Property* p : card.all("NOTE"))
        notes.push_back(vcard::textOf(card, p->value));
    // Notes join by newline with empty ones dropped, and overflow lines follow after another
    // newline. With no notes the remark is just the overflow lines.
    c.remark = joined(notes, "\n");
    if (!overflow.empty())
        c.remark = joined({c.remark, joined(overflow, "\n")}, "\n");

    // Only the first PHOTO is read. A photo that decodes but fitPhoto refuses is reported with the
    // refusal text.
    if (const Property* photo = card.first("PHOTO")) {
        if (auto bytes = photoBytes(*photo, out.problems)) {
            PhotoFit fit = fitPhoto(*bytes, fitter);
            if (fit.ok())
                c.photo = std::move(fit.bytes);
            else
                out.problems.push_back({photo->line, "照片没有导入：" + fit.refusal});
        }
    }

    // The program's own group property, "group;subgroup", is preferred. Otherwise the first
    // non-blank CATEGORIES item becomes the group with no subgroup.
    if (const Property* group = card.first(kGroupProperty)) {
        const std::vector<std::string> parts = vcard::componentsOf(card, group->value);
        out.contact.group = trimmed(parts[0]);
        out.contact.subGroup = parts.size() > 1 ? trimmed(parts[1]) : std::string();
    } else if (const Property* categories = card.first("CATEGORIES")) {
        for (const std::string& item : vcard::listOf(card, categories->value)) {
            if (!trimmed(item).empty()) {
                out.contact.group = trimmed(item);
                break;
            }
        }
    }
    // A subgroup never stands without a group, so ";Friends" leaves both empty.
    if (out.contact.group.empty())
        out.contact.subGroup.clear();
    return out;
}

std::string writeVCards(const std::vector<ExchangeContact>& contacts, VCardVersion version) {
    const bool v4 = version == VCardVersion::V4;
    // One writer serves every contact, so the result is the cards one after another.
    vcard::Writer w(v4 ? "4.0" : "3.0");
    // 4.0 reads a TEL value as a URI unless told it is text.
    const std::string tel = v4 ? "TEL;VALUE=text;TYPE=" : "TEL;TYPE=";
    // URLs are written raw, not escaped, so CR and LF become spaces to keep each on one content
    // line.
    auto noBreaks = [](std::string text) {
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    // Built once and reused for every lunar birthday conversion.
    LunarDays lunarDays;
    for (const ExchangeContact& item : contacts) {
        const Contact& c = item.contact;
        w.begin();
        w.raw("PRODID", "-//Bramblet//Bramblet 1.6//ZH");
        w.text("FN", c.name);
        const auto [family, given] = splitName(c.name);
        w.structured("N", {family, given, "", "", ""});
        if (c.sex == kMale || c.sex == kFemale)
            w.raw(v4 ? "GENDER" : "X-GENDER",
                  v4 ? (c.sex == kMale ? "M" : "F") : (c.sex == kMale ? "Male" : "Female"));
        if (const auto birthday = birthdayOf(c)) {
            std::optional<BirthdayDate> gregorian = birthday->date;
            // A lunar birthday is written in extended form under its own property. BDAY then
            // carries the Gregorian day only when the lunar date has a year and lunarDays can
            // convert it; otherwise there is no BDAY.
            if (birthday->kind == kLunarBirthday) {
                w.raw(kLunarBirthdayProperty, dateText(birthday->date, false));
                gregorian.reset();
                if (birthday->date.year) {
                    if (const auto day = lunarDays.gregorian(*birthday->date.year, birthday->date.month,
                                                             birthday->date.day))
                        gregorian = BirthdayDate{day->year, day->month, day->day};
                }
            }
            if (gregorian)
                w.raw("BDAY", dateText(*gregorian, v4));
        }
        // Each field gets a type that readPhones maps back to the same field, with lower-case type
        // names in 4.0.
        const std::pair<const std::string*, const char*> phones[] = {
            {&c.mobile, v4 ? "cell" : "CELL"},
            {&c.fax, v4 ? "fax" : "FAX"},
            {&c.companyPhone, v4 ? "work,voice" : "WORK,VOICE"},
            {&c.homePhone, v4 ? "home,voice" : "HOME,VOICE"}};
        for (const auto& [number, type] : phones) {
            if (!number->empty())
                w.text(tel + type, *number);
        }
        if (!c.company.empty())
            w.structured("ORG", {c.company});
        // The whole address goes into the street component with the postcode in slot 5. On
        // reading, addressText then gives back just that text, whether it is Chinese or not.
        const std::tuple<const std::string*, const std::string*, const char*> addresses[] = {
            {&c.companyAddress, &c.companyPostcode, v4 ? "ADR;TYPE=work" : "ADR;TYPE=WORK"},
            {&c.homeAddress, &c.homePostcode, v4 ? "ADR;TYPE=home" : "ADR;TYPE=HOME"}};
        for (const auto& [address, postcode, name] : addresses) {
            if (!address->empty() || !postcode->empty())
                w.structured(name, {"", "", *address, "", "", *postcode, ""});
        }
        // email1 carries PREF so the reader's partition puts it first again.
        if (!c.email1.empty())
            w.text(v4 ? "EMAIL;PREF=1" : "EMAIL;TYPE=INTERNET,PREF", c.email1);
        if (!c.email2.empty())
            w.text(v4 ? "EMAIL" : "EMAIL;TYPE=INTERNET", c.email2);
        for (const std::string* page : {&c.homepage1, &c.homepage2}) {
            if (!page->empty())
                w.raw("URL", noBreaks(*page));
        }
        for (const std::string* qq : {&c.qq1, &c.qq2}) {
            if (!qq->empty())
                w.text("X-QQ", *qq);
        }
        if (!c.remark.empty())
            w.text("NOTE", c.remark);
        // A photo is written only when its format is recognised: as a data URI in 4.0, or as
        // ENCODING=b with TYPE in 3.0. photoBytes accepts both.
        const PhotoFormat format = photoFormat(c.photo);
        if (format != PhotoFormat::None) {
            if (v4)
                w.raw("PHOTO", std::string("data:") + photoMimeType(format) + ";base64," +
                                   vcard::encodeBase64(c.photo));
            else
                w.raw(std::string("PHOTO;ENCODING=b;TYPE=") + photoTypeName(format),
                      vcard::encodeBase64(c.photo));
        }
        // The group is written both as CATEGORIES and as the program's own property. The reader
        // prefers the latter, so the subgroup survives a round trip.
        if (!item.group.empty()) {
            std::vector<std::string> groups{item.group};
            if (!item.subGroup.empty())
                groups.push_back(item.subGroup);
            w.list("CATEGORIES", groups);
            w.structured(kGroupProperty, groups);
        }
        w.end();
    }
    return w.bytes();
}

ImportReport importVCards(Database& db, std::string_view bytes, std::int64_t defaultGroup,
                          const PhotoFitter& fitter) {
    ImportReport report;
    // Parse problems come first; card problems are added per card and everything is sorted by line
    // at the end.
    const vcard::ReadResult read = vcard::readCards(bytes);
    for (const vcard::Problem& problem : read.problems)
        report.problems.push_back({problem.line, problem.message});
    GroupTree tree(db, GroupTable::Contacts);
    GroupResolver groups(tree, "1");
    Transaction tx(db);
    // Without an active transaction nothing is inserted and the report only says failed.
    if (!tx.active()) {
        report.failed = true;
        return report;
    }
    for (const Card& card : read.cards) {
        CardContact reading = contactFromCard(card, fitter);
        report.problems.insert(report.problems.end(), reading.problems.begin(), reading.problems.end());
        if (!reading.named)
            continue;
        // The card's own group, resolved or created through groups, comes first. Then defaultGroup
        // when non-zero, then the group named kUngroupedName.
        std::optional<std::int64_t> group;
        if (!reading.contact.group.empty())
            group = groups.groupFor(reading.contact.group, reading.contact.subGroup);
        else if (defaultGroup != 0)
            group = defaultGroup;
        else
            group = groups.groupFor(kUngroupedName, "");
        // A missing group or failed insert returns at once without committing, and imported is
        // reset to 0 so no partial count is reported.
        if (!group || !insertContact(db, *group, reading.contact.contact)) {
            report.failed = true;
            report.imported = 0;
            return report;
        }
        ++report.imported;
    }
    if (!tx.commit()) {
        report.failed = true;
        report.imported = 0;
        return report;
    }
    report.groupsCreated = groups.created();
    // The stable sort keeps problems of the same line in the order they were found.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
    return report;
}

ImportReport importVCardFile(Database& db, const std::string& path, std::int64_t defaultGroup,
                             const PhotoFitter& fitter) {
    std::error_code error;
    // On error file_size returns its largest value, which would exceed any limit. The !error check
    // keeps that from counting as too large, so the file falls to the open attempt and is reported
    // as CannotOpen.
    const bool tooLarge = std::filesystem::file_size(path, error) > exchange::kMaxImportBytes && !error;
    const auto bytes = tooLarge ? std::nullopt : readWholeFile(path);
    if (!bytes) {
        ImportReport report;
        report.unreadable = true;
        report.reason = exchange::readStatusText(tooLarge ? exchange::ReadStatus::TooLarge
                                                          : exchange::ReadStatus::CannotOpen);
        return report;
    }
    return importVCards(db, *bytes, defaultGroup, fitter);
}

bool writeVCardFile(const std::vector<ExchangeContact>& contacts, const std::string& path, VCardVersion version) {
    return exchange::writeFileReplacing(path, writeVCards(contacts, version));
}

bool exportVCardFile(AddressBook& book, std::int64_t groupId, const std::string& path, VCardVersion version) {
    return writeVCardFile(exchangeContacts(book, groupId, true), path, version);
}

} // namespace bramblet::contacts
