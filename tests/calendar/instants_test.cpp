// Day selection of solar terms and new moons, the instant corrections and the time text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "calendar/AstronomicalSeries.h"
#include "calendar/CalendarDate.h"
#include "calendar/Instants.h"
#include "calendar/tables/SeriesTables.h"

using namespace bramblet::calendar;

namespace {
constexpr double kPi = 3.1415926535;
}

// The selection works on a grid of mean term and lunation times, so the window around a real event
// is a little narrower than the grid's 7 + 8 (terms) and 14 + 15 (new moons) days where the Sun
// or the Moon runs fast; five and twelve days hold everywhere.
TEST(Instants, EstimatesAroundAnEventSelectThatEvent) {
    // One event in each regime: astronomical (2023, 500 BC, AD 3000), mean tables (AD 300 new
    // moon, AD 1200 term), corrected (AD 1800).
    for (const int year : {2023, -500, 3000, 300, 1200, 1800}) {
        SCOPED_TRACE(year);
        const int solstice = termDay(dayNumber(year, 12, 21) + 0.0, year);
        for (int offset = -5; offset <= 5; ++offset)
            ASSERT_EQ(termDay(solstice + offset, year), solstice) << offset;
        const int newMoon = newMoonDay(dayNumber(year, 6, 15) + 0.0, year);
        for (int offset = -12; offset <= 12; ++offset)
            ASSERT_EQ(newMoonDay(newMoon + offset, year), newMoon) << offset;
    }
}

TEST(Instants, RegimesFollowTheEstimate) {
    EXPECT_EQ(lookupNewMoonDay(dayNumber(-800, 1, 1), -800).regime, DayRegime::Astronomical);
    EXPECT_EQ(lookupNewMoonDay(dayNumber(300, 1, 1), 300).regime, DayRegime::MeanTable);
    EXPECT_EQ(lookupNewMoonDay(dayNumber(1000, 1, 1), 1000).regime, DayRegime::Corrected);
    EXPECT_EQ(lookupTermDay(dayNumber(1000, 1, 1), 1000).regime, DayRegime::MeanTable);
    EXPECT_EQ(lookupTermDay(dayNumber(1700, 1, 1), 1700).regime, DayRegime::Corrected);
    EXPECT_EQ(lookupTermDay(dayNumber(1960, 1, 2), 1960).regime, DayRegime::Astronomical);
}

TEST(Instants, MeanLunationOf104BCFallsOnTheHistoricalDay) {
    // The mean table gives JD 1683460; the calendar in use began the month on 1683461.
    EXPECT_EQ(newMoonDay(1683461 - kJ2000JulianDay, -103) + kJ2000JulianDay, 1683461);
}

TEST(Instants, YearCorrectionsByShownYear) {
    EXPECT_EQ(termInstantCorrection(0), 0);
    EXPECT_EQ(newMoonInstantCorrection(0), 0);
    for (const int year : {300, 1000, 2000, 4000}) {
        EXPECT_EQ(termInstantCorrection(year), 0);
        EXPECT_EQ(newMoonInstantCorrection(year), 0);
    }
    EXPECT_DOUBLE_EQ(termInstantCorrection(4001), 0.001042);
    EXPECT_DOUBLE_EQ(termInstantCorrection(5001), 0.002084);
    EXPECT_DOUBLE_EQ(termInstantCorrection(-4000), -0.034722);
    EXPECT_DOUBLE_EQ(newMoonInstantCorrection(-4000), -0.039583);
    EXPECT_DOUBLE_EQ(termInstantCorrection(-590), 0);    // gap between -600 and -580
    EXPECT_DOUBLE_EQ(newMoonInstantCorrection(-570), 0); // gap between -590 and -560
    EXPECT_DOUBLE_EQ(termInstantCorrection(299), 0.001389);
    EXPECT_DOUBLE_EQ(newMoonInstantCorrection(-271), 0.003472);
    // The correction moves the instant by exactly its amount.
    const double w = 3 * kPi / 2;
    EXPECT_NEAR(termInstant(w, 150) - termInstant(w, 2000), 0.001389, 1e-12);
}

TEST(Instants, TimeTextRoundsWithoutSixty) {
    const double noon = 0.0; // x = 0 is 12:00:00
    const double second = 1.0 / 86400;
    EXPECT_EQ(timeText(noon, 2000), "12:00:00");
    EXPECT_EQ(timeText(noon - 1.0 / 24 - 0.4 * second, 2000), "11:00:00"); // 10:59:59.6
    EXPECT_EQ(timeText(noon - 0.4 * second, 2000), "12:00:00");            // 11:59:59.6
    EXPECT_EQ(timeText(noon - 0.6 * second, 2000), "11:59:59");            // 11:59:59.4
    EXPECT_EQ(timeText(noon - 1.0 / 24 - 0.4 * second, 1599), "11:00");
    EXPECT_EQ(timeText(noon + 30 * second, 3001), "12:00");
    EXPECT_EQ(timeText(-0.5 + 5 * second, 2000), "00:00:05");
}

