// The release notes read from the package's changelog, and the data attributions after them.

#include "modules/settings/ReleaseNotes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bramblet::settings;

namespace {

// The changelog follows the Debian layout. A continuation line is joined to its item with no
// blank, and the trailer's date becomes 年月日 without leading zeros. The date is taken as written,
// whatever the time-zone offset.
TEST(ReleaseNotes, ReadsEveryReleaseOfAChangelog) {
    const char* changelog = "bramblet (1.7) unstable; urgency=low\n"
                            "\n"
                            "  * 新增：天气预报。\n"
                            "  * 一条很长的说明，\n"
                            "    分两行写。\n"
                            "\n"
                            " -- Someone <a@b.c>  Mon, 01 Feb 2027 08:00:00 +0800\n"
                            "\n"
                            "bramblet (1.6) unstable; urgency=medium\n"
                            "\n"
                            "  * 第一个版本。\n"
                            "\n"
                            " -- Someone <a@b.c>  Sun, 13 Dec 2026 12:00:00 +0000\n";
    // Releases come out in file order, newest first, each with its version, date and items.
    const std::vector<Release> expected = {
        {"1.7", "2027年2月1日", {"新增：天气预报。", "一条很长的说明，分两行写。"}},
        {"1.6", "2026年12月13日", {"第一个版本。"}},
    };
    EXPECT_EQ(parseChangelog(changelog), expected);

    // Item text is HTML-escaped, so < and & become &lt; and &amp;.
    const std::string html = releaseNotesHtml({{"1.7", "2027年2月1日", {"a < b & c"}}});
    // rfind with position 0 finds the fragment only at the start, so this is a starts-with check.
    EXPECT_EQ(html.rfind("<p><b>V1.7（2027年2月1日）</b></p><ul><li>a &lt; b &amp; c</li></ul>", 0), 0u) << html;
    // The data attributions follow the releases under the heading 数据来源.
    EXPECT_NE(html.find("<p><b>数据来源</b></p><ul><li>年号数据部分取自法鼓文理学院"), std::string::npos);
    EXPECT_NE(html.find("CC BY-SA 3.0"), std::string::npos) << "the era table's licence";
}

// BRAMBLET_SOURCE_DIR must be defined by the build to point at the source tree. The test then
// reads the packaging changelog that ships.
TEST(ReleaseNotes, ThePackagesChangelogReadsWithADate) {
    const auto releases =
        parseChangelog(bramblet::test::readAll(std::string(BRAMBLET_SOURCE_DIR) + "/packaging/changelog"));
    ASSERT_FALSE(releases.empty());
    // The first release must be the program's own version, 1.6.
    EXPECT_EQ(releases.front().version, "1.6") << "the program's own version comes first";
    // Every release must have both a date and at least one item.
    for (const Release& release : releases) {
        EXPECT_FALSE(release.date.empty()) << release.version;
        EXPECT_FALSE(release.items.empty()) << release.version;
    }
}

} // namespace
