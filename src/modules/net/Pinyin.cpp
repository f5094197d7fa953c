/*
 * Turns Chinese place names into the spellings the weather page uses in its paths. A
 * character-to-syllable hash is built once from kPinyinGroups. pinyinOf joins the syllables of a
 * text. Province and region names are first compared with short lists of fixed spellings and fall
 * back to pinyinOf.
 */
#include "modules/net/Pinyin.h"

#include <QHash>

namespace bramblet::net {
namespace {

const QHash<char32_t, QString>& syllables() {
    // A function-local static, built on the first call. QHash::insert replaces an existing key, so
    // a character listed in two groups keeps the later group's syllable.
    static const QHash<char32_t, QString> table = [] {
        QHash<char32_t, QString> t;
        t.reserve(21000);
        for (std::size_t i = 0; i < kPinyinGroupCount; ++i) {
            const QString syllable = QString::fromLatin1(kPinyinGroups[i].syllable);
            // toUcs4 lets a character outside the Basic Multilingual Plane count as one key rather
            // than two surrogates.
            for (char32_t c : QString::fromUtf8(kPinyinGroups[i].characters).toUcs4())
                t.insert(c, syllable);
        }
        return t;
    }();
    return table;
}

struct FixedSpelling {
    const char* name;
    const char* spelling;
};

// Spellings the page host uses instead of the first reading of each character.
constexpr FixedSpelling kFixedProvinces[] = {
    {"重庆", "chongqing"}, {"西藏", "xizang"}, {"山西", "shanx"}, {"台湾", "taiwang"}};
constexpr FixedSpelling kFixedRegions[] = {{"黄陂", "HuangBei"}, {"歙县", "xixian"},   {"成都", "ChengDu"},
                                           {"通什", "TongShi"},  {"枞阳", "CongYang"}, {"东莞", "DongGuan"}};

// Only an exact whole-name match uses a fixed spelling. For example, "重庆市" does not equal "重庆" and
// is spelled syllable by syllable.
template <std::size_t N>
QString spelled(const QString& name, const FixedSpelling (&fixed)[N]) {
    for (const FixedSpelling& f : fixed) {
        if (name == QString::fromUtf8(f.name))
            return QString::fromLatin1(f.spelling);
    }
    return pinyinOf(name);
}

} // namespace

QString syllableOf(char32_t character) {
    return syllables().value(character);
}

// ASCII letters and digits are copied, and any other ASCII such as blanks or punctuation is
// dropped. A character missing from the table adds an empty text, so "A区" gives "A" followed by
// the syllable of 区.
QString pinyinOf(const QString& text) {
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                out += QChar(static_cast<char16_t>(c));
            continue;
        }
        out += syllableOf(c);
    }
    return out;
}

QString provincePinyin(const QString& province) {
    return spelled(province, kFixedProvinces);
}

QString regionPinyin(const QString& region) {
    return spelled(region, kFixedRegions);
}

// Nothing is escaped. A name with no known character leaves an empty segment, as in
// "/weather//x.htm".
QString weatherPagePath(const QString& province, const QString& region) {
    return QStringLiteral("/weather/") + provincePinyin(province) + QLatin1Char('/') + regionPinyin(region) +
           QStringLiteral(".htm");
}

} // namespace bramblet::net
