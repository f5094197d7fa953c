// Derives the day-correction lists of the calendar engine from the historical calendar tables.
//
// The engine's own year arrangements run over AD 618..1960 with every day selection recorded.
// Each selection in the corrected regime yields (list index, astronomical day); the historical
// day of the same new moon (months_619_1959.csv) or solar term (solar_terms_1644_1959.csv) is
// compared with the astronomical day: one day later or earlier puts the index in that list.
// Larger differences and indices that would need two different corrections are reported, never
// turned into entries.
//
// An arrangement first selects one term and one new moon only to place its grid (is the solstice
// after the day, does the first new moon follow the solstice); the 25 terms and 15 new moons it
// keeps come after. Where one index serves both a placing and a kept selection of different
// events, the kept one decides the entry.
//
// Usage: derive_day_corrections DATA_DIR OUTPUT_CPP [REPORT_FILE]

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/Instants.h"
#include "calendar/MonthCalendar.h"

using namespace bramblet::calendar;

namespace {

struct HistoricalTerm {
    int jdn;
    int longitude;
};

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        std::exit(1);
    }
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ','))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

/// Which correction an index needs: +1, -1 or 0, with the events that asked for it; kept
/// selections (days the arrangement stores) and placing selections are told apart.
struct Need {
    std::set<int> corrections;
    std::set<int> placingCorrections;
    std::vector<std::string> sources;
};

