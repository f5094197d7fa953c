#!/usr/bin/env python3
"""Reference instants of solar terms and new moons, 1900-2100, from the complete theories.

An evaluation independent of the engine's truncated tables, used by the calendar tests:
  Sun  - the complete VSOP87D series of the Earth (L, R; ecliptic and equinox of date) with the
         FK5 frame correction, the annual aberration -20.4898"/R and the nutation in longitude;
  Moon - the complete ELP2000-82B longitude series (all 12 longitude files, main problem with the
         DE200/LE200 amplitude corrections and full argument polynomials, perturbations with
         linear arguments, as the authors' note prescribes), with the mean longitude's secular
         terms (tidal acceleration) taken from the engine's mean-longitude polynomial (below),
         referred to the mean equinox of date with the note's precession, with the light time
         from the main-problem distance and the nutation in longitude.
The nutation is the ten-term series the engine also uses: the terms it leaves out are below
0.02" each and cancel in the elongation.

Every solar term from the 冬至 of 1899 to the 冬至 of 2101 (4 849) and every new moon from the one
before the first to the one after the last (2 501): enough to arrange every lunar month of 1901-2100
and the winter-solstice years around them. Each instant is found by Newton steps on a series of
the larger terms (|A| >= 0.3" for the Moon, 1e-6 for the Earth) and then on the complete series
with that slope, to 1e-13 century (0.3 ms); about 20 s in all.

Beijing time is UT + 8 h with UT = TD - ΔT, ΔT from the table the engine uses (`delta_t` below),
taken as the engine takes it, at the decimal year x / 365.2425 + 2000 of the TD instant x. So the
Beijing days measure the engine's series and nothing else. To 2014 that ΔT follows the observed
values within about a second; after that it is a forecast that runs ahead of them (83.5 s for
2024, when about 69 s was observed; 126 s for 2050, 219 s for 2100), so a calendar computed with
another forecast may put an event that close to midnight on the other day.

Output CSV (tests/data/reference_instants.csv): kind,index,td_days,beijing
  kind "term": apparent solar longitude = index * 15 degrees (index 0: March equinox of 1999)
  kind "newmoon": elongation = index * 360 degrees (index 0: new moon of 2000-01-06)
  td_days: the instant in dynamical time, days from J2000.0 (JD 2451545.0 TT), to 1e-6 day
  beijing: the instant in Beijing time, "YYYY-MM-DD hh:mm:ss" (Gregorian), cut to the whole
           second so that the date is the day the event falls on

Usage: reference_instants.py [OUTPUT]   (build target reference_instants regenerates the file)
"""

import datetime
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASEC = math.pi / 648000
TWO_PI = 2 * math.pi


def vsop(variable):
    """[(power, A, B, C)] of one variable of VSOP87D.ear (all terms)."""
    terms, current = [], None
    with open(os.path.join(ROOT, "data/astronomy/vsop87d/VSOP87D.ear"), encoding="ascii") as f:
        for line in f:
            if line.startswith(" VSOP87"):
                current = (int(line[41]), int(line[59]))
            elif current[0] == variable:
                terms.append((current[1], float(line[79:97]), float(line[97:111]), float(line[111:131])))
    return terms


EARTH_L = vsop(1)
EARTH_R = vsop(3)


def series(terms, tau):
    total = [0.0] * 6
    for p, a, b, c in terms:
        total[p] += a * math.cos(b + c * tau)
    return sum(v * tau ** p for p, v in enumerate(total))


NUTATION = [(2.1824, -33.75705, 0.000036, -1720), (3.5069, 1256.66393, 0.000011, -132),
            (1.3375, 16799.4182, -0.000051, -23), (4.3649, -67.5141, 0.000072, 21),
            (0.04, -628.302, 0, -14), (2.36, 8328.691, 0, 7), (3.46, 1884.966, 0, -5),
            (5.44, 16833.175, 0, -4), (3.69, 25128.11, 0, -3), (3.55, 628.362, 0, 2)]


def nutation(t):
    s = 0.0
    for i, (b0, b1, b2, a) in enumerate(NUTATION):
        s += (a + (-1.742 * t if i == 0 else 0)) * math.sin(b0 + b1 * t + b2 * t * t)
    return s / 100 * ASEC


def sun_longitude(t, earth=(EARTH_L, EARTH_R)):
    tau = t / 10
    l = series(earth[0], tau)
    r = series(earth[1], tau)
    return l + math.pi - 0.09033 * ASEC + nutation(t) - 20.4898 * ASEC / r


# --- Moon -----------------------------------------------------------------------------------

def dms(d, m, s):
    return (d * 3600 + m * 60 + s) * ASEC


def arg(c0, c1, c2=0.0, c3=0.0, c4=0.0):
    return [c0, c1 * ASEC, c2 * ASEC, c3 * ASEC, c4 * ASEC]


