// Which clips say a time of day, with their pauses.

#include "modules/settings/Announcement.h"

#include <gtest/gtest.h>

#include <map>

using namespace bramblet::settings;

namespace {

// Joins the words of every step from index 2 on, skipping the two intro clips. words.at throws for
// a clip missing from the map, which fails the test.
std::string spoken(const std::vector<ClipStep>& steps) {
    static const std::map<Clip, std::string> words = {
        {Clip::Intro1, "您好"}, {Clip::Intro2, "现在时间"}, {Clip::Digit1, "一"}, {Clip::Digit2, "二"},
        {Clip::Digit3, "三"},   {Clip::Digit4, "四"},       {Clip::Digit5, "五"}, {Clip::Digit6, "六"},
        {Clip::Digit7, "七"},   {Clip::Digit8, "八"},       {Clip::Digit9, "九"}, {Clip::Zero, "零"},
        {Clip::Ten, "十"},      {Clip::Two, "两"},          {Clip::AfterHour, "点"},
        {Clip::WholeHour, "整"}, {Clip::AfterMinutes, "分"}};
    std::string text;
    for (size_t i = 2; i < steps.size(); ++i)
        text += words.at(steps[i].clip);
    return text;
}

// The cases cover the spoken forms. An hour of 2 is 两 (2:05 gives 两点零五分), and so is a minute of 2
// (0:02 gives 零点零两分). Tens stay 二 (20:00 gives 二十点整), 10 is a bare 十 (10:10 gives 十点十分), and a
// whole hour ends in 整 with no minutes.
TEST(Announcement, SaysTheTimeAsSpokenMandarin) {
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {
        {9, 0, "九点整"},       {12, 30, "十二点三十分"}, {2, 5, "两点零五分"},   {0, 2, "零点零两分"},
        {0, 0, "零点整"},       {10, 10, "十点十分"},     {20, 0, "二十点整"},   {22, 22, "二十二点二十二分"},
        {23, 59, "二十三点五十九分"}, {11, 12, "十一点十二分"}, {1, 40, "一点四十分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spoken(announcementClips(c.hour, c.minute)), c.text) << c.hour << ":" << c.minute;
}

// Both intro clips are followed by 1700 ms and every later clip by 400 ms. With minutes other than
// zero the last clip is 分.
TEST(Announcement, IntroHasLongPausesAndEveryWordAShortOne) {
    const auto steps = announcementClips(12, 30);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], (ClipStep{Clip::Intro1, 1700}));
    EXPECT_EQ(steps[1], (ClipStep{Clip::Intro2, 1700}));
    for (size_t i = 2; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].pauseAfterMs, 400);
    EXPECT_EQ(steps.back().clip, Clip::AfterMinutes);
}

// Each listed clip must map back to its own file through clipFile.
TEST(Announcement, EveryClipHasItsOwnFile) {
    std::map<std::string_view, int> files;
    for (const ClipFile& c : clipFiles()) {
        EXPECT_EQ(clipFile(c.clip), c.file);
        ++files[c.file];
    }
    // The count of distinct file names must equal the numeric value of AfterMinutes plus one, so a
    // shared name or a missing entry fails.
    EXPECT_EQ(files.size(), static_cast<size_t>(Clip::AfterMinutes) + 1);
}

} // namespace
