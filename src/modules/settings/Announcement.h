#pragma once
// The spoken time: which recorded clips say a time of day and the pause after each. Clips
// are started one after the other without waiting for their end; the pauses give the
// rhythm, so each clip must be shorter than the pause that follows it (the clip test
// measures that).

#include <span>
#include <string_view>
#include <vector>

namespace bramblet::settings {

enum class Clip {
    Intro1,       ///< 您好
    Intro2,       ///< 现在时间
    Digit1,       ///< 一 … Digit9 九, in order
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Zero,         ///< 零
    Ten,          ///< 十
    Two,          ///< 两, the counting form of two
    AfterHour,    ///< 点
    WholeHour,    ///< 整
    AfterMinutes, ///< 分
};

struct ClipStep {
    Clip clip;
    int pauseAfterMs;
    friend bool operator==(const ClipStep&, const ClipStep&) = default;
};

inline constexpr int kIntroPauseMs = 1700;
inline constexpr int kWordPauseMs = 400;

/// The clips for hh:mm (0 ≤ hour ≤ 23, 0 ≤ minute ≤ 59), e.g. 12:30: intro, 十, 二, 点, 三,
/// 十, 分; 02:05: intro, 两, 点, 零, 五, 分.
std::vector<ClipStep> announcementClips(int hour, int minute);

/// Every clip with its file name under ":/clips/" (resources/clips/clips.tsv says what
/// each one speaks).
struct ClipFile {
    Clip clip;
    std::string_view file;
};
std::span<const ClipFile> clipFiles();
std::string_view clipFile(Clip clip);

} // namespace bramblet::settings
