#pragma once
// The calendar engine's almanac, rise-and-set and place texts, as the calendar window reads
// them. This is the one file that knows where the engine keeps them: while a build has no
// almanac or place tables, every text here is empty and the place list is empty, and the
// window still works (blank almanac lines, no places).

#include <string>
#include <vector>

namespace bramblet::calendar {
struct DayRecord;
struct MonthCalendar;
} // namespace bramblet::calendar

namespace bramblet::calendartexts {

/// Whether the engine's almanac and place tables are built in.
bool available();

/// 日, 一 .. 六.
std::string weekdayName(int weekday);
/// Western zodiac sign with "座" of record i (1-based) of `month`.
std::string zodiacSign(const calendar::MonthCalendar& month, int i);
std::string yearStemBranch(int yearCounter);
std::string zodiacAnimal(int yearCounter);
std::string monthStemBranch(int monthCounter);
std::string dayStemBranch(int dayCycle);
std::string fiveElementSound(int dayCycle);
/// Lunar mansion of a J2000 day number.
std::string lunarMansion(int day);
std::string dayOfficer(int day, int solarMonthCounter);
std::string yearKillerDirection(int dayCycle);
std::string clash(int dayCycle);

/// The suited (宜) and unsuited (忌) activities of a day, words separated by ".".
struct Activities {
    std::string suited;
    std::string unsuited;
};
Activities almanacLine(const calendar::DayRecord& record);

/// The 12 double hours of a J2000 day, each "23-01甲子时 ".
std::string doubleHours(int day);
/// The Qin-era date of a day from 222 BC to 104 BC, else empty.
std::string qinCalendarText(const calendar::DayRecord& record);
/// Reign eras of the month's year for record i, lines joined by "\r\n".
std::string eraText(const calendar::MonthCalendar& month, int i);

/// The two-line rise-and-set text of a J2000 day (Beijing date) at a place given in degrees
/// east and north.
std::string riseSetText(int day, double eastLongitude, double northLatitude);

struct PlaceEntry {
    std::string name;
    int latitudeDegrees = 0; ///< north
    int latitudeMinutes = 0;
    int longitudeDegrees = 0; ///< east
    int longitudeMinutes = 0;
};
struct ProvinceEntry {
    std::string name;
    std::vector<PlaceEntry> places;
};
/// The provinces of the built-in location table in table order (empty without the table).
const std::vector<ProvinceEntry>& provinces();

} // namespace bramblet::calendartexts
