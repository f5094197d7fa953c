#!/usr/bin/env python3
"""Reference sun and moon rise, set and transit times for Beijing (天安门, 39°54'N 116°23'E).

An evaluation independent of the engine's rise-and-set routine, for tests/data/riseset_beijing.csv:
  positions  the complete VSOP87D Earth series and the ELP2000-82B lunar theory as evaluated by
             tools/reference_instants.py (longitudes there; the lunar latitude and distance series
             here, from the same files, terms below 1e-4" or 1e-4 km left out), apparent places
             with nutation and aberration, sampled hourly and interpolated (4-point Lagrange);
  Earth      Greenwich apparent sidereal time (IAU 1982 mean sidereal time plus the equation of the
             equinoxes), the observer on the reference ellipsoid (flattening 1/298.257), the
             Moon's topocentric place by the rigorous parallax correction;
  events     the instants at which the upper limb touches the horizon with 34' of refraction
             (Sun: semi-diameter 959.63"/R; Moon: topocentric semi-diameter from a radius of
             1737.4 km), the Sun's centre at -6° (civil twilight), and the hour angle crossing 0
             (transit), found on a 5-minute grid and refined by bisection to 0.1 s;
  ΔT         62.92 + 0.32217u + 0.005589u², u = year - 2000 (a polynomial fitted to the observed
             values of 2005-2050, the usual modern choice).
Times are Beijing civil time (UT + 8 h), hh:mm:ss, empty when the event does not happen on that date.

Usage: riseset_reference.py [OUTPUT]   (a few minutes)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_instants as ri  # noqa: E402  (full series and their arguments)

ROOT = ri.ROOT
ASEC = ri.ASEC
DEG = math.pi / 180
LATITUDE = 39 + 54 / 60
LONGITUDE = 116 + 23 / 60  # east
FLATTENING = 1 / 298.257
EARTH_RADIUS_KM = 6378.14
MOON_RADIUS_KM = 1737.4
REFRACTION = 34 / 60 * DEG
TWILIGHT = -6 * DEG
ZONE = 8 / 24

LATITUDE_FILES = {0: [2, 5, 11, 17, 23, 29, 32], 1: [8, 14, 20, 26], 2: [35]}
DISTANCE_FILES = {0: [3, 6, 12, 18, 24, 30, 33], 1: [9, 15, 21, 27], 2: [36]}


def load(files, limit):
    out = {}
    for power, numbers in files.items():
        terms = []
        for n in numbers:
            source = ri.main_problem(n) if n in (1, 2, 3) else ri.perturbations(n)
            terms += [(a, c, n == 3) for a, c in source if abs(a) >= limit]
        out[power] = terms
    return out


LONGITUDE_TERMS = {p: [(a, c, False) for a, c in terms if abs(a) >= 1e-4] for p, terms in ri.MOON.items()}
LATITUDE_TERMS = load(LATITUDE_FILES, 1e-4)
DISTANCE_TERMS = load(DISTANCE_FILES, 1e-4)


def evaluate(series, t):
    t2, t3, t4 = t * t, t ** 3, t ** 4
    total = 0.0
    for power, terms in series.items():
        s = 0.0
        for a, c, cosine in terms:
            angle = c[0] + c[1] * t + c[2] * t2 + c[3] * t3 + c[4] * t4
            s += a * (math.cos(angle) if cosine else math.sin(angle))
        total += s * t ** power
    return total


def moon_place(t):
    """Apparent geocentric ecliptic longitude, latitude (rad) and distance (km) at TT centuries t."""
    w = ri.W1
    lon = w[0] + w[1] * t + w[2] * t * t + w[3] * t ** 3 + w[4] * t ** 4 + evaluate(LONGITUDE_TERMS, t) * ASEC
    lon += (5029.0966 * t + 1.1120 * t * t + 0.000077 * t ** 3 - 0.00002353 * t ** 4) * ASEC
    r = evaluate(DISTANCE_TERMS, t)
    lon += -8399.7 * (r / 299792.458 / 86400 / 36525) + ri.nutation(t)
    return lon, evaluate(LATITUDE_TERMS, t) * ASEC, r


def sun_place(t):
    return ri.sun_longitude(t), 0.0, ri.series(ri.EARTH_R, t / 10)


def obliquity(t):
    mean = (84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t ** 3) * ASEC
    omega = 2.1824 - 33.75705 * t
    sun_mean = 4.895048 + 628.331951 * t
    moon_mean = 3.810344 + 8399.709113 * t
    nut = (9.20 * math.cos(omega) + 0.57 * math.cos(2 * sun_mean) + 0.10 * math.cos(2 * moon_mean) -
           0.09 * math.cos(2 * omega)) * ASEC
    return mean + nut


def delta_t_days(jd_ut):
    u = (jd_ut - 2451545) / 365.25
    return (62.92 + 0.32217 * u + 0.005589 * u * u) / 86400


def equatorial(lon, lat, eps):
    ra = math.atan2(math.sin(lon) * math.cos(eps) - math.tan(lat) * math.sin(eps), math.cos(lon))
    dec = math.asin(math.sin(lat) * math.cos(eps) + math.cos(lat) * math.sin(eps) * math.sin(lon))
    return ra % (2 * math.pi), dec


def sidereal(jd_ut, t):
    d = jd_ut - 2451545
    tu = d / 36525
    gmst = (280.46061837 + 360.98564736629 * d + 0.000387933 * tu * tu - tu ** 3 / 38710000) * DEG
    return gmst + ri.nutation(t) * math.cos(obliquity(t))


class Track:
    """Hourly apparent places of a body over a day, interpolated in between."""

    def __init__(self, place, start_ut, hours):
        self.start, self.step = start_ut, 1 / 24
        self.rows = []
        previous = None
        for k in range(hours + 1):
            jd = start_ut + k * self.step
            t = (jd + delta_t_days(jd) - 2451545) / 36525
            lon, lat, r = place(t)
            ra, dec = equatorial(lon, lat, obliquity(t))
            if previous is not None:  # keep the right ascension continuous
                ra += round((previous - ra) / (2 * math.pi)) * 2 * math.pi
            previous = ra
            self.rows.append((ra, dec, r))

    def at(self, jd):
        x = (jd - self.start) / self.step
        i = min(max(int(math.floor(x)) - 1, 0), len(self.rows) - 4)
        out = []
        for column in range(3):
            v = 0.0
            for j in range(4):
                w = 1.0
                for m in range(4):
                    if m != j:
                        w *= (x - (i + m)) / ((i + j) - (i + m))
                v += w * self.rows[i + j][column]
            out.append(v)
        return out


def observer():
    u = math.atan((1 - FLATTENING) * math.tan(LATITUDE * DEG))
    return math.cos(u), (1 - FLATTENING) * math.sin(u)  # rho cos phi', rho sin phi'


RHO_COS, RHO_SIN = observer()


def altitude_and_hour_angle(track, jd, topocentric, kind):
    ra, dec, r = track.at(jd)
    t = (jd + delta_t_days(jd) - 2451545) / 36525
    h = sidereal(jd, t) + LONGITUDE * DEG - ra
    radius = MOON_RADIUS_KM if kind == "moon" else 0.0
    if topocentric:
        sin_pi = EARTH_RADIUS_KM / r
        a = math.cos(dec) * math.sin(h)
        b = math.cos(dec) * math.cos(h) - RHO_COS * sin_pi
        c = math.sin(dec) - RHO_SIN * sin_pi
        q = math.sqrt(a * a + b * b + c * c)
        h = math.atan2(a, b)
        dec = math.asin(c / q)
        r = r * q
    phi = LATITUDE * DEG
    alt = math.asin(math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.cos(h))
    if kind == "moon":
        semi = math.asin(radius / r)
    else:
        semi = 959.63 * ASEC / r
    return alt, semi, math.remainder(h, 2 * math.pi)


def crossings(function, start, end, step=5 / 1440):
    """Instants in [start, end) where function changes sign from - to + (kind 'up') or + to -."""
    found = []
    x0, f0 = start, function(start)
    x = start
    while x < end:
        x1 = min(x + step, end)
        f1 = function(x1)
        if f0 != 0 and (f0 < 0) != (f1 < 0):
            a, b, fa = x0, x1, f0
            while b - a > 0.1 / 86400:
                m = (a + b) / 2
                fm = function(m)
                if (fm < 0) == (fa < 0):
                    a, fa = m, fm
                else:
                    b = m
            found.append(((a + b) / 2, "up" if f0 < 0 else "down"))
        x0, f0, x = x1, f1, x1
    return found


def clock(jd):
    s = (jd + 0.5 + ZONE) % 1 * 86400
    s = int(round(s)) % 86400
    return "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def day_events(jd_noon_local):
    start = jd_noon_local - 0.5 - ZONE  # Beijing midnight in UT
    end = start + 1
    sun = Track(sun_place, start - 2 / 24, 28)
    moon = Track(moon_place, start - 2 / 24, 28)
    row = {}

    def limb(track, topocentric, kind):
        def f(jd):
            alt, semi, _ = altitude_and_hour_angle(track, jd, topocentric, kind)
            return alt + semi + REFRACTION
        return f

    def centre(track, target):
        return lambda jd: altitude_and_hour_angle(track, jd, False, "sun")[0] - target

    def hour_angle(track, topocentric, kind):
        return lambda jd: math.sin(altitude_and_hour_angle(track, jd, topocentric, kind)[2])

    def transit(track, topocentric, kind):
        for jd, way in crossings(hour_angle(track, topocentric, kind), start, end):
            if way == "up" and abs(altitude_and_hour_angle(track, jd, topocentric, kind)[2]) < 1:
                return jd
        return None

    for jd, way in crossings(limb(sun, False, "sun"), start, end):
        row["sunrise" if way == "up" else "sunset"] = jd
    for jd, way in crossings(centre(sun, TWILIGHT), start, end):
        row["dawn" if way == "up" else "dusk"] = jd
    row["sun_transit"] = transit(sun, False, "sun")
    for jd, way in crossings(limb(moon, True, "moon"), start, end):
        row["moonrise" if way == "up" else "moonset"] = jd
    row["moon_transit"] = transit(moon, True, "moon")
    return row


COLUMNS = ["sunrise", "sunset", "sun_transit", "dawn", "dusk", "moonrise", "moonset", "moon_transit"]


def dates():
    # Every fourth day of 2024, and the first of every month of 2000 and 2035.
    jd0 = 2460311  # 2024-01-01 (noon)
    out = [jd0 + k for k in range(0, 366, 4)]
    for year_start in (2451545, 2464329):  # 2000-01-01, 2035-01-01
        jd, month_lengths = year_start, [31, 29 if year_start == 2451545 else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
                                         31]
        for length in month_lengths:
            out.append(jd)
            jd += length
    return out


def iso(jd):
    a = int(jd + 0.5) + 32044
    b = (4 * a + 3) // 146097
    c = a - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    return "%04d-%02d-%02d" % (100 * b + d - 4800 + m // 10, m + 3 - 12 * (m // 10), e - (153 * m + 2) // 5 + 1)


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests/data/riseset_beijing.csv")
    rows = ["# Beijing 天安门 39°54'N 116°23'E, Beijing time; generated by tools/riseset_reference.py",
            "date," + ",".join(COLUMNS)]
    for jd in dates():
        events = day_events(jd)
        rows.append(iso(jd) + "," + ",".join(clock(events[c]) if events.get(c) else "" for c in COLUMNS))
    with open(out_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
