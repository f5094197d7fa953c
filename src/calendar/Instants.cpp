#include "calendar/Instants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>

#include "calendar/AstronomicalSeries.h"
#include "calendar/tables/DayCorrections.h"

namespace bramblet::calendar {

namespace {

constexpr double kDaysPerCentury = 36525;
constexpr double kBeijingOffsetDays = 1.0 / 3; // UT + 8 h
constexpr double kSecondsPerDay = 86400;
// A coarse instant closer than this to midnight is recomputed at full precision before its
// day is taken: the coarse series can be off by a few minutes.
constexpr double kMidnightMarginSeconds = 600;

/// (first JD of a mean new moon or mean term, mean length in days).
struct MeanPeriod {
    double start, length;
};

/// Fitted mean lunations: new-moon days of the calendars used from 723 BC to AD 619.
constexpr std::array<MeanPeriod, 11> kMeanLunations = {{
    {1457698.231017, 29.53067166},
    {1546082.512234, 29.53085106},
    {1640640.7353, 29.5306},
    {1642472.151543, 29.53085439},
    {1683430.5093, 29.53086148},
    {1752148.041079, 29.53085097},
    {1807665.420323, 29.53059851},
    {1883618.1141, 29.5306},
    {1907360.7047, 29.5306},
    {1936596.2249, 29.5306},
    {1939135.6753, 29.5306},
}};
constexpr double kMeanLunationsEnd = 1947168;

/// Fitted mean terms: solar-term days of the calendars used from 222 BC to AD 1645.
constexpr std::array<MeanPeriod, 35> kMeanTerms = {{
    {1640650.479938, 15.218425},    {1642476.703182, 15.21874996},  {1683430.515601, 15.218750011},
    {1752157.640664, 15.218749978}, {1807675.003759, 15.218620279}, {1883627.765182, 15.218612292},
    {1907369.1281, 15.218449176},   {1936603.140413, 15.218425},    {1939145.52418, 15.218466998},
    {1947180.7983, 15.218524844},   {1964362.041824, 15.218533526}, {1987372.340971, 15.218513908},
    {1999653.819126, 15.218530782}, {2007445.469786, 15.218535181}, {2021324.917146, 15.218526248},
    {2047257.232342, 15.218519654}, {2070282.898213, 15.218425},    {2073204.87285, 15.218515221},
    {2080144.500926, 15.218530782}, {2086703.688963, 15.218523776}, {2110033.182763, 15.218425},
    {2111190.300888, 15.218425},    {2113731.271005, 15.218515671}, {2120670.840263, 15.218425},
    {2123973.309063, 15.218425},    {2125068.997336, 15.218477932}, {2136026.312633, 15.218425},
    {2156099.495538, 15.218425},    {2159021.324663, 15.218425},    {2162308.575254, 15.218461742},
    {2178485.706538, 15.218425},    {2178759.662849, 15.218445786}, {2185334.0208, 15.218425},
    {2187525.481425, 15.218425},    {2188621.191481, 15.218437494},
}};
constexpr double kMeanTermsEnd = 2322147.76;

/// 1 January 1960: from here on the days are astronomical without corrections.
constexpr double kCorrectionsEnd = 2436935;

/// Instant corrections by the shown year: [from, to) -> days.
struct YearCorrection {
    int from, to;
    double days;
};

constexpr std::array<YearCorrection, 31> kTermCorrections = {{
    {-1000000, -2900, -0.034722}, {-2900, -2800, -0.032639}, {-2800, -2700, -0.030556},
    {-2700, -2600, -0.028472},    {-2600, -2500, -0.026389}, {-2500, -2400, -0.025},
    {-2400, -2300, -0.022917},    {-2300, -2200, -0.020833}, {-2200, -2100, -0.019444},
    {-2100, -2000, -0.017361},    {-2000, -1900, -0.015972}, {-1900, -1800, -0.014583},
    {-1800, -1700, -0.013194},    {-1700, -1600, -0.0125},   {-1600, -1500, -0.011111},
    {-1500, -1400, -0.009028},    {-1400, -1300, -0.007639}, {-1300, -1200, -0.006944},
    {-1200, -1100, -0.005556},    {-1100, -1000, -0.004861}, {-1000, -900, -0.003472},
    {-900, -800, -0.002778},      {-800, -700, -0.002083},   {-700, -600, -0.000694},
    {-580, -540, 0.002778},       {-540, -500, 0.006249},    {-500, -400, 0.006943},
    {-400, -300, 0.004858},       {-300, -200, 0.002431},    {-200, 0, 0.002083},
    {1, 300, 0.001389},
}};

constexpr std::array<YearCorrection, 28> kNewMoonCorrections = {{
    {-1000000, -2900, -0.039583}, {-2900, -2800, -0.0375},   {-2800, -2700, -0.035417},
    {-2700, -2600, -0.033333},    {-2600, -2500, -0.030693}, {-2500, -2400, -0.028819},
    {-2400, -2300, -0.027083},    {-2300, -2200, -0.025},    {-2200, -2100, -0.022917},
    {-2100, -2000, -0.021536},    {-2000, -1900, -0.019451}, {-1900, -1800, -0.018056},
    {-1800, -1700, -0.015972},    {-1700, -1600, -0.014792}, {-1600, -1500, -0.013194},
    {-1500, -1400, -0.011806},    {-1400, -1300, -0.010417}, {-1300, -1200, -0.009028},
    {-1200, -1100, -0.007639},    {-1100, -1000, -0.006666}, {-1000, -900, -0.005555},
    {-900, -800, -0.004444},      {-800, -700, -0.003472},   {-700, -590, -0.002778},
    {-560, -530, 0.0025},         {-530, -500, 0.005},       {-500, -400, 0.005556},
    {-400, -270, 0.003472},
}};

template <std::size_t N> double correctionFor(const std::array<YearCorrection, N>& rows, int year) {
    for (const YearCorrection& r : rows)
        if (year >= r.from && year < r.to)
            return r.days;
    return 0;
}

double fraction(double v) {
    return v - std::floor(v);
}

bool nearBeijingMidnight(double beijingInstant) {
    const double s = fraction(beijingInstant + 0.5) * kSecondsPerDay;
    return s < kMidnightMarginSeconds || s > kSecondsPerDay - kMidnightMarginSeconds;
}

int dayOf(double beijingInstant) {
    return static_cast<int>(std::floor(beijingInstant + 0.5));
}

thread_local DayLookupRecorder* t_recorder = nullptr;

bool listHolds(std::span<const int> list, long long index) {
    return std::binary_search(list.begin(), list.end(), static_cast<int>(index));
}

/// Parameters of one kind of day selection: new moons or solar terms.
struct DayKind {
    bool newMoon;
    double margin; ///< p: days an estimate may precede the event
    std::span<const MeanPeriod> meanTable;
    double meanEnd;
    double epoch;     ///< JD of a reference event (1999 equinox, 2000 new moon)
    double period;    ///< mean days between events
    double angleStep; ///< radians between events
    std::span<const int> later, earlier;
};

const DayKind& termKind() {
    static const DayKind kind{false,
                              7,
                              kMeanTerms,
                              kMeanTermsEnd,
                              2451259,
                              365.2422 / 24,
                              3.1415926535 / 12,
                              tables::kTermDayLater,
                              tables::kTermDayEarlier};
    return kind;
}

const DayKind& newMoonKind() {
    static const DayKind kind{
        true,    14,          kMeanLunations,           kMeanLunationsEnd,         2451551,
        29.5306, 6.283185307, tables::kNewMoonDayLater, tables::kNewMoonDayEarlier};
    return kind;
}

DayLookup lookupDay(const DayKind& kind, double x, int year) {
    const double jd = x + 2451545;
    DayLookup r;
    r.newMoon = kind.newMoon;
    const double meanStart = kind.meanTable.front().start - kind.margin;
    const double meanEnd = kind.meanEnd - kind.margin;
    if (jd >= meanStart && jd < meanEnd) {
        std::size_t i = 0;
        while (i + 1 < kind.meanTable.size() && jd + kind.margin >= kind.meanTable[i + 1].start)
            ++i;
        const MeanPeriod& m = kind.meanTable[i];
        int d = static_cast<int>(
            std::floor(m.start + m.length * std::floor((jd + kind.margin - m.start) / m.length) + 0.5));
        if (d == 1683460) // the new moon of 24 January 104 BC fell a day later in the calendar used
            d = 1683461;
        r.regime = DayRegime::MeanTable;
        r.astronomicalDay = r.day = d - 2451545;
    } else {
        r.event = static_cast<long long>(std::floor((jd + kind.margin - kind.epoch) / kind.period));
        const double w = static_cast<double>(r.event) * kind.angleStep;
        const double instant = kind.newMoon ? newMoonInstantCoarse(w, year) : termInstantCoarse(w, year);
        r.astronomicalDay = r.day = dayOf(instant);
        if (jd >= meanEnd && jd < kCorrectionsEnd) {
            r.regime = DayRegime::Corrected;
            // The list index belongs to the estimate, as the historical lists were built.
            r.index = static_cast<long long>(std::floor((jd + 2451579) / kind.period));
            if (listHolds(kind.later, r.index))
                r.day += 1;
            else if (listHolds(kind.earlier, r.index))
                r.day -= 1;
        }
    }
    if (t_recorder)
        t_recorder->record(r);
    return r;
}

double coarseInstant(double t0, double (*fullTime)(double), double w, double correction) {
    double x = t0 * kDaysPerCentury;
    x -= deltaTDays(x);
    if (nearBeijingMidnight(x + kBeijingOffsetDays + correction))
        x = fullTime(w) * kDaysPerCentury - deltaTDays(x);
    return x + kBeijingOffsetDays + correction;
}

double fullInstant(double t, double correction) {
    const double x = t * kDaysPerCentury;
    return x - deltaTDays(x) + kBeijingOffsetDays + correction;
}

} // namespace

double termInstantCorrection(int year) {
    double days = correctionFor(kTermCorrections, year);
    if (year > 4000)
        days += 0.001042;
    if (year > 5000)
        days += 0.001042;
    return days;
}

double newMoonInstantCorrection(int year) {
    return correctionFor(kNewMoonCorrections, year);
}

double termInstantCoarse(double w, int year) {
    return coarseInstant(sunLongitudeTimeLow(w), sunLongitudeTime, w, termInstantCorrection(year));
}

double newMoonInstantCoarse(double w, int year) {
    return coarseInstant(elongationTimeLow(w), elongationTime, w, newMoonInstantCorrection(year));
}

double termInstant(double w, int year) {
    return fullInstant(sunLongitudeTime(w), termInstantCorrection(year));
}

double newMoonInstant(double w, int year) {
    return fullInstant(elongationTime(w), newMoonInstantCorrection(year));
}

DayLookup lookupTermDay(double x, int year) {
    return lookupDay(termKind(), x, year);
}
DayLookup lookupNewMoonDay(double x, int year) {
    return lookupDay(newMoonKind(), x, year);
}

int termDay(double x, int year) {
    return lookupTermDay(x, year).day;
}
int newMoonDay(double x, int year) {
    return lookupNewMoonDay(x, year).day;
}

bool hasThirteenMonths(double x, int year) {
    double w = std::floor((x - 355 + 183) / 365.2422) * 365.2422 + 355;
    if (termDay(w, year) > x)
        w -= 365.2422;
    const int solstice = termDay(w, year);
    const int nextSolstice = termDay(w + 365.2416, year);
    double s = newMoonDay(solstice, year);
    if (s > solstice)
        s -= 29.53;
    return nextSolstice >= newMoonDay(s + 383.8978, year);
}

std::string timeText(double x, int year) {
    const double hours = fraction(x + 0.5) * 24;
    int h = static_cast<int>(std::floor(hours));
    const double minutes = (hours - h) * 60;
    int m = static_cast<int>(std::floor(minutes));
    int s = static_cast<int>(std::floor((minutes - m) * 60 + 0.5));
    if (s >= 60) {
        m += 1;
        s -= 60;
    }
    if (m >= 60) {
        h += 1;
        m -= 60;
    }
    char text[40];
    if (year < 1600 || year > 3000)
        std::snprintf(text, sizeof text, "%02d:%02d", h, m);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    return text;
}

DayLookupRecorder::DayLookupRecorder() : m_previous(t_recorder) {
    t_recorder = this;
}
DayLookupRecorder::~DayLookupRecorder() {
    t_recorder = m_previous;
}

} // namespace bramblet::calendar
