#pragma once
// The address book's text and workbook files. Both carry 22 columns per contact: the names
// of its group and sub-group, then 姓名, 性别 and 生日类别 as texts ("男"/"女", "公历"/"农历",
// or empty), and the stored texts; no photo. Text files are GBK, ';' after every field;
// workbooks have the column names in their first row. An import recreates each named group
// once and adds every record in one transaction (no duplicate check, as the design has it).

#include "modules/contacts/ContactExchange.h"

#include <string>
#include <vector>

namespace bramblet::contacts {

/// The first line of a text file, exactly.
inline constexpr const char* kTextHeader =
    "分类目录;子目录;姓名;性别;生日类别;生日;手机;传真;单位名称;单位地址;单位电话;单位邮编;家庭住址;家庭电话;"
    "住址邮编;邮箱1;邮箱2;主页1;主页2;QQ号1;QQ号2;备注;";
inline constexpr int kExchangeColumns = 22;

/// The 22 column names, in order.
const std::vector<std::string>& exchangeColumnNames();
/// The 22 fields of a contact, in order.
std::vector<std::string> exchangeFields(const ExchangeContact& item);

/// A text file or a workbook of the given contacts (选定记录导出到…).
bool writeContactsText(const std::vector<ExchangeContact>& contacts, const std::string& path);
bool writeContactsWorkbook(const std::vector<ExchangeContact>& contacts, const std::string& path);

/// 本组记录导出到文本文件: the group's own contacts (the root: every contact). False when
/// the file could not be written (it is then left as it was).
bool exportTextFile(AddressBook& book, std::int64_t groupId, const std::string& path);
/// 本组记录导出到电子表格: the group's contacts and its sub-groups' (the root: every contact),
/// as an .xlsx workbook with one sheet "Sheet1".
bool exportWorkbook(AddressBook& book, std::int64_t groupId, const std::string& path);

/// 从文本文件导入: every line after the first. A line that does not hold 22 fields, or holds
/// no name, is skipped and reported by its number.
ImportReport importTextFile(Database& db, const std::string& path);
/// 从电子表格文件导入: every row of Sheet1 (or the first sheet) below the column names.
/// Columns are found by their names when the first row names all 22, else taken in order.
ImportReport importWorkbook(Database& db, const std::string& path);

} // namespace bramblet::contacts
