#pragma once
// The text of 更新说明: the release notes, read from the package's changelog (Debian format,
// packaging/changelog, compiled in), followed by where the built-in data comes from and under
// which licence, as the licences of the reign-era and place tables ask.

#include <string>
#include <string_view>
#include <vector>

namespace bramblet::settings {

struct Release {
    std::string version;            ///< "1.6"
    std::string date;               ///< "2026年12月13日", empty when the trailer has none
    std::vector<std::string> items; ///< the "  * " entries, continuation lines joined
    friend bool operator==(const Release&, const Release&) = default;
};

/// The releases of a Debian changelog, newest first as written.
std::vector<Release> parseChangelog(std::string_view changelog);

/// The attributions of the built-in tables, one line each (the era table's licence first).
std::vector<std::string> dataAttributions();

/// What the release-notes box shows, as HTML: each release with its date and its changes as
/// a list, then "数据来源" and the attributions.
std::string releaseNotesHtml(const std::vector<Release>& releases);

} // namespace bramblet::settings
