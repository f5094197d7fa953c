#pragma once
// Chinese place names as the weather page spells them in its paths: each character as its
// syllable (initial and final, first reading, no tone), with a few fixed spellings.

#include <QString>

#include <cstddef>

namespace bramblet::net {

/// One syllable and every character whose first reading it is (UTF-8).
struct PinyinGroup {
    const char* syllable;
    const char* characters;
};
extern const PinyinGroup kPinyinGroups[];
extern const std::size_t kPinyinGroupCount;

/// The syllable of one character, or an empty text when the table does not know it.
QString syllableOf(char32_t character);

/// Every character of `text` as its syllable, joined without blanks; ASCII letters and digits
/// stay as they are, other characters the table does not know are left out.
QString pinyinOf(const QString& text);

/// The province's spelling in page paths (重庆, 西藏, 山西 and 台湾 have fixed ones).
QString provincePinyin(const QString& province);
/// The region's spelling in page paths (黄陂, 歙县, 成都, 通什, 枞阳 and 东莞 have fixed ones).
QString regionPinyin(const QString& region);

/// "/weather/" + province + "/" + region + ".htm".
QString weatherPagePath(const QString& province, const QString& region);

} // namespace bramblet::net
