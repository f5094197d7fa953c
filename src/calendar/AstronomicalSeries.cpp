#include "calendar/AstronomicalSeries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "calendar/tables/SeriesTables.h"

namespace bramblet::calendar {

namespace {

using tables::EarthTerm;
using tables::MoonTerm;

constexpr double kPi = 3.141592653589793;

// Numbers per term as the truncation rule counts them (A, B, C and A, B, C, D, E, F).
constexpr int kEarthNumbersPerTerm = 3;
constexpr int kMoonNumbersPerTerm = 6;

/// How many terms of power table `power` the term-count parameter n selects: the tables are cut
/// in proportion to the power-0 table, higher powers keeping one term more.
int termsToUse(std::size_t tableTerms, std::size_t powerZeroTerms, int power, int n, int perTerm) {
    const int numbers = static_cast<int>(tableTerms) * perTerm;
    if (n < 0)
        return static_cast<int>(tableTerms);
    const int powerZeroNumbers = static_cast<int>(powerZeroTerms) * perTerm;
    int used =
        static_cast<int>(std::floor(static_cast<double>(numbers) * perTerm * n / powerZeroNumbers + 0.5));
    if (power >= 1)
        used += perTerm;
    used = std::min(used, numbers);
    return (used + perTerm - 1) / perTerm;
}

/// Sum over the power tables of a series: t^i times the sum of the selected terms of table i.
template <typename Term, std::size_t N, typename Evaluate>
double sumPowers(const std::array<std::span<const Term>, N>& powers, double t, int n, int numbersPerTerm,
                 Evaluate evaluate) {
    double total = 0;
    double tPower = 1;
    for (std::size_t i = 0; i < N; ++i) {
        const auto& terms = powers[i];
        const int count = termsToUse(terms.size(), powers[0].size(), static_cast<int>(i), n, numbersPerTerm);
        double sum = 0;
        for (int k = 0; k < count; ++k)
            sum += evaluate(terms[static_cast<std::size_t>(k)]);
        total += sum * tPower;
        tPower *= t;
    }
    return total;
}

template <std::size_t N>
double sumEarth(const std::array<std::span<const EarthTerm>, N>& powers, double tau, int n) {
    return sumPowers(powers, tau, n, kEarthNumbersPerTerm,
                     [tau](const EarthTerm& e) { return e.a * std::cos(e.b + e.c * tau); });
}

template <std::size_t N>
double sumMoon(const std::array<std::span<const MoonTerm>, N>& powers, double t, int n) {
    const double t2 = t * t / 1e4;
    const double t3 = t * t * t / 1e8;
    const double t4 = t * t * t * t / 1e8;
    return sumPowers(powers, t, n, kMoonNumbersPerTerm, [=](const MoonTerm& m) {
        return m.a * std::cos(m.b + m.c * t + m.d * t2 + m.e * t3 + m.f * t4);
    });
}

/// ΔT table rows (year, a0..a3): TD - UT in seconds, cubic in u = 10 (y - Y0) / (Y1 - Y0).
struct DeltaTRow {
    double year, a0, a1, a2, a3;
};
constexpr std::array<DeltaTRow, 20> kDeltaT = {{
    {-4000, 108371.7, -13036.8, 392.0, 0},
    {-500, 17201.0, -627.82, 16.17, -0.3413},
    {-150, 12200.6, -346.41, 5.403, -0.1593},
    {150, 9113.8, -328.13, -1.647, 0.0377},
    {500, 5707.5, -391.41, 0.915, 0.3145},
    {900, 2203.4, -283.45, 13.034, -0.1778},
    {1300, 490.1, -57.35, 2.085, -0.0072},
    {1600, 120.0, -9.81, -1.532, 0.1403},
    {1700, 10.2, -0.91, 0.51, -0.037},
    {1800, 13.4, -0.72, 0.202, -0.0193},
    {1830, 7.8, -1.81, 0.416, -0.0247},
    {1860, 8.3, -0.13, -0.406, 0.0292},
    {1880, -5.4, 0.32, -0.183, 0.0173},
    {1900, -2.3, 2.06, 0.169, -0.0135},
    {1920, 21.2, 1.69, -0.304, 0.0167},
    {1940, 24.2, 1.22, -0.064, 0.0031},
    {1960, 33.2, 0.51, 0.231, -0.0109},
    {1980, 51.0, 1.29, -0.026, 0.0032},
    {2000, 63.87, 0.1, 0, 0},
    {2005, 0, 0, 0, 0}, // closing boundary only
}};

/// Nutation rows (B0, B1, B2, A): A * sin(B0 + B1 t + B2 t^2) in 0.01".
struct NutationRow {
    double b0, b1, b2, a;
};
constexpr std::array<NutationRow, 10> kNutation = {{
    {2.1824, -33.75705, 0.000036, -1720},
    {3.5069, 1256.66393, 0.000011, -132},
    {1.3375, 16799.4182, -0.000051, -23},
    {4.3649, -67.5141, 0.000072, 21},
    {0.04, -628.302, 0, -14},
    {2.36, 8328.691, 0, 7},
    {3.46, 1884.966, 0, -5},
    {5.44, 16833.175, 0, -4},
    {3.69, 25128.11, 0, -3},
    {3.55, 628.362, 0, 2},
}};

// Rates of the Sun's longitude and of the elongation (rad per century) seeding the inversions.
constexpr double kSunRate = 628.3319653318;
constexpr double kElongationRate = 7771.37714500204;
// 20.5" of aberration in radians.
constexpr double kAberrationConstant = 0.0000993868046246142;

} // namespace

double earthSeries(SeriesKind kind, double tau, int n) {
    switch (kind) {
    case SeriesKind::EL: {
        // Constant parts of the longitude power tables (1e-9 rad) and a long-period correction.
        const double polynomial =
            1753469512 + tau * (6283319653318 + tau * (529674 + tau * (432 + tau * (-1124 + tau * -9)))) +
            630 * std::cos(6 + 3 * tau);
        return (polynomial + sumEarth(tables::kEarthLongitude, tau, n)) / 1e9;
    }
    case SeriesKind::EB:
        return sumEarth(tables::kEarthLatitude, tau, n) / 1e9;
    case SeriesKind::ER:
        return sumEarth(tables::kEarthRadius, tau, n) / 1e9;
    default:
        return 0;
    }
}

double moonSeries(SeriesKind kind, double t, int n) {
    switch (kind) {
    case SeriesKind::ML: {
        // Mean longitude (rad, turned into arcseconds) plus the general precession.
        double start = (3.81034409 + 8399.684730072 * t - 0.00003319 * t * t + 3.11e-8 * t * t * t -
                        2.033e-10 * t * t * t * t) *
                           kArcsecondsPerRadian +
                       5028.792262 * t + 1.1124406 * t * t + 0.00007699 * t * t * t -
                       0.000023479 * t * t * t * t - 1.78e-8 * t * t * t * t * t;
        if (t > 10) // after AD 3000: a fitted drift of the mean longitude
            start += -0.866 + 1.43 * (t - 10) + 0.054 * (t - 10) * (t - 10);
        return (start + sumMoon(tables::kMoonLongitude, t, n)) / kArcsecondsPerRadian;
    }
    case SeriesKind::MB:
        return sumMoon(tables::kMoonLatitude, t, n) / kArcsecondsPerRadian;
    case SeriesKind::MR:
        return sumMoon(tables::kMoonDistance, t, n);
    default:
        return 0;
    }
}

double earthLongitude(double t, int n) {
    return earthSeries(SeriesKind::EL, t / 10, n);
}

double moonLongitude(double t, int n) {
    return moonSeries(SeriesKind::ML, t, n);
}

double nutationInLongitude(double t) {
    double sum = 0;
    for (std::size_t i = 0; i < kNutation.size(); ++i) {
        const NutationRow& r = kNutation[i];
        const double a = r.a + (i == 0 ? -1.742 * t : 0);
        sum += a * std::sin(r.b0 + r.b1 * t + r.b2 * t * t);
    }
    return sum / 100 / kArcsecondsPerRadian;
}

double sunAberration(double t) {
    const double v = -0.043126 + 628.301955 * t - 0.000002732 * t * t;
    const double e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t;
    return -20.49552 * (1 + e * std::cos(v)) / kArcsecondsPerRadian;
}

double moonAberration(double) {
    return -3.4e-6;
}

double sunApparentLongitude(double t, int n) {
    return earthLongitude(t, n) + nutationInLongitude(t) + sunAberration(t) + kPi;
}

double moonSunElongation(double t, int mn, int sn) {
    return moonLongitude(t, mn) + moonAberration(t) - (earthLongitude(t, sn) + sunAberration(t) + kPi);
}

double earthSpeed(double t) {
    const double f = 628.307585 * t;
    return 628.332 + 21 * std::sin(1.527 + f) + 0.44 * std::sin(1.48 + 2 * f) +
           0.129 * t * std::sin(5.82 + f) + 0.00055 * t * t * std::sin(4.21 + f);
}

double moonSpeed(double t) {
    return 8399.71 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
           179 * std::sin(2.543 + 15542.7543 * t) + 160 * std::sin(0.1874 + 7214.0629 * t) +
           62 * std::sin(3.14 + 16657.3828 * t) + 34 * std::sin(4.827 + 16866.9323 * t) +
           22 * std::sin(4.9 + 23871.4457 * t) + 12 * std::sin(2.59 + 14914.4523 * t) +
           7 * std::sin(0.23 + 6585.7609 * t) + 5 * std::sin(0.9 + 25195.624 * t) +
           5 * std::sin(2.32 - 7700.3895 * t) + 5 * std::sin(3.88 + 8956.9934 * t) +
           5 * std::sin(0.49 + 7771.3771 * t);
}

double sunLongitudeTimeLow(double w) {
    double t = (w - 4.8950626535) / kSunRate;
    t -= (0.000005297 * t * t + 0.0334166 * std::cos(4.669257 + 628.307585 * t) +
          0.0002061 * t * std::cos(2.67823 + 628.307585 * t)) /
         kSunRate;
    t += (w - earthLongitude(t, 8) - kPi +
          (20.5 + 17.2 * std::sin(2.1824 - 33.75705 * t)) / kArcsecondsPerRadian) /
         kSunRate;
    return t;
}

double sunLongitudeTime(double w) {
    double t = (w - 4.8950626535) / kSunRate;
    t += (w - sunApparentLongitude(t, 10)) / earthSpeed(t);
    t += (w - sunApparentLongitude(t, -1)) / earthSpeed(t);
    return t;
}

double elongationTimeLow(double w) {
    double t = (w + 1.08472) / kElongationRate;
    t -= (-0.00003309 * t * t + 0.10976 * std::cos(0.784758 + 8328.6914246 * t + 0.000152292 * t * t) +
          0.02224 * std::cos(0.1874 + 7214.0628654 * t - 0.00021848 * t * t) -
          0.03342 * std::cos(4.669257 + 628.307585 * t)) /
         kElongationRate;
    const double l =
        moonLongitude(t, 20) - (4.8950632 + 628.3319653318 * t + 0.000005297 * t * t +
                                0.0334166 * std::cos(4.669257 + 628.307585 * t) +
                                0.0002061 * t * std::cos(2.67823 + 628.307585 * t) +
                                0.000349 * std::cos(4.6261 + 1256.61517 * t) - kAberrationConstant);
    const double v = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
                     179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
    return t + (w - l) / v;
}

double elongationTime(double w) {
    double t = (w + 1.08472) / kElongationRate;
    t += (w - moonSunElongation(t, 3, 3)) / kElongationRate;
    const double v = moonSpeed(t) - earthSpeed(t);
    t += (w - moonSunElongation(t, 20, 10)) / v;
    t += (w - moonSunElongation(t, -1, 60)) / v;
    return t;
}

double deltaT(double year) {
    if (year < 2005) {
        std::size_t i = 0;
        while (i + 2 < kDeltaT.size() && year >= kDeltaT[i + 1].year)
            ++i;
        const DeltaTRow& r = kDeltaT[i];
        const double u = (year - r.year) / (kDeltaT[i + 1].year - r.year) * 10;
        return r.a0 + u * (r.a1 + u * (r.a2 + u * r.a3));
    }
    if (year <= 2014)
        return 64.7 + 0.4 * (year - 2005);
    const auto parabola = [](double y) { return -20 + 31 * ((y - 1820) / 100) * ((y - 1820) / 100); };
    double dt = parabola(year);
    if (year < 2114)
        dt -= (parabola(2014) - 68.3) * (2114 - year) / 100;
    return dt;
}

double deltaTDays(double x) {
    return deltaT(x / 365.2425 + 2000) / 86400;
}

} // namespace bramblet::calendar
