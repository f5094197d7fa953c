#pragma once
// Coefficient tables of the truncated Earth and Moon series (generated: EarthSeries.cpp and
// MoonSeries.cpp come from tools/gen_series.py; edit the generator, never its output).

#include <array>
#include <span>

namespace bramblet::calendar::tables {

/// A*cos(B + C*tau): A in 1e-9 rad (L, B) or 1e-9 AU (R), B in rad, C in rad per Julian millennium.
struct EarthTerm {
    double a, b, c;
};

/// A*cos(B + C*t + D*t^2/1e4 + E*t^3/1e8 + F*t^4/1e8): A in arcseconds (longitude, latitude) or
/// km (distance), B in rad, C in rad per Julian century, D, E, F in rad per century^2,3,4 scaled.
struct MoonTerm {
    double a, b, c, d, e, f;
};

/// Power tables 0.. of the Earth's longitude (constant terms are in the engine's polynomial),
/// latitude and radius.
extern const std::array<std::span<const EarthTerm>, 6> kEarthLongitude;
extern const std::array<std::span<const EarthTerm>, 3> kEarthLatitude;
extern const std::array<std::span<const EarthTerm>, 6> kEarthRadius;

/// Power tables 0.. of the Moon's longitude, latitude and distance (periodic terms only; the
/// distance's constant term is the first row of power 0).
extern const std::array<std::span<const MoonTerm>, 3> kMoonLongitude;
extern const std::array<std::span<const MoonTerm>, 2> kMoonLatitude;
extern const std::array<std::span<const MoonTerm>, 3> kMoonDistance;

} // namespace bramblet::calendar::tables
