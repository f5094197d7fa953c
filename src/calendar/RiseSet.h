#pragma once
// Sunrise, sunset, the Sun's transit, civil twilight (天亮, 天黑), moonrise, moonset and the
// Moon's transit for a place, from the truncated series of AstronomicalSeries.h.
//
// Times are days from J2000.0 (JD 2451545.0, noon-based) in UT; the text is in Beijing time
// (UT + 8 h) whatever the place. Angles are radians. A place's longitude Lw is positive toward
// the west (so east longitudes are negative); its latitude phi is positive north. Refraction is
// a fixed -50' for the Sun's upper limb; for the Moon it is 34' less the horizontal parallax.

#include <optional>
#include <string>

namespace bramblet::calendar {

/// Events of one body near one transit, and the body's coordinates at the last evaluation.
struct RiseSetRecord {
    double rise = 0;           ///< UT, days from J2000.0
    double transit = 0;        ///< UT
    double set = 0;            ///< UT
    double dawn = 0;           ///< Sun only: begin of civil twilight (Sun 6 degrees below the horizon)
    double dusk = 0;           ///< Sun only: end of civil twilight
    double hourAngle = 0;      ///< H, in (-pi, pi]
    double riseHourAngle = 0;  ///< H1: hour angle of rising and setting (pi if the body never reaches it)
    double dawnHourAngle = 0;  ///< H2: hour angle of the twilight limit (Sun only)
    double rightAscension = 0; ///< [0, 2pi)
    double declination = 0;
    double distance = 0; ///< AU for the Sun, km for the Moon
};

/// Mean obliquity of the ecliptic at t Julian centuries from J2000.0.
double obliquity(double t);

/// Apparent-equinox sidereal angle at Greenwich for UT x with delta T dT (days).
double siderealTime(double x, double dT);

/// a less a multiple of p, folded into (-p/2, p/2].
double wrapHalf(double a, double p);

/// a folded into [0, 2pi).
double wrapAngle(double a);

struct Equatorial {
    double rightAscension = 0; ///< [0, 2pi)
    double declination = 0;
};
/// Ecliptic longitude and latitude to right ascension and declination for obliquity eps.
Equatorial eclipticToEquatorial(double longitude, double latitude, double eps);

/// Hour angle at which a body of declination dec reaches altitude h0 at latitude phi; pi when it
/// never does (the event is then placed half a day from the transit).
double hourAngleAt(double h0, double dec, double phi);

/// The Sun's events around the local noon nearest to UT x.
RiseSetRecord sunEvents(double x, double lw, double phi);

/// The Moon's rise, transit and set around the transit nearest to UT x.
RiseSetRecord moonEvents(double x, double lw, double phi);

/// The Moon's events whose Beijing date is J2000 day `day`: taken from the transits of the day
/// before, the day itself and the day after (the later wins); absent when there is none.
struct MoonDay {
    std::optional<double> rise; ///< UT
    std::optional<double> set;
    std::optional<double> transit;
};
MoonDay moonEventsOfDay(int day, double lw, double phi);

/// The Sun's events of J2000 day `day` (Beijing date): sunEvents at Beijing noon.
RiseSetRecord sunEventsOfDay(int day, double lw, double phi);

/// The rise-and-set text of J2000 day `day` (Beijing date) for the place:
/// "日出 hh:mm  日落 …  日上中天 …  天亮 …  日照时间 h:mm\r\n月出 …  月落 …  月上中天 …  天黑 …  白天时间 …",
/// with "月出 -----  " (and likewise for 月落, 月上中天) when the Moon does not rise on that date.
std::string riseSetText(int day, double lw, double phi);

/// Lw and phi of a place given in degrees east and north.
inline double westLongitude(double eastDegrees) {
    return -eastDegrees * 3.14159265358979323846 / 180;
}
inline double latitudeRadians(double northDegrees) {
    return northDegrees * 3.14159265358979323846 / 180;
}

} // namespace bramblet::calendar
