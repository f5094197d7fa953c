// Rise, transit and set of the Sun and the Moon: start from the transit estimate, correct each
// event once with the body's place at that estimate and once more at the corrected time.
#include "calendar/RiseSet.h"

#include <cmath>

#include "calendar/AstronomicalSeries.h"

namespace bramblet::calendar {

namespace {

// The constants below are the ones the displayed times were first computed with; they are kept
// as written (a 10-digit 2pi included) so that the minutes agree with the published times.
constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;
constexpr double kDaysPerCentury = 36525;
constexpr double kSunAberration = 0.0000993868046246142;   // 20.5 arcseconds
constexpr double kSunRiseAltitude = -0.01454441043287037;  // -50': refraction and semi-diameter
constexpr double kTwilightAltitude = -0.10471975511666667; // -6 degrees, civil twilight
constexpr double kMoonParallaxKm = 4640.09685;             // 0.7275 Earth radii: parallax * distance
constexpr double kMoonRefraction = 0.009890199094351852;   // 34'
constexpr double kMoonHourRate = 6.0695570065619995;       // Moon's hour angle, radians per day
constexpr double kBeijingZone = -8.0 / 24;                 // UT = Beijing time + this
constexpr int kSunEarthTerms = 5;
constexpr int kMoonLongitudeTerms = 30;
constexpr int kMoonLatitudeTerms = 20;
constexpr int kMoonDistanceTerms = 8;

// Hour angle in (-pi, pi] of right ascension ra at UT y.
double localHourAngle(double y, double dT, double lw, double ra) {
    double h = wrapAngle(siderealTime(y, dT) - lw - ra);
    if (h > kPi) {
        h -= 2 * kPi;
    }
    return h;
}

// The Sun's place at UT y; the twilight angle only when asked.
void sunPlace(RiseSetRecord& r, double y, double dT, double eps, double lw, double phi, bool riseAngle,
              bool twilightAngle) {
    const double lon = earthLongitude((y + dT) / kDaysPerCentury, kSunEarthTerms) + kPi - kSunAberration;
    const Equatorial eq = eclipticToEquatorial(lon, 0, eps);
    r.rightAscension = eq.rightAscension;
    r.declination = eq.declination;
    r.distance = 1;
    r.hourAngle = localHourAngle(y, dT, lw, eq.rightAscension);
    if (riseAngle) {
        r.riseHourAngle = hourAngleAt(kSunRiseAltitude, eq.declination, phi);
    }
    if (twilightAngle) {
        r.dawnHourAngle = hourAngleAt(kTwilightAltitude, eq.declination, phi);
    }
}

void moonPlace(RiseSetRecord& r, double y, double dT, double eps, double lw, double phi, bool riseAngle) {
    const double t = (y + dT) / kDaysPerCentury;
    const double lon = moonSeries(SeriesKind::ML, t, kMoonLongitudeTerms);
    const double lat = moonSeries(SeriesKind::MB, t, kMoonLatitudeTerms);
    const double distance = moonSeries(SeriesKind::MR, t, kMoonDistanceTerms);
    const Equatorial eq = eclipticToEquatorial(lon, lat, eps);
    r.rightAscension = eq.rightAscension;
    r.declination = eq.declination;
    r.distance = distance;
    r.hourAngle = localHourAngle(y, dT, lw, eq.rightAscension);
    if (riseAngle) {
        r.riseHourAngle = hourAngleAt(kMoonParallaxKm / distance - kMoonRefraction, eq.declination, phi);
    }
}

// "hh:mm" of the time of day of a noon-based instant, rounded to the minute.
std::string clockText(double x) {
    const double dayFraction = x + 0.5 - std::floor(x + 0.5);
    long minutes = std::lround(dayFraction * 1440);
    minutes %= 1440;
    const int h = static_cast<int>(minutes / 60);
    const int m = static_cast<int>(minutes % 60);
    char text[8] = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                    static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '\0'};
    return text;
}

// Beijing clock time of a UT instant.
std::string beijingClock(double x) {
    return clockText(x - kBeijingZone);
}

// A duration in days as "hh:mm".
std::string durationText(double days) {
    return clockText(days - 0.5);
}

} // namespace

double obliquity(double t) {
    return (84381.4088 - 46.836051 * t - 0.0001667 * t * t - 0.00199911 * t * t * t -
            0.000000523 * t * t * t * t) /
           kArcsecondsPerRadian;
}

double siderealTime(double x, double dT) {
    const double t = (x + dT) / kDaysPerCentury;
    const double t2 = t * t;
    return (1.002737811911 * x + 0.779057273264) * kTwoPi +
           (0.014506 + 4612.15739966 * t + 1.39667721 * t2 - 0.00009344 * t2 * t + 0.00001882 * t2 * t2) /
               kArcsecondsPerRadian;
}

double wrapHalf(double a, double p) {
    double f = a / p - std::floor(a / p);
    if (f > 0.5) {
        f -= 1;
    }
    return f * p;
}

double wrapAngle(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r < 0) {
        r += kTwoPi;
    }
    return r;
}

