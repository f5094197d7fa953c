// Sun and moon rise and set for Beijing against an independent reference computation
// (tests/data/riseset_beijing.csv, made by tools/riseset_reference.py from the complete series
// with topocentric places and a root search on the altitude).
#include "calendar/RiseSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "calendar/CalendarDate.h"

namespace bramblet::calendar {
namespace {

const double kLw = westLongitude(116 + 23 / 60.0);
const double kPhi = latitudeRadians(39 + 54 / 60.0);
constexpr double kSunToleranceMinutes = 2;
constexpr double kMoonToleranceMinutes = 5;

// Seconds after Beijing midnight of a UT instant, and of "hh:mm:ss".
double beijingSeconds(double ut) {
    const double local = ut + 8.0 / 24 + 0.5;
    return (local - std::floor(local)) * 86400;
}
std::optional<double> clockSeconds(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 +
           std::stoi(text.substr(6, 2));
}

struct ReferenceDay {
    int day;
    std::vector<std::optional<double>> seconds; // sunrise sunset transit dawn dusk moonrise moonset transit
};

std::vector<ReferenceDay> readReference() {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/tests/data/riseset_beijing.csv");
    std::vector<ReferenceDay> days;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.starts_with("date")) {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) {
            cells.push_back(cell);
        }
        cells.resize(9);
        ReferenceDay d{dayNumber(std::stoi(cells[0].substr(0, 4)), std::stoi(cells[0].substr(5, 2)),
                                 std::stoi(cells[0].substr(8, 2))),
                       {}};
        for (std::size_t k = 1; k < 9; ++k) {
            d.seconds.push_back(clockSeconds(cells[k]));
        }
        days.push_back(d);
    }
    return days;
}

struct Worst {
    double minutes = 0;
    std::string where;
    void see(double m, const std::string& what) {
        if (m > minutes) {
            minutes = m;
            where = what;
        }
    }
};

// An event the reference has and the engine lacks (or the reverse) must lie within the
// tolerance of midnight, where the two may put it on different dates.
void compare(const std::optional<double>& engineUt, const std::optional<double>& reference, double tolerance,
             const std::string& what, Worst& worst) {
    if (engineUt && reference) {
        double diff = std::fabs(beijingSeconds(*engineUt) - *reference);
        diff = std::min(diff, 86400 - diff) / 60;
        worst.see(diff, what);
        EXPECT_LE(diff, tolerance) << what;
    } else if (engineUt || reference) {
        const double s = engineUt ? beijingSeconds(*engineUt) : *reference;
        EXPECT_LE(std::min(s, 86400 - s) / 60, tolerance)
            << what << " only in " << (engineUt ? "engine" : "reference");
    }
}

TEST(RiseSet, BeijingAgreesWithIndependentReference) {
    const auto days = readReference();
    ASSERT_GE(days.size(), 100u);
    Worst sun, moon;
    for (const auto& d : days) {
        const RiseSetRecord s = sunEventsOfDay(d.day, kLw, kPhi);
        const std::string date = std::to_string(d.day);
        compare(s.rise, d.seconds[0], kSunToleranceMinutes, "sunrise " + date, sun);
        compare(s.set, d.seconds[1], kSunToleranceMinutes, "sunset " + date, sun);
        compare(s.transit, d.seconds[2], kSunToleranceMinutes, "sun transit " + date, sun);
        compare(s.dawn, d.seconds[3], kSunToleranceMinutes, "dawn " + date, sun);
        compare(s.dusk, d.seconds[4], kSunToleranceMinutes, "dusk " + date, sun);
        const MoonDay m = moonEventsOfDay(d.day, kLw, kPhi);
        compare(m.rise, d.seconds[5], kMoonToleranceMinutes, "moonrise " + date, moon);
        compare(m.set, d.seconds[6], kMoonToleranceMinutes, "moonset " + date, moon);
        compare(m.transit, d.seconds[7], kMoonToleranceMinutes, "moon transit " + date, moon);
    }
    std::cout << "worst Sun difference " << sun.minutes << " min (" << sun.where
              << "), worst Moon difference " << moon.minutes << " min (" << moon.where << ")\n";
}

TEST(RiseSet, TextForm) {
    // 2024-01-17: the reference has no moonset in Beijing on that date.
    const std::string text = riseSetText(dayNumber(2024, 1, 17), kLw, kPhi);
    EXPECT_EQ(text.find("日出 07:3"), 0u) << text;
    EXPECT_NE(text.find("\r\n月出 "), std::string::npos) << text;
    EXPECT_NE(text.find("月落 -----  "), std::string::npos) << text;
    const std::size_t dusk = text.find("天黑 ");
    ASSERT_NE(dusk, std::string::npos);
    EXPECT_NE(text.find("  白天时间 ", dusk), std::string::npos);
    // A day without moonrise.
    bool seenNoRise = false;
    for (int day = dayNumber(2024, 1, 1); day < dayNumber(2024, 3, 1) && !seenNoRise; ++day) {
        const std::string t = riseSetText(day, kLw, kPhi);
        seenNoRise = t.find("月出 -----  ") != std::string::npos;
    }
    EXPECT_TRUE(seenNoRise);
}

TEST(RiseSet, HelpersAndPolarFallback) {
    EXPECT_NEAR(wrapHalf(0.75, 1), -0.25, 1e-12);
    EXPECT_NEAR(wrapHalf(-0.25, 1), -0.25, 1e-12);
    EXPECT_NEAR(wrapHalf(0.5, 1), 0.5, 1e-12);
    EXPECT_NEAR(wrapAngle(-1), 6.283185307 - 1, 1e-12);
    EXPECT_NEAR(obliquity(0), 84381.4088 / 206264.80625299184, 1e-15);
    EXPECT_DOUBLE_EQ(hourAngleAt(0, 0.4, latitudeRadians(80)), 3.1415926535); // never sets
    // Beyond the polar circle in midsummer the text still shows times, half a day from transit.
    const std::string text = riseSetText(dayNumber(2024, 6, 21), westLongitude(25), latitudeRadians(70));
    EXPECT_EQ(text.find("日出 "), 0u);
}

TEST(RiseSet, SunsetRoundsToTheMinute) {
    // 18:59:45 must print as 19:00: find such a day in the year and check the text.
    for (int day = dayNumber(2024, 1, 1); day < dayNumber(2025, 1, 1); ++day) {
        const double s = beijingSeconds(sunEventsOfDay(day, kLw, kPhi).set);
        const int minute = static_cast<int>(s) / 60;
        if (minute % 60 == 59 && s - minute * 60 >= 30) {
            const std::string text = riseSetText(day, kLw, kPhi);
            const std::string expected = "日落 " + std::string(minute / 60 + 1 < 10 ? "0" : "") +
                                         std::to_string(minute / 60 + 1) + ":00";
            EXPECT_NE(text.find(expected), std::string::npos) << text;
            return;
        }
    }
    GTEST_SKIP() << "no sunset in the last half minute of an hour in 2024";
}

} // namespace
} // namespace bramblet::calendar
