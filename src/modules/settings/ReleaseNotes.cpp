/*
 * Reads a Debian-style changelog line by line: an unindented line opens a release with the version
 * between its parentheses, an indented " -- " trailer gives the date, "* " lines start items, and
 * other indented lines are appended to the last item. releaseNotesHtml then renders each release
 * as a bold heading with a bullet list and always ends with the data attributions, escaping the
 * versions and items.
 */
#include "modules/settings/ReleaseNotes.h"

#include "calendar/tables/EraTables.h"
#include "data/Text.h"

#include <array>
#include <sstream>

namespace bramblet::settings {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Trims spaces, tabs and CR, so CRLF files parse too; an all-blank line gives an empty string.
std::string trimmed(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(start, end - start + 1));
}

// " -- Name <mail>  Sun, 13 Dec 2026 12:00:00 +0000" → "2026年12月13日".
std::string trailerDate(std::string_view line) {
    // The last ", " follows the weekday: "Sun, 13 Dec 2026 12:00:00 +0000" leaves "13 Dec 2026 …",
    // which is read as day 13, month "Dec", year 2026.
    const size_t comma = line.rfind(", ");
    if (comma == std::string_view::npos)
        return {};
    std::istringstream in{std::string(line.substr(comma + 2))};
    int day = 0;
    int year = 0;
    std::string month;
    if (!(in >> day >> month >> year))
        return {};
    // The month's index plus one is its number, e.g. "Dec" at index 11 gives 12月; an unknown month
    // name leaves the date empty.
    for (size_t m = 0; m < kMonths.size(); ++m) {
        if (kMonths[m] == month)
            return std::to_string(year) + "年" + std::to_string(m + 1) + "月" + std::to_string(day) + "日";
    }
    return {};
}

using rules::escapeHtml;

} // namespace

std::vector<Release> parseChangelog(std::string_view changelog) {
    std::vector<Release> releases;
    std::istringstream in{std::string(changelog)};
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // "bramblet (1.6) unstable; …" gives the version "1.6"; an unindented line without both
        // parentheses is skipped and opens no release.
        if (line[0] != ' ') { // "bramblet (1.6) unstable; urgency=medium"
            const size_t open = line.find('(');
            const size_t close = line.find(')', open);
            if (open != std::string::npos && close != std::string::npos)
                releases.push_back({line.substr(open + 1, close - open - 1), {}, {}});
            continue;
        }
        // Indented lines that come before any release heading are dropped.
        if (releases.empty())
            continue;
        Release& release = releases.back();
        // rfind at position 0 works as a starts-with test.
        if (line.rfind(" -- ", 0) == 0) {
            release.date = trailerDate(line);
        } else if (const std::string text = trimmed(line); text.rfind("* ", 0) == 0) {
            release.items.push_back(text.substr(2));
        } else if (!release.items.empty()) {
            // A continuation line that comes before the release's first item is dropped.
            release.items.back() += text; // a wrapped line of Chinese text joins without a blank
        }
    }
    return releases;
}

std::vector<std::string> dataAttributions() {
    return {
        calendar::tables::kEraAttribution,
        "地点经纬度取自 Vonng/adcode 的县级行政区中心（CC BY 4.0 授权）、台湾政府开放地理资料（TGOS）"
        "和 sfyc23 的县市经纬度表（MIT 授权）。",
        "节气与月相按法国经度局的 VSOP87 与 ELP2000-82B 理论计算；历史上的朔日与节气日期取自刘玉栋（Yuk "
        "Tung Liu）依张培瑜《三千五百年历日天象》整理的历表及香港天文台的公历农历对照表。",
        "黄历宜忌依清代《钦定协纪辨方书》（1740 年）推算。",
    };
}

std::string releaseNotesHtml(const std::vector<Release>& releases) {
    const auto list = [](const std::vector<std::string>& items) {
        std::string html = "<ul>";
        for (const std::string& item : items)
            html += "<li>" + escapeHtml(item) + "</li>";
        return html + "</ul>";
    };
    std::string html;
    for (const Release& release : releases) {
        html += "<p><b>V" + escapeHtml(release.version);
        // The date is not escaped; trailerDate builds it only from digits and 年月日.
        if (!release.date.empty())
            html += "（" + release.date + "）";
        html += "</b></p>" + list(release.items);
    }
    // The attributions come after the releases even when there are none, e.g. for an empty
    // changelog.
    return html + "<p><b>数据来源</b></p>" + list(dataAttributions());
}

} // namespace bramblet::settings