# Secular terms (t^2..t^4) of the mean longitude W1 as the engine carries them, in arcseconds: the
# tidal acceleration of its mean-longitude polynomial (-6.8459"/cy^2, n-dot about -25.8"/cy^2 as
# lunar laser ranging finds it) instead of the theory's DE200 value (-5.8883"). The same W1 goes
# into the mean longitude and into D, l, F, and the tidal parts of the perigee's and node's t^2
# terms (+0.1761", -0.0464", note table C) scale with it, as in the engine's tables
# (tools/gen_series.py). Over 1900-2100 this moves new moons by under two seconds.
ENGINE_W1 = [v * 206264.80625299184 for v in (-0.00003319, 3.11e-8, -2.033e-10)]
THEORY_W1 = [-5.8883, 0.006604, -0.00003169]
DW1 = [e - t for e, t in zip(ENGINE_W1, THEORY_W1)]
TIDAL_SCALE = DW1[0] / -11.9473
DW2, DW3 = 0.1761 * TIDAL_SCALE, -0.0464 * TIDAL_SCALE

W1 = arg(dms(218, 18, 59.95571), 1732559343.73604, *ENGINE_W1)
D = arg(dms(297, 51, 0.73512), 1602961601.4603, -5.8681 + DW1[0], 0.006595 + DW1[1], -0.00003184 + DW1[2])
LP = arg(dms(357, 31, 44.79306), 129596581.0474, -0.5529, 0.000147)
L = arg(dms(134, 57, 48.28096), 1717915923.4728, 32.3893 + DW1[0] - DW2, 0.051651 + DW1[1],
        -0.00024470 + DW1[2])
F = arg(dms(93, 16, 19.55755), 1739527263.0983, -12.2505 + DW1[0] - DW3, -0.001021 + DW1[1],
        0.00000417 + DW1[2])
T = arg(dms(100, 27, 59.22059), 129597742.2758)
ZETA = [W1[0], (1732559343.73604 + 5029.0966) * ASEC, 0, 0, 0]
PLANETS = [arg(dms(252, 15, 3.25986), 538101628.68898), arg(dms(181, 58, 47.28305), 210664136.43355),
           T, arg(dms(355, 25, 59.78866), 68905077.59284), arg(dms(34, 21, 5.34212), 10925660.42861),
           arg(dms(50, 4, 38.89694), 4399609.65932), arg(dms(314, 3, 18.01841), 1542481.19393)]
NEPTUNE = arg(dms(304, 20, 55.19575), 786550.32074)


def lin(p):
    return p[:2] + [0.0, 0.0, 0.0]


def read(n):
    with open(os.path.join(ROOT, f"data/astronomy/elp2000-82b/ELP{n}"), encoding="ascii") as f:
        return f.read().splitlines()[1:]


def main_problem(n):
    nu, npr, alpha = 1732559343.18, 129597742.34, 0.0025718813
    m = npr / nu
    out = []
    for line in read(n):
        i = [int(line[k:k + 3]) for k in range(0, 12, 3)]
        a = float(line[12:27])
        b = [float(line[27 + 12 * k:39 + 12 * k]) for k in range(6)]
        a += (b[0] + 2 * alpha / (3 * m) * b[4]) * (-0.0642 - m * 0.55604) / nu + \
            (b[1] * -0.08066 + b[2] * 0.01789 + b[3] * -0.12879) / 206264.81
        if n == 3:
            a -= 2 * a * 0.55604 / (3 * nu)
        coeffs = [sum(k * p[j] for k, p in zip(i, (D, LP, L, F))) for j in range(5)]
        out.append((a, coeffs))
    return out


def perturbations(n):
    out = []
    planetary = 10 <= n <= 21
    for line in read(n):
        count = 11 if planetary else 5
        i = [int(line[3 * k:3 * k + 3]) for k in range(count)]
        phi, a = (float(x) for x in line[3 * count:].split()[:2])
        if not planetary:
            basis = [ZETA, lin(D), lin(LP), lin(L), lin(F)]
        elif n <= 15:
            basis = PLANETS + [NEPTUNE, lin(D), lin(L), lin(F)]
        else:
            basis = PLANETS + [lin(D), lin(LP), lin(L), lin(F)]
        coeffs = [sum(k * p[j] for k, p in zip(i, basis)) for j in range(5)]
        coeffs[0] += phi * math.pi / 180
        out.append((a, coeffs))
    return out


LONGITUDE_FILES = {0: [1, 4, 10, 16, 22, 28, 31], 1: [7, 13, 19, 25], 2: [34]}
MOON = {p: [t for n in files for t in (main_problem(n) if n == 1 else perturbations(n))]
        for p, files in LONGITUDE_FILES.items()}
DISTANCE = main_problem(3)


