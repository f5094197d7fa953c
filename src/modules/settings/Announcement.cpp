/*
 * Turns an hour and a minute into the list of spoken clips: two intro clips with long pauses, the
 * hour as Chinese number words, 点, then 整 or the minutes and 分, each word followed by the short
 * pause. A fixed table maps each clip to its file name, and clipFile looks one up by linear
 * search.
 */
#include "modules/settings/Announcement.h"

namespace bramblet::settings {
namespace {

constexpr ClipFile kClips[] = {
    {Clip::Intro1, "intro1.wav"}, {Clip::Intro2, "intro2.wav"}, {Clip::Digit1, "digit1.wav"},
    {Clip::Digit2, "digit2.wav"}, {Clip::Digit3, "digit3.wav"}, {Clip::Digit4, "digit4.wav"},
    {Clip::Digit5, "digit5.wav"}, {Clip::Digit6, "digit6.wav"}, {Clip::Digit7, "digit7.wav"},
    {Clip::Digit8, "digit8.wav"}, {Clip::Digit9, "digit9.wav"}, {Clip::Zero, "zero.wav"},
    {Clip::Ten, "ten.wav"},       {Clip::Two, "liang.wav"},     {Clip::AfterHour, "dian.wav"},
    {Clip::WholeHour, "zheng.wav"}, {Clip::AfterMinutes, "fen.wav"},
};

// Relies on Digit1…Digit9 being consecutive enumerators; d must be 1 to 9, e.g. digit(5) = Digit1
// + 4 = Digit5.
Clip digit(int d) {
    return static_cast<Clip>(static_cast<int>(Clip::Digit1) + d - 1);
}

} // namespace

std::vector<ClipStep> announcementClips(int hour, int minute) {
    std::vector<ClipStep> steps{{Clip::Intro1, kIntroPauseMs}, {Clip::Intro2, kIntroPauseMs}};
    const auto say = [&](Clip clip) { steps.push_back({clip, kWordPauseMs}); };

    // The hour: 零, 两, 九, 十, 十二, 二十, 二十三 — 两 only when it stands alone.
    if (hour == 0) {
        say(Clip::Zero);
    } else {
        // Hour 23: tens 2 and ones 3 give 二, 十, 三; hour 12: tens 1 gives 十, then 二, since 两 needs
        // tens 0; hour 2 gives 两; hour 10 gives only 十.
        const int tens = hour / 10;
        const int ones = hour % 10;
        if (tens == 2)
            say(digit(2));
        if (tens >= 1)
            say(Clip::Ten);
        if (ones == 2 && tens == 0)
            say(Clip::Two);
        else if (ones >= 1)
            say(digit(ones));
    }
    say(Clip::AfterHour);

    // The minutes: 整, or 零五, 零两, 十, 十二, 三十, 三十五.
    if (minute == 0) {
        say(Clip::WholeHour);
        return steps;
    }
    // Minute 5 gives 零, 五; 2 gives 零, 两; 10 gives 十; 12 gives 十, 二; 35 gives 三, 十, 五. A tens digit
    // of 1 is not spoken before 十.
    const int tens = minute / 10;
    const int ones = minute % 10;
    if (tens == 0) {
        say(Clip::Zero);
    } else {
        if (tens >= 2)
            say(digit(tens));
        say(Clip::Ten);
    }
    if (ones == 2 && tens == 0)
        say(Clip::Two);
    else if (ones >= 1)
        say(digit(ones));
    say(Clip::AfterMinutes);
    return steps;
}

std::span<const ClipFile> clipFiles() {
    return kClips;
}

std::string_view clipFile(Clip clip) {
    for (const ClipFile& c : kClips) {
        if (c.clip == clip)
            return c.file;
    }
    // An empty view for a clip that is not in the table.
    return {};
}

} // namespace bramblet::settings