Equatorial eclipticToEquatorial(double longitude, double latitude, double eps) {
    const double ra = std::atan2(std::sin(longitude) * std::cos(eps) - std::tan(latitude) * std::sin(eps),
                                 std::cos(longitude));
    const double dec = std::asin(std::cos(eps) * std::sin(latitude) +
                                 std::sin(eps) * std::cos(latitude) * std::sin(longitude));
    return {wrapAngle(ra), dec};
}

double hourAngleAt(double h0, double dec, double phi) {
    const double c = (std::sin(h0) - std::sin(phi) * std::sin(dec)) / (std::cos(phi) * std::cos(dec));
    return std::fabs(c) > 1 ? kPi : std::acos(c);
}

RiseSetRecord sunEvents(double x, double lw, double phi) {
    const double dT = deltaTDays(x);
    const double eps = obliquity(x / kDaysPerCentury);
    x -= wrapHalf(x - lw / kTwoPi, 1);
    RiseSetRecord r;
    r.rise = r.transit = r.set = r.dawn = r.dusk = x;

    sunPlace(r, x, dT, eps, lw, phi, true, true);
    r.rise += (-r.riseHourAngle - r.hourAngle) / kTwoPi;
    r.set += (r.riseHourAngle - r.hourAngle) / kTwoPi;
    r.dawn += (-r.dawnHourAngle - r.hourAngle) / kTwoPi;
    r.dusk += (r.dawnHourAngle - r.hourAngle) / kTwoPi;
    r.transit += -r.hourAngle / kTwoPi;

    sunPlace(r, r.rise, dT, eps, lw, phi, true, false);
    r.rise += (-r.riseHourAngle - r.hourAngle) / kTwoPi;
    sunPlace(r, r.set, dT, eps, lw, phi, true, false);
    r.set += (r.riseHourAngle - r.hourAngle) / kTwoPi;
    sunPlace(r, r.dawn, dT, eps, lw, phi, false, true);
    r.dawn += (-r.dawnHourAngle - r.hourAngle) / kTwoPi;
    sunPlace(r, r.dusk, dT, eps, lw, phi, false, true);
    r.dusk += (r.dawnHourAngle - r.hourAngle) / kTwoPi;
    sunPlace(r, r.transit, dT, eps, lw, phi, false, false);
    r.transit += -r.hourAngle / kTwoPi;
    return r;
}

RiseSetRecord moonEvents(double x, double lw, double phi) {
    const double dT = deltaTDays(x);
    const double eps = obliquity(x / kDaysPerCentury);
    x -= wrapHalf(0.1726222 + 0.9661368080324 * x - 0.0366 * dT - lw / kTwoPi, 1);
    RiseSetRecord r;
    r.rise = r.transit = r.set = x;

    moonPlace(r, x, dT, eps, lw, phi, true);
    r.rise += (-r.riseHourAngle - r.hourAngle) / kMoonHourRate;
    r.set += (r.riseHourAngle - r.hourAngle) / kMoonHourRate;
    r.transit += -r.hourAngle / kMoonHourRate;

    moonPlace(r, r.rise, dT, eps, lw, phi, true);
    r.rise += (-r.riseHourAngle - r.hourAngle) / kMoonHourRate;
    moonPlace(r, r.set, dT, eps, lw, phi, true);
    r.set += (r.riseHourAngle - r.hourAngle) / kMoonHourRate;
    moonPlace(r, r.transit, dT, eps, lw, phi, false);
    r.transit += -r.hourAngle / kMoonHourRate;
    return r;
}

RiseSetRecord sunEventsOfDay(int day, double lw, double phi) {
    return sunEvents(day + kBeijingZone, lw, phi);
}

MoonDay moonEventsOfDay(int day, double lw, double phi) {
    const auto onDay = [day](double ut) {
        const double local = std::floor(ut - kBeijingZone + 0.5) - day;
        return local >= 0 && local < 1;
    };
    MoonDay result;
    for (int i = 1; i <= 3; ++i) {
        const RiseSetRecord moon = moonEvents(day + kBeijingZone + i - 2, lw, phi);
        if (onDay(moon.rise)) {
            result.rise = moon.rise;
        }
        if (onDay(moon.set)) {
            result.set = moon.set;
        }
        if (onDay(moon.transit)) {
            result.transit = moon.transit;
        }
    }
    return result;
}

std::string riseSetText(int day, double lw, double phi) {
    const RiseSetRecord sun = sunEventsOfDay(day, lw, phi);
    std::string text = "日出 " + beijingClock(sun.rise) + "  日落 " + beijingClock(sun.set) + "  日上中天 " +
                       beijingClock(sun.transit) + "  天亮 " + beijingClock(sun.dawn) + "  日照时间 " +
                       durationText(sun.set - sun.rise) + "\r\n";
    const MoonDay moon = moonEventsOfDay(day, lw, phi);
    const auto event = [](const char* name, const std::optional<double>& ut) {
        return std::string(name) + (ut ? " " + beijingClock(*ut) + "  " : std::string(" -----  "));
    };
    text += event("月出", moon.rise) + event("月落", moon.set) + event("月上中天", moon.transit);
    text += "天黑 " + beijingClock(sun.dusk) + "  白天时间 " + durationText(sun.dusk - sun.dawn);
    return text;
}

} // namespace bramblet::calendar