def moon_longitude(t, moon=MOON, distance=DISTANCE):
    t2, t3, t4 = t * t, t ** 3, t ** 4
    v = W1[0] + W1[1] * t + W1[2] * t2 + W1[3] * t3 + W1[4] * t4
    for p, terms in moon.items():
        s = 0.0
        for a, c in terms:
            s += a * math.sin(c[0] + c[1] * t + c[2] * t2 + c[3] * t3 + c[4] * t4)
        v += s * ASEC * t ** p
    v += (5029.0966 * t + 1.1120 * t2 + 0.000077 * t3 - 0.00002353 * t4) * ASEC
    r = sum(a * math.cos(c[0] + c[1] * t + c[2] * t2 + c[3] * t3 + c[4] * t4) for a, c in distance)
    light_time_centuries = r / 299792.458 / 86400 / 36525
    # Apparent longitude: light time at the Moon's mean rate (rad per century) and nutation.
    return v - 8399.7 * light_time_centuries + nutation(t)


# Series of the larger terms only, for the first Newton steps and the slope.
EARTH_MAJOR = tuple([term for term in terms if abs(term[1]) >= 1e-6] for terms in (EARTH_L, EARTH_R))
MOON_MAJOR = {p: [term for term in terms if abs(term[0]) >= 0.3] for p, terms in MOON.items()}
DISTANCE_MAJOR = [term for term in DISTANCE if abs(term[0]) >= 1]


def solar_longitude_functions():
    return sun_longitude, lambda t: sun_longitude(t, EARTH_MAJOR)


def elongation_functions():
    return (lambda t: moon_longitude(t) - sun_longitude(t),
            lambda t: moon_longitude(t, MOON_MAJOR, DISTANCE_MAJOR) - sun_longitude(t, EARTH_MAJOR))


def solve(functions, target, t):
    """t (centuries) at which functions[0] (the complete series) reaches target (mod 2 pi), from
    a guess t within a quarter turn: Newton steps on functions[1] (the larger terms), then on
    the complete series with the slope of the larger terms."""
    full, major = functions
    h = 1e-6  # centuries (53 minutes)

    def step(function, slope):
        return ((target - function(t) + math.pi) % TWO_PI - math.pi) / slope

    for _ in range(30):
        slope = (major(t + h) - major(t - h)) / (2 * h)
        dt = step(major, slope)
        t += dt
        if abs(dt) < 1e-9:
            break
    for _ in range(10):
        dt = step(full, slope)
        t += dt
        if abs(dt) < 1e-13:
            return t
    raise RuntimeError(f"no convergence near t = {t}")


# TD - UT in seconds as the engine takes it (its ΔT rows, src/calendar/AstronomicalSeries.cpp): rows (Y0, a0, a1, a2, a3) valid from Y0
# to the next row's Y0, u = (y - Y0) / (next Y0 - Y0) * 10; the rows before 1880 are not needed.
DELTA_T_ROWS = [(1880, -5.4, 0.32, -0.183, 0.0173), (1900, -2.3, 2.06, 0.169, -0.0135),
                (1920, 21.2, 1.69, -0.304, 0.0167), (1940, 24.2, 1.22, -0.064, 0.0031),
                (1960, 33.2, 0.51, 0.231, -0.0109), (1980, 51.0, 1.29, -0.026, 0.0032),
                (2000, 63.87, 0.1, 0, 0), (2005,)]


def delta_t(year):
    if year < 2005:
        assert year >= DELTA_T_ROWS[0][0]
        row = 0
        while year >= DELTA_T_ROWS[row + 1][0]:
            row += 1
        y0, a0, a1, a2, a3 = DELTA_T_ROWS[row]
        u = (year - y0) / (DELTA_T_ROWS[row + 1][0] - y0) * 10
        return a0 + u * (a1 + u * (a2 + u * a3))
    if year <= 2014:
        return 64.7 + 0.4 * (year - 2005)
    parabola = lambda y: -20 + 31 * ((y - 1820) / 100) ** 2  # noqa: E731
    return parabola(year) - (parabola(2014) - 68.3) * max(2114 - year, 0) / 100


def beijing_time(td_days):
    """Beijing time of a TD instant (days from J2000.0) as "YYYY-MM-DD hh:mm:ss", cut to the second."""
    beijing = td_days - delta_t(td_days / 365.2425 + 2000) / 86400 + 1 / 3
    seconds = math.floor((beijing + 0.5) * 86400)  # from 2000-01-01 00:00
    return (datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%d %H:%M:%S")


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests/data/reference_instants.csv")
    rows = ["kind,index,td_days,beijing"]

    def add(kind, index, t):
        rows.append(f"{kind},{index},{t * 36525:.6f},{beijing_time(t * 36525)}")

    # Solar terms from the 冬至 of 1899 (index -2382) to the 冬至 of 2101 (index 2466).
    sun = solar_longitude_functions()
    for index in range(-2382, 2467):
        guess = (2451259 - 2451545 + index * 365.2422 / 24) / 36525
        add("term", index, solve(sun, (index * math.pi / 12) % TWO_PI, guess))
    # New moons from 1899-12-02 (index -1238) to 2102-01-19 (index 1262).
    elongation = elongation_functions()
    for index in range(-1238, 1263):
        guess = (2451550.1 - 2451545 + index * 29.530589) / 36525
        add("newmoon", index, solve(elongation, 0.0, guess))
    with open(out_path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
