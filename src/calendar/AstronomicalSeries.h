#pragma once
// Positions of the Sun and the Moon from truncated analytical series (VSOP87D for the Earth,
// ELP2000-82B for the Moon), with nutation, aberration and delta T, and the inversions that
// find the time at which a longitude or an elongation reaches a target angle.
//
// Units: angles in radians, distances in AU (Earth) or km (Moon). Time arguments:
//   x   days from J2000.0 (JD 2451545.0), dynamical time (TD) unless a name says otherwise;
//   t   Julian centuries from J2000.0, t = x / 36525;
//   tau Julian millennia, tau = t / 10 (the Earth series only).
// Term-count parameter n: a larger n uses more terms of every power table, n < 0 uses them all.

namespace bramblet::calendar {

/// Series kinds: heliocentric Earth longitude, latitude, radius; geocentric Moon longitude,
/// latitude, distance.
enum class SeriesKind { EL, EB, ER, ML, MB, MR };

/// Radians per arcsecond's inverse: arcseconds in one radian.
inline constexpr double kArcsecondsPerRadian = 206264.80625299184;

/// Earth series of kind EL (rad), EB (rad) or ER (AU) at tau Julian millennia, ecliptic and
/// equinox of date. The longitude includes its secular polynomial.
double earthSeries(SeriesKind kind, double tau, int n);

/// Moon series of kind ML (rad), MB (rad) or MR (km) at t Julian centuries. The longitude
/// includes the mean longitude and the precession (mean equinox of date).
double moonSeries(SeriesKind kind, double t, int n);

/// Heliocentric longitude of the Earth (rad) at t centuries.
double earthLongitude(double t, int n);
/// Geocentric longitude of the Moon (rad) at t centuries.
double moonLongitude(double t, int n);

/// Nutation in longitude (rad), ten-term series.
double nutationInLongitude(double t);
/// Annual aberration of the Sun (rad, negative).
double sunAberration(double t);
/// Aberration of the Moon: a constant -3.4e-6 rad.
double moonAberration(double t);

/// Apparent geocentric longitude of the Sun (rad, not reduced to [0, 2pi)).
double sunApparentLongitude(double t, int n);
/// Moon's longitude minus the Sun's (rad, not reduced), Moon with mn, Sun with sn terms.
double moonSunElongation(double t, int mn, int sn);

/// Rate of the Sun's longitude (rad per century), approximate.
double earthSpeed(double t);
/// Rate of the Moon's longitude (rad per century), approximate.
double moonSpeed(double t);

/// t (centuries, TD) at which the Sun's apparent longitude is w: fast (about a minute) and full.
double sunLongitudeTimeLow(double w);
double sunLongitudeTime(double w);
/// t (centuries, TD) at which the elongation is w (0 new moon, pi/2 first quarter, pi full moon).
double elongationTimeLow(double w);
double elongationTime(double w);

/// TD - UT in seconds for a decimal year.
double deltaT(double year);
/// TD - UT in days at x days from J2000.
double deltaTDays(double x);

} // namespace bramblet::calendar
