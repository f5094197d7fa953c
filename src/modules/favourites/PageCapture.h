#pragma once
// Capturing the page open in a browser (添加当前网页) on an X11 desktop.
//
// What the browsers expose (checked with Firefox ESR 153 and Chromium 156 under Xvfb):
//  - every browser window carries WM_CLASS ("Navigator"/"firefox-esr", "chromium"/
//    "Chromium", for a non-default profile folder "chromium (/path)") and the page title
//    in _NET_WM_NAME, followed by the browser's name: "标题 — Mozilla Firefox",
//    "标题 - Chromium"; _NET_WM_PID names the process;
//  - the address is in no window property. Both browsers write the page with its title
//    into their history at once (Firefox's places.sqlite within a second; Chromium's
//    History within about ten seconds, when it commits), so the address is the most
//    recently visited one that carries exactly the window's title. The history files are
//    read from copies, as the bookmarks are. Private windows keep no history: their pages
//    are not found.
// The window layer lists the top-level windows, topmost first; these rules pick the browser
// windows among them (at most 15, as many attempts as the design makes) and take the first
// whose page is found.

#include <optional>
#include <string>
#include <vector>

namespace bramblet {

/// A top-level window as the window layer reads it.
struct DesktopWindow {
    std::string wmInstance; ///< first part of WM_CLASS
    std::string wmClass;    ///< second part of WM_CLASS
    std::string title;      ///< _NET_WM_NAME (UTF-8)
    long pid = 0;           ///< _NET_WM_PID, 0 when not set
};

enum class BrowserFamily { None, Firefox, Chromium };

/// The browser a window belongs to, by its WM_CLASS.
BrowserFamily browserOfWindow(const DesktopWindow& window);

/// The page title in a browser window's title: the browser's name after the last " — " or
/// " - " removed (the title shortening of the design). Empty when nothing is left.
std::string pageTitleOfWindow(const DesktopWindow& window);

/// Where the profiles live and where copies go.
struct CaptureEnvironment {
    std::string home;
    std::string configHome; ///< $XDG_CONFIG_HOME or empty for home + "/.config"
    std::string tempDir;
    std::string procRoot = "/proc";
};

/// The history file of the profile a browser window shows: Firefox by the profile whose
/// "lock" names the window's process (or the --profile of its command line, or the default
/// profile); Chromium by the profile folder in WM_CLASS (or the default one) and the
/// profile it used last. Empty when none is found.
std::optional<std::string> historyFileOfWindow(const DesktopWindow& window, const CaptureEnvironment& env);

/// The most recently visited address titled exactly `title` in a history file (Firefox's
/// places.sqlite or Chromium's History), read from a copy.
std::optional<std::string> addressTitledInHistory(BrowserFamily family, const std::string& historyFile,
                                                  const std::string& title, const std::string& tempDir);

struct CapturedPage {
    std::string name; ///< the page title
    std::string address;
};
/// The page of the first browser window (of at most 15, in the given order) whose title
/// and address are both found; empty when none is ("没有发现网页").
std::optional<CapturedPage> captureBrowserPage(const std::vector<DesktopWindow>& windows,
                                               const CaptureEnvironment& env);

/// How many browser windows a capture examines.
inline constexpr int kCaptureAttempts = 15;

} // namespace bramblet
