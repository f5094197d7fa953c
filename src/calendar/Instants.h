#pragma once
// Solar-term and new-moon instants in Beijing time and the civil days they fall on, in the
// three regimes of the calendar's history: astronomical before 723 BC (new moons) / 222 BC
// (terms) and from 1960 on; the fitted mean tables in between up to AD 619 (new moons) / 1645
// (terms); astronomical with per-index day corrections from there to 1960, so that the days
// follow the calendars actually in use.
//
// x is days from J2000.0; instants returned are Beijing civil time (UT + 8 h) in days from
// J2000.0, so floor(instant + 0.5) is the J2000 day number. `year` is the calendar's current
// year (astronomical numbering): it selects the small per-century instant corrections, which
// are keyed by the year being shown, not by the instant's own year.

#include <string>
#include <vector>

namespace bramblet::calendar {

/// Correction (days) added to a Beijing-time solar-term instant while `year` is shown.
double termInstantCorrection(int year);
/// Correction (days) added to a Beijing-time new-moon instant while `year` is shown.
double newMoonInstantCorrection(int year);

/// Beijing-time instant of the solar term at apparent solar longitude w (rad, multiple of
/// pi/12), fast variant for arranging days (full precision near midnight).
double termInstantCoarse(double w, int year);
/// Beijing-time instant of the lunar phase at elongation w (rad, multiple of pi/2), fast variant.
double newMoonInstantCoarse(double w, int year);
/// The same at full precision; used for the instants that are printed.
double termInstant(double w, int year);
double newMoonInstant(double w, int year);

/// J2000 day number of the solar term that the estimate x (days from J2000.0) selects. The term is
/// chosen on a grid of mean term times (an estimate from 7 days before to 8 days after the mean
/// time selects it), so any estimate within 5 days of the real term selects that term.
int termDay(double x, int year);
/// J2000 day number of the new moon that the estimate x selects (grid of mean lunations: 14 days
/// before to 15 days after the mean time); any estimate within 12 days of the new moon selects it.
int newMoonDay(double x, int year);

/// Whether the winter-solstice year around day x holds 13 new moons.
bool hasThirteenMonths(double x, int year);

/// "hh:mm:ss" (years 1600..3000) or "hh:mm" (other years) of the time of day of a Beijing-time
/// instant x; never prints 60 seconds or minutes. `year` is the calendar's current year.
std::string timeText(double x, int year);

/// How a day was selected; for the tool that derives the correction lists and for tests.
enum class DayRegime { Astronomical, MeanTable, Corrected };

struct DayLookup {
    bool newMoon = false; ///< false: solar term
    DayRegime regime = DayRegime::Astronomical;
    long long index = 0;     ///< correction-list index of the estimate (Corrected regime)
    long long event = 0;     ///< term number (w = event*pi/12) or lunation number (w = event*2pi)
    int astronomicalDay = 0; ///< day before any list correction
    int day = 0;             ///< the selected day
};

/// termDay / newMoonDay with the details of the selection.
DayLookup lookupTermDay(double x, int year);
DayLookup lookupNewMoonDay(double x, int year);

/// Records every day selection made while it is installed (one per thread); the correction-list
/// tool uses it to see exactly which (index, day) pairs the year arrangements produce.
class DayLookupRecorder {
public:
    DayLookupRecorder();
    ~DayLookupRecorder();
    DayLookupRecorder(const DayLookupRecorder&) = delete;
    DayLookupRecorder& operator=(const DayLookupRecorder&) = delete;
    const std::vector<DayLookup>& lookups() const { return m_lookups; }
    void clear() { m_lookups.clear(); }
    void record(const DayLookup& lookup) { m_lookups.push_back(lookup); }

private:
    std::vector<DayLookup> m_lookups;
    DayLookupRecorder* m_previous;
};

} // namespace bramblet::calendar
