/*
 * Maps between 通讯簿 record rows and Contact values. kContactTexts pairs each of the sixteen plain
 * text columns with its Contact member, so contactFromRow and the exchange code loop over it
 * instead of naming every column. The choice columns 性别 and 生日类别 are read through choiceIndex and
 * shown through sexText and birthdayKindText. listRowFromRow reads a list row by field position,
 * and trimmed is the blank trimmer these readers and the exchange code use.
 */
#include "modules/contacts/Contact.h"

namespace bramblet::contacts {

// The order of this table is the stored order, which the statements and the exchange files are
// built from; reordering it changes their layouts.
const std::array<ContactColumn, 16> kContactTexts{{
    {"手机", &Contact::mobile},
    {"传真", &Contact::fax},
    {"单位名称", &Contact::company},
    {"单位地址", &Contact::companyAddress},
    {"单位电话", &Contact::companyPhone},
    {"单位邮编", &Contact::companyPostcode},
    {"家庭住址", &Contact::homeAddress},
    {"家庭电话", &Contact::homePhone},
    {"住址邮编", &Contact::homePostcode},
    {"邮箱1", &Contact::email1},
    {"邮箱2", &Contact::email2},
    {"主页1", &Contact::homepage1},
    {"主页2", &Contact::homepage2},
    {"QQ号1", &Contact::qq1},
    {"QQ号2", &Contact::qq2},
    {"备注", &Contact::remark},
}};

const char* sexText(int sex) {
    return sex == kMale ? "男" : sex == kFemale ? "女" : "";
}

const char* birthdayKindText(int kind) {
    return kind == kGregorianBirthday ? "公历" : kind == kLunarBirthday ? "农历" : "";
}

int choiceIndex(std::string_view stored) {
    // The text is trimmed first, so " 1 " gives 1, while "", "-1" or "2" give kNoChoice.
    const std::string text = trimmed(stored);
    if (text == "0")
        return 0;
    if (text == "1")
        return 1;
    return kNoChoice;
}

Contact contactFromRow(const RecordSet& rs) {
    Contact c;
    c.id = rs.readField("ID").toInt();
    c.groupId = rs.readField("路径").toInt();
    c.name = rs.readField("姓名").text();
    c.sex = choiceIndex(rs.readField("性别").text());
    c.birthdayKind = choiceIndex(rs.readField("生日类别").text());
    c.birthday = rs.readField("生日").text();
    for (const ContactColumn& column : kContactTexts)
        c.*column.member = rs.readField(column.column).text();
    const Field photo = rs.readField("像片");
    // A NULL 像片 leaves photo empty.
    if (!photo.isNull())
        c.photo = photo.bytes();
    return c;
}

ContactListRow listRowFromRow(const RecordSet& rs) {
    ContactListRow row;
    // Field 0 is never read: fields 1 to 7 are the seven cells and fields 8 and 9 are ID and 路径,
    // so the selecting statement puts one column ahead of kListColumns.
    row.cells[0] = rs.readField(1).text();
    row.cells[1] = sexText(choiceIndex(rs.readField(2).text()));
    for (int i = 2; i < 7; ++i)
        row.cells[static_cast<size_t>(i)] = rs.readField(i + 1).text();
    row.id = rs.readField(8).toInt();
    row.groupId = rs.readField(9).toInt();
    return row;
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view kWideSpace = "\u3000";
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;) {
        if (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        else if (text.starts_with(kWideSpace))
            text.remove_prefix(kWideSpace.size());
        else
            break;
    }
    for (;;) {
        if (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        else if (text.ends_with(kWideSpace))
            text.remove_suffix(kWideSpace.size());
        else
            break;
    }
    return std::string(text);
}

} // namespace bramblet::contacts