TEST(Instants, KnownInstantsOf2000) {
    // Beijing time: 小寒 2000-01-06 09:00, new moon 2000-01-07 02:14 (published almanac values).
    const double minorCold = termInstant(19 * kPi / 12, 2000);
    EXPECT_EQ(dateOfDayNumber(static_cast<int>(std::floor(minorCold + 0.5))), (CalendarDate{2000, 1, 6}));
    const double newMoon = newMoonInstant(0, 2000);
    EXPECT_EQ(dateOfDayNumber(static_cast<int>(std::floor(newMoon + 0.5))), (CalendarDate{2000, 1, 7}));
    EXPECT_EQ(timeText(newMoon, 2000).substr(0, 5), "02:13");
}

TEST(Instants, ThirteenMonthYears) {
    // The solstice year from December 2022 holds 闰二月; the one from December 2023 does not.
    EXPECT_TRUE(hasThirteenMonths(dayNumber(2023, 6, 1), 2023));
    EXPECT_FALSE(hasThirteenMonths(dayNumber(2024, 6, 1), 2024));
}

// The table's cubic pieces meet within a few seconds (the published rows are rounded).
TEST(Instants, DeltaTIsNearlyContinuousAtTheTableBoundaries) {
    for (const double year : {-500.0, -150.0, 150.0, 500.0, 900.0, 1300.0, 1600.0, 1700.0, 1800.0, 1900.0,
                              1960.0, 2000.0, 2005.0, 2014.0})
        EXPECT_NEAR(deltaT(year - 1e-9), deltaT(year), 5.0) << year;
    EXPECT_NEAR(deltaT(2000), 63.87, 1e-9);
    EXPECT_NEAR(deltaTDays(0), 63.87 / 86400, 1e-6);
}

namespace {

/// Half a unit of the last printed digit of a decimal text: the precision a printed value claims.
double halfUnit(const std::string& text) {
    const auto dot = text.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

/// Each value of a generated row agrees with the printed one to its printed precision, or within
/// the documented residual of its column where that is larger.
template <std::size_t N>
void expectRow(const std::array<double, N>& table, const std::array<std::string, N>& printed,
               const std::array<double, N>& residual) {
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_NEAR(table[i], std::stod(printed[i]), std::max(halfUnit(printed[i]), residual[i]))
            << "column " << i;
}

} // namespace

// The generated tables start with the reference first rows the engine's other constants were
// chosen with. The Moon's rows carry the engine's mean-longitude secular terms in their arguments
// (tools/gen_series.py); what remains is documented in data/astronomy/PROVENANCE.md (section 3):
// phases within 2e-6 rad, mean motions within 3e-6 rad/cy, t^2 within 3e-4 and t^3 within 0.15
// (units of the columns), and the merged constant of the distance.
TEST(SeriesTables, FirstRowsMatchTheReferenceRows) {
    using Earth = std::array<std::string, 3>;
    const auto earth = [](const tables::EarthTerm& t) { return std::array<double, 3>{t.a, t.b, t.c}; };
    const std::array<double, 3> exact{};
    expectRow(earth(tables::kEarthLongitude[0][0]), Earth{"33416565", "4.6692568", "6283.07584999"}, exact);
    expectRow(earth(tables::kEarthLongitude[0][1]), Earth{"348943", "4.626102", "12566.1517"}, exact);
    expectRow(earth(tables::kEarthLongitude[1][0]), Earth{"2060589", "2.6782346", "6283.07585"}, exact);
    expectRow(earth(tables::kEarthRadius[0][0]), Earth{"1000139888", "0", "0"}, exact);
    expectRow(earth(tables::kEarthRadius[0][1]), Earth{"16706996", "3.09846351", "6283.07584999"}, exact);
    expectRow(earth(tables::kEarthLatitude[0][0]), Earth{"2796", "3.1987", "84334.6616"}, exact);

    using Moon = std::array<std::string, 6>;
    const auto moon = [](const tables::MoonTerm& t) {
        return std::array<double, 6>{t.a, t.b, t.c, t.d, t.e, t.f};
    };
    const std::array<double, 6> residual{0, 2e-6, 3e-6, 3e-4, 0.15, 0};
    const Moon l{"22639.59", "0.784758", "8328.6914246", "1.52292", "25.07", "-0.1236"};
    expectRow(moon(tables::kMoonLongitude[0][0]), l, residual);
    expectRow(moon(tables::kMoonLongitude[0][1]),
              Moon{"4586.44", "0.1874", "7214.0628654", "-2.1848", "-18.86", "0.083"}, residual);
    expectRow(moon(tables::kMoonLatitude[0][0]),
              Moon{"18461.24", "0.057109", "8433.4661575", "-0.64006", "-0.53", "-0.0029"}, residual);
    // The distance's constant merges those of all distance files: 385000.558 km.
    expectRow(moon(tables::kMoonDistance[0][0]), Moon{"385000.5", "0", "0", "0", "0", "0"},
              std::array<double, 6>{0.06, 0, 0, 0, 0, 0});
    expectRow(moon(tables::kMoonDistance[0][1]), Moon{"20905.4", "5.497147", l[2], l[3], l[4], l[5]},
              residual);
}
