#pragma once
// A contact of the address book (a record row of 通讯簿) with its fields, and the one
// description of its text columns in stored order that the statements, the details and the
// exchange files are built from.

#include "data/Database.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bramblet::contacts {

/// 性别 and 生日类别 are stored as the index of the window's choice: "0", "1", "-1" for none.
inline constexpr int kNoChoice = -1;
inline constexpr int kMale = 0;
inline constexpr int kFemale = 1;
inline constexpr int kGregorianBirthday = 0;
inline constexpr int kLunarBirthday = 1;

struct Contact {
    std::int64_t id = 0;
    std::int64_t groupId = 0;     ///< 路径 of the row
    std::string name;             ///< 姓名
    int sex = kNoChoice;          ///< 性别
    int birthdayKind = kNoChoice; ///< 生日类别
    std::string birthday;         ///< 生日: "1980年3月15日"
    std::string mobile;           ///< 手机
    std::string fax;              ///< 传真
    std::string company;          ///< 单位名称
    std::string companyAddress;   ///< 单位地址
    std::string companyPhone;     ///< 单位电话
    std::string companyPostcode;  ///< 单位邮编
    std::string homeAddress;      ///< 家庭住址
    std::string homePhone;        ///< 家庭电话
    std::string homePostcode;     ///< 住址邮编
    std::string email1;           ///< 邮箱1
    std::string email2;           ///< 邮箱2
    std::string homepage1;        ///< 主页1
    std::string homepage2;        ///< 主页2
    std::string qq1;              ///< QQ号1
    std::string qq2;              ///< QQ号2
    std::string remark;           ///< 备注
    Bytes photo;                  ///< 像片

    friend bool operator==(const Contact&, const Contact&) = default;
};

/// One plain text column of a contact.
struct ContactColumn {
    const char* column;
    std::string Contact::*member;
};

/// 手机 … QQ号2, the sixteen texts that follow 生日 in every statement and exchange file.
extern const std::array<ContactColumn, 16> kContactTexts;

/// "男", "女" or "" for a stored 性别 index; "公历", "农历" or "" for a 生日类别 index.
const char* sexText(int sex);
const char* birthdayKindText(int kind);
/// A stored choice index read back: "0" and "1" as they are, anything else none.
int choiceIndex(std::string_view stored);

/// A contact from a row of "select * from 通讯簿".
Contact contactFromRow(const RecordSet& rs);

/// The columns of a list row: 姓名, the sex text, 手机, 单位名称, 单位电话, 邮箱1, QQ号1.
struct ContactListRow {
    std::int64_t id = 0;
    std::int64_t groupId = 0;
    std::array<std::string, 7> cells;
    const std::string& name() const { return cells[0]; }
};
/// The list columns as the statements select them, ID and 路径 last.
inline constexpr const char* kListColumns = "姓名,性别,手机,单位名称,单位电话,邮箱1,QQ号1,ID,路径";
ContactListRow listRowFromRow(const RecordSet& rs);

/// Trims blanks (spaces, tabs, full-width spaces and line breaks) at both ends, as the
/// window trims names and keywords.
std::string trimmed(std::string_view text);

} // namespace bramblet::contacts
