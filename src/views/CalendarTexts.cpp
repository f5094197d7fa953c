#include "views/CalendarTexts.h"

#include "calendar/MonthCalendar.h"

// The almanac, rise-and-set and place operations arrive with the engine's text tables; a
// build without them gets the empty texts below.
#if __has_include("calendar/Almanac.h") && __has_include("calendar/RiseSet.h") &&                            \
                                                         __has_include("calendar/Locations.h")
#define BRAMBLET_HAS_CALENDAR_TEXTS 1
#include "calendar/Almanac.h"
#include "calendar/Locations.h"
#include "calendar/RiseSet.h"
#else
#define BRAMBLET_HAS_CALENDAR_TEXTS 0
#endif

namespace bramblet::calendartexts {

#if BRAMBLET_HAS_CALENDAR_TEXTS

namespace cal = bramblet::calendar;

bool available() {
    return true;
}

std::string weekdayName(int weekday) {
    return cal::weekdayName(weekday);
}
std::string zodiacSign(const cal::MonthCalendar& month, int i) {
    return cal::zodiacSign(month, i);
}
std::string yearStemBranch(int yearCounter) {
    return cal::yearStemBranch(yearCounter);
}
std::string zodiacAnimal(int yearCounter) {
    return cal::zodiacAnimal(yearCounter);
}
std::string monthStemBranch(int monthCounter) {
    return cal::monthStemBranch(monthCounter);
}
std::string dayStemBranch(int dayCycle) {
    return cal::dayStemBranch(dayCycle);
}
std::string fiveElementSound(int dayCycle) {
    return cal::fiveElementSound(dayCycle);
}
std::string lunarMansion(int day) {
    return cal::lunarMansion(day);
}
std::string dayOfficer(int day, int solarMonthCounter) {
    return cal::dayOfficer(day, solarMonthCounter);
}
std::string yearKillerDirection(int dayCycle) {
    return cal::yearKillerDirection(dayCycle);
}
std::string clash(int dayCycle) {
    return cal::clash(dayCycle);
}
Activities almanacLine(const cal::DayRecord& record) {
    const cal::AlmanacLine line = cal::almanacLine(record);
    return {std::string(line.suited), std::string(line.unsuited)};
}
std::string doubleHours(int day) {
    return cal::doubleHours(day);
}
std::string qinCalendarText(const cal::DayRecord& record) {
    return cal::qinCalendarText(record);
}
std::string eraText(const cal::MonthCalendar& month, int i) {
    return cal::eraText(month, i);
}
std::string riseSetText(int day, double eastLongitude, double northLatitude) {
    return cal::riseSetText(day, cal::westLongitude(eastLongitude), cal::latitudeRadians(northLatitude));
}

const std::vector<ProvinceEntry>& provinces() {
    static const std::vector<ProvinceEntry> list = [] {
        std::vector<ProvinceEntry> out;
        for (const cal::Province& province : cal::provinces()) {
            ProvinceEntry entry{std::string(province.name), {}};
            entry.places.reserve(province.places.size());
            for (const cal::Place& place : province.places)
                entry.places.push_back({std::string(place.name), place.latitudeDegrees, place.latitudeMinutes,
                                        place.longitudeDegrees, place.longitudeMinutes});
            out.push_back(std::move(entry));
        }
        return out;
    }();
    return list;
}

#else

bool available() {
    return false;
}

std::string weekdayName(int) {
    return {};
}
std::string zodiacSign(const calendar::MonthCalendar&, int) {
    return {};
}
std::string yearStemBranch(int) {
    return {};
}
std::string zodiacAnimal(int) {
    return {};
}
std::string monthStemBranch(int) {
    return {};
}
std::string dayStemBranch(int) {
    return {};
}
std::string fiveElementSound(int) {
    return {};
}
std::string lunarMansion(int) {
    return {};
}
std::string dayOfficer(int, int) {
    return {};
}
std::string yearKillerDirection(int) {
    return {};
}
std::string clash(int) {
    return {};
}
Activities almanacLine(const calendar::DayRecord&) {
    return {};
}
std::string doubleHours(int) {
    return {};
}
std::string qinCalendarText(const calendar::DayRecord&) {
    return {};
}
std::string eraText(const calendar::MonthCalendar&, int) {
    return {};
}
std::string riseSetText(int, double, double) {
    return {};
}
const std::vector<ProvinceEntry>& provinces() {
    static const std::vector<ProvinceEntry> none;
    return none;
}

#endif

} // namespace bramblet::calendartexts
