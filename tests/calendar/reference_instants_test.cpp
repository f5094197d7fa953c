// Solar-term and new-moon instants 1900-2100 against a high-precision reference computed from the
// complete VSOP87D and ELP2000-82B series (tools/reference_instants.py), in dynamical time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "calendar/AstronomicalSeries.h"

using namespace bramblet::calendar;

namespace {

// The worst differences measured are 9.6 s for a solar term (1905) and 10.1 s for a new moon
// (2051); a change that loses precision shows up above this.
constexpr double kToleranceSeconds = 12;

struct Worst {
    double seconds = 0;
    std::string what;
};

} // namespace

TEST(ReferenceInstants, TermsAndNewMoonsWithinTwelveSeconds) {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/tests/data/reference_instants.csv");
    ASSERT_TRUE(in) << "missing reference file";
    std::string line;
    std::getline(in, line);
    Worst worstTerm, worstNewMoon;
    int terms = 0, newMoons = 0;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string kind, index, value;
        std::getline(ss, kind, ',');
        std::getline(ss, index, ',');
        std::getline(ss, value, ',');
        const int i = std::stoi(index);
        const double reference = std::stod(value);
        const bool isTerm = kind == "term";
        const double engine = isTerm ? sunLongitudeTime(i * 3.141592653589793 / 12) * 36525
                                     : elongationTime(i * 6.283185307179586) * 36525;
        const double seconds = std::abs(engine - reference) * 86400;
        Worst& worst = isTerm ? worstTerm : worstNewMoon;
        (isTerm ? terms : newMoons) += 1;
        if (seconds > worst.seconds)
            worst = {seconds, line};
        EXPECT_LT(seconds, kToleranceSeconds) << line;
    }
    EXPECT_GT(terms, 900);
    EXPECT_GT(newMoons, 450);
    std::printf("worst solar term: %.1f s (%s)\nworst new moon: %.1f s (%s)\n", worstTerm.seconds,
                worstTerm.what.c_str(), worstNewMoon.seconds, worstNewMoon.what.c_str());
}
