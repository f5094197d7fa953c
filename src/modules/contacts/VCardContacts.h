#pragma once
// Contacts in vCard files. Written as 3.0 or 4.0; read from 2.1, 3.0 and 4.0 files such as
// phones (Android, iOS), Thunderbird and GNOME Contacts write them.
//
// Field by field: FN (else N) ↔ 姓名; GENDER (4.0) / X-GENDER (3.0) ↔ 性别; BDAY ↔ a Gregorian
// 生日; a lunar 生日 goes to X-BRAMBLET-LUNAR-BIRTHDAY (lunar "Y-M-D") with BDAY holding its
// Gregorian day in the birth year, so other programs still see the right day; TEL by type
// (cell ↔ 手机, fax ↔ 传真, work ↔ 单位电话, home ↔ 家庭电话); ORG ↔ 单位名称; ADR work ↔
// 单位地址 + 单位邮编, home ↔ 家庭住址 + 住址邮编; EMAIL ↔ 邮箱1, 邮箱2; URL ↔ 主页1, 主页2;
// X-QQ (or an IMPP of QQ) ↔ QQ号1, QQ号2; NOTE ↔ 备注; PHOTO (embedded) ↔ 像片; the group
// and sub-group ↔ CATEGORIES and, exactly, X-BRAMBLET-GROUP. Values with no place of their
// own (a third phone, an address or a birthday that does not read as a date) are added to
// 备注 rather than lost.

#include "modules/contacts/ContactExchange.h"
#include "modules/contacts/Photo.h"
#include "modules/contacts/VCard.h"

#include <string>
#include <string_view>
#include <vector>

namespace bramblet::contacts {

enum class VCardVersion { V3, V4 };

inline constexpr const char* kLunarBirthdayProperty = "X-BRAMBLET-LUNAR-BIRTHDAY";
inline constexpr const char* kGroupProperty = "X-BRAMBLET-GROUP";

/// The cards of `contacts`, one after the other.
std::string writeVCards(const std::vector<ExchangeContact>& contacts, VCardVersion version);

/// One card read as a contact.
struct CardContact {
    ExchangeContact contact;
    bool named = false; ///< the card gave a name (else it is skipped)
    std::vector<ImportProblem> problems;
};
CardContact contactFromCard(const vcard::Card& card, const PhotoFitter& fitter);

/// Imports every card of a file's bytes in one transaction: cards that name a group go into
/// that group (created once when missing), the others into `defaultGroup` (0: a top-level
/// group kUngroupedName). Unreadable lines, cards without a name and photos that could not
/// be taken are reported by their line.
ImportReport importVCards(Database& db, std::string_view bytes, std::int64_t defaultGroup,
                          const PhotoFitter& fitter);
ImportReport importVCardFile(Database& db, const std::string& path, std::int64_t defaultGroup,
                             const PhotoFitter& fitter);

/// Writes the given contacts to a file. False when the file could not be written.
bool writeVCardFile(const std::vector<ExchangeContact>& contacts, const std::string& path, VCardVersion version);
/// Exports the contacts of a group with its sub-groups (the root: every contact) to a file.
/// False when the file could not be written (it is then left as it was).
bool exportVCardFile(AddressBook& book, std::int64_t groupId, const std::string& path, VCardVersion version);

} // namespace bramblet::contacts