std::string dateText(int jdn) {
    const CalendarDate d = calendarDate(jdn);
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

void writeList(std::ostream& out, const char* name, const std::vector<int>& list) {
    out << "static const int " << name << "Data[] = {";
    for (std::size_t i = 0; i < list.size(); ++i)
        out << (i % 10 == 0 ? "\n    " : " ") << list[i] << ",";
    out << "\n};\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: derive_day_corrections DATA_DIR OUTPUT_CPP [REPORT_FILE]\n";
        return 2;
    }
    const std::string dataDir = argv[1];
    std::vector<int> monthStarts;
    for (const auto& row : readCsv(dataDir + "/months_619_1959.csv"))
        monthStarts.push_back(std::stoi(row[0]));
    std::sort(monthStarts.begin(), monthStarts.end());
    std::vector<HistoricalTerm> terms;
    for (const auto& row : readCsv(dataDir + "/solar_terms_1644_1959.csv"))
        terms.push_back({std::stoi(row[0]), std::stoi(row[5])});

    // Every arrangement the calendar makes between 618 and 1960, as computeMonth reaches them.
    DayLookupRecorder recorder;
    LunarYear lunarYear;
    std::vector<bool> placing; // per recorded lookup: a placing selection
    for (int day = dayNumber(618, 1, 1); day <= dayNumber(1960, 12, 31); ++day) {
        if (lunarYear.holds(day))
            continue;
        const std::size_t first = recorder.lookups().size();
        arrangeLunarYear(lunarYear, day, dateOfDayNumber(day).year);
        bool termSeen = false, newMoonSeen = false;
        for (std::size_t i = first; i < recorder.lookups().size(); ++i) {
            bool& seen = recorder.lookups()[i].newMoon ? newMoonSeen : termSeen;
            placing.push_back(!seen);
            seen = true;
        }
    }

    std::map<long long, Need> termNeeds, newMoonNeeds;
    std::ostringstream report;
    std::set<std::pair<bool, int>> reported;
    for (std::size_t n = 0; n < recorder.lookups().size(); ++n) {
        const DayLookup& l = recorder.lookups()[n];
        if (l.regime != DayRegime::Corrected)
            continue;
        const int astronomical = l.astronomicalDay + kJ2000JulianDay;
        int historical = 0;
        bool covered = false;
        if (l.newMoon) {
            const auto it = std::lower_bound(monthStarts.begin(), monthStarts.end(), astronomical - 3);
            if (it != monthStarts.end() && *it <= astronomical + 3) {
                historical = *it;
                covered = true;
            }
            covered = covered || (astronomical > monthStarts.front() && astronomical < monthStarts.back());
        } else {
            const int longitude = static_cast<int>(((l.event % 24) + 24) % 24) * 15;
            for (const HistoricalTerm& t : terms)
                if (t.longitude == longitude && std::abs(t.jdn - astronomical) <= 3)
                    historical = t.jdn, covered = true;
            covered = covered || (astronomical > terms.front().jdn && astronomical < terms.back().jdn);
        }
        if (!covered)
            continue; // the historical tables end before this event
        const std::string what = std::string(l.newMoon ? "new moon" : "term") + " index " +
                                 std::to_string(l.index) + ", astronomical " + dateText(astronomical);
        if (historical == 0) {
            if (reported.insert({l.newMoon, astronomical}).second)
                report << "DIFFERS BY MORE THAN ONE DAY: " << what << ", no historical day within 3 days\n";
            continue;
        }
        const int diff = historical - astronomical;
        if (diff < -1 || diff > 1) {
            if (reported.insert({l.newMoon, astronomical}).second)
                report << "DIFFERS BY " << diff << " DAYS: " << what << ", historical "
                       << dateText(historical) << '\n';
            continue;
        }
        Need& need = (l.newMoon ? newMoonNeeds : termNeeds)[l.index];
        (placing[n] ? need.placingCorrections : need.corrections).insert(diff);
        need.sources.push_back(what + (placing[n] ? " (placing)" : ""));
    }

    std::vector<int> termLater, termEarlier, newMoonLater, newMoonEarlier;
    int placingOverruled = 0;
    const auto split = [&](const std::map<long long, Need>& needs, std::vector<int>& later,
                           std::vector<int>& earlier) {
        for (const auto& [index, need] : needs) {
            const std::set<int>& decisive =
                need.corrections.empty() ? need.placingCorrections : need.corrections;
            if (decisive.size() > 1) {
                report << "CONFLICT at index " << index << ":";
                for (const std::string& s : need.sources)
                    report << " [" << s << "]";
                report << '\n';
                continue;
            }
            if (need.placingCorrections.size() + need.corrections.size() > 1 &&
                need.placingCorrections != need.corrections)
                ++placingOverruled;
            const int diff = *decisive.begin();
            if (diff == 1)
                later.push_back(static_cast<int>(index));
            else if (diff == -1)
                earlier.push_back(static_cast<int>(index));
        }
    };
    split(termNeeds, termLater, termEarlier);
    split(newMoonNeeds, newMoonLater, newMoonEarlier);

    const auto summary = [&](const char* name, const std::vector<int>& list) {
        report << name << ": " << list.size() << " entries";
        if (!list.empty())
            report << ", " << list.front() << " .. " << list.back();
        report << '\n';
    };
    report << "indices where a kept selection overrules a placing one: " << placingOverruled << '\n';
    summary("terms one day later", termLater);
    summary("terms one day earlier", termEarlier);
    summary("new moons one day later", newMoonLater);
    summary("new moons one day earlier", newMoonEarlier);

    std::ofstream out(argv[2], std::ios::binary);
    out << "// generated by tools/derive_day_corrections, from data/historical/months_619_1959.csv and "
           "data/historical/solar_terms_1644_1959.csv; do not edit\n"
        << "#include \"calendar/tables/DayCorrections.h\"\n\nnamespace bramblet::calendar::tables {\n\n";
    writeList(out, "kTermDayLater", termLater);
    writeList(out, "kTermDayEarlier", termEarlier);
    writeList(out, "kNewMoonDayLater", newMoonLater);
    writeList(out, "kNewMoonDayEarlier", newMoonEarlier);
    out << "\nconst std::span<const int> kTermDayLater(kTermDayLaterData);\n"
        << "const std::span<const int> kTermDayEarlier(kTermDayEarlierData);\n"
        << "const std::span<const int> kNewMoonDayLater(kNewMoonDayLaterData);\n"
        << "const std::span<const int> kNewMoonDayEarlier(kNewMoonDayEarlierData);\n"
        << "\n} // namespace bramblet::calendar::tables\n";
    if (argc > 3)
        std::ofstream(argv[3], std::ios::binary) << report.str();
    else
        std::cout << report.str();
    return out ? 0 : 1;
}
