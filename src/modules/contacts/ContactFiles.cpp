/*
 * Writes and reads the address book's text and workbook exchange files. Both carry 22 fields per
 * contact in exchangeColumnNames order: group, sub-group, name, sex text, birthday kind text and
 * birthday, then the sixteen kContactTexts columns. Exports gather contacts through
 * exchangeContacts and turn each into fields with exchangeFields. Imports pass each file row to
 * importRows with a format's own function that yields the 22 fields, and importRows resolves the
 * groups and inserts the contacts inside one transaction. A text export covers only the chosen
 * group; a workbook export adds its sub-groups.
 */
#include "modules/contacts/ContactFiles.h"

#include "data/exchange/Exchange.h"

#include <algorithm>

namespace bramblet::contacts {
namespace {

// What a record's choice texts store: empty gives none, the first text 0, anything else 1.
int choiceOf(const std::string& text, const char* first) {
    const std::string value = trimmed(text);
    if (value.empty())
        return kNoChoice;
    // Any non-empty text other than `first` counts as the second choice: for sex "女" and "x" both
    // give 1, and for the birthday kind anything but "公历" gives lunar.
    return value == first ? 0 : 1;
}

// One record of 22 fields as an imported contact with its group names.
ExchangeContact recordContact(const std::vector<std::string>& fields) {
    ExchangeContact item;
    item.group = trimmed(fields[0]);
    item.subGroup = trimmed(fields[1]);
    Contact& c = item.contact;
    c.name = trimmed(fields[2]);
    c.sex = choiceOf(fields[3], "男");
    c.birthdayKind = choiceOf(fields[4], "公历");
    // The birthday and the sixteen texts are taken untrimmed and unchecked.
    c.birthday = fields[5];
    for (size_t i = 0; i < kContactTexts.size(); ++i)
        c.*kContactTexts[i].member = fields[6 + i];
    return item;
}

// Adds the records in one transaction; `fieldsOf` gives a row's 22 fields or none (with
// the reason) when the row cannot be taken.
template <typename FieldsOf>
ImportReport importRows(Database& db, const exchange::ReadResult& file, FieldsOf fieldsOf) {
    ImportReport report;
    if (!file.ok()) {
        report.unreadable = true;
        report.reason = exchange::readStatusText(file.status);
        return report;
    }
    // Group rows that the resolver creates go through `db` like the contacts, and those statements
    // run after the transaction begins.
    GroupTree tree(db, GroupTable::Contacts);
    // The design creates imported groups without an icon number (shown as icon 0).
    GroupResolver groups(tree, std::nullopt);
    Transaction tx(db);
    if (!tx.active()) {
        report.failed = true;
        return report;
    }
    for (const exchange::Row& row : file.records()) {
        std::string reason;
        const std::optional<std::vector<std::string>> fields = fieldsOf(row, reason);
        // A row that cannot be taken is recorded and skipped; it does not fail the import.
        if (!fields) {
            report.problems.push_back({row.number, reason});
            continue;
        }
        ExchangeContact item = recordContact(*fields);
        if (item.contact.name.empty()) {
            report.problems.push_back({row.number, "没有姓名，这一行没有导入。"});
            continue;
        }
        // With no group the contact goes to kUngroupedName and any sub-group name is dropped, so a
        // sub-group never appears without its group.
        if (item.group.empty()) {
            item.group = kUngroupedName;
            item.subGroup.clear();
        }
        const auto group = groups.groupFor(item.group, item.subGroup);
        // A failed statement abandons the whole import: it returns with failed set and the
        // transaction is never committed.
        if (!group || !insertContact(db, *group, item.contact)) {
            report.failed = true;
            return report;
        }
        ++report.imported;
    }
    if (!tx.commit()) {
        report.failed = true;
        return report;
    }
    // groupsCreated is set only after a commit, so a failed import reports 0.
    report.groupsCreated = groups.created();
    return report;
}

} // namespace

const std::vector<std::string>& exchangeColumnNames() {
    // Built once, on the first call, and shared afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"分类目录", "子目录", "姓名", "性别", "生日类别", "生日"};
        for (const ContactColumn& column : kContactTexts)
            out.emplace_back(column.column);
        return out;
    }();
    return names;
}

std::vector<std::string> exchangeFields(const ExchangeContact& item) {
    const Contact& c = item.contact;
    std::vector<std::string> fields{
        item.group, item.subGroup, c.name, sexText(c.sex), birthdayKindText(c.birthdayKind), c.birthday};
    for (const ContactColumn& column : kContactTexts)
        fields.push_back(c.*column.member);
    return fields;
}

bool writeContactsText(const std::vector<ExchangeContact>& contacts, const std::string& path) {
    // The kTextHeader line comes first, then one record line per contact.
    std::vector<std::string> lines{kTextHeader};
    for (const ExchangeContact& item : contacts)
        lines.push_back(exchange::recordLine(exchangeFields(item)));
    return exchange::writeTextFile(path, lines);
}

bool writeContactsWorkbook(const std::vector<ExchangeContact>& contacts, const std::string& path) {
    std::vector<std::vector<exchange::Cell>> rows;
    for (const ExchangeContact& item : contacts) {
        std::vector<exchange::Cell> cells;
        for (std::string& field : exchangeFields(item))
            cells.push_back(exchange::Cell::textCell(std::move(field)));
        rows.push_back(std::move(cells));
    }
    return exchange::writeWorkbook(path, exchangeColumnNames(), rows);
}

bool exportTextFile(AddressBook& book, std::int64_t groupId, const std::string& path) {
    return writeContactsText(exchangeContacts(book, groupId, false), path);
}

bool exportWorkbook(AddressBook& book, std::int64_t groupId, const std::string& path) {
    return writeContactsWorkbook(exchangeContacts(book, groupId, true), path);
}

ImportReport importTextFile(Database& db, const std::string& path) {
    return importRows(
        db, exchange::readTextFile(path),
        [](const exchange::Row& row, std::string& reason) -> std::optional<std::vector<std::string>> {
            // A text row must have exactly kExchangeColumns cells; the reason gives the count
            // found, for example 21 against 22.
            if (static_cast<int>(row.cells.size()) != kExchangeColumns) {
                reason = "有" + std::to_string(row.cells.size()) +
                         "个字段（应为22个，每个字段后面一个分号），这一行没有导入。";
                return std::nullopt;
            }
            std::vector<std::string> fields;
            for (const exchange::Cell& cell : row.cells)
                fields.push_back(cell.text);
            return fields;
        });
}

ImportReport importWorkbook(Database& db, const std::string& path) {
    const exchange::ReadResult file = exchange::readWorkbook(path);
    std::vector<int> positions(kExchangeColumns);
    for (int i = 0; i < kExchangeColumns; ++i)
        positions[static_cast<size_t>(i)] = i;
    // With a header that names every column, the columns are taken by name in any order; without
    // one, or with a column missing, they are taken by position 0 to 21.
    if (file.header()) {
        const exchange::ColumnMap map = exchange::mapColumns(*file.header(), exchangeColumnNames());
        if (map.complete())
            positions = map.positions;
    }
    return importRows(db, file,
                      [&](const exchange::Row& row, std::string&) -> std::optional<std::vector<std::string>> {
                          std::vector<std::string> fields;
                          for (int position : positions)
                              fields.push_back(row.text(static_cast<size_t>(position)));
                          return fields;
                      });
}

} // namespace bramblet::contacts
