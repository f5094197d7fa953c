// Almanac names of a day from its counters and the built-in tables.
#include "calendar/Almanac.h"

#include <charconv>
#include <span>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"
#include "calendar/tables/AlmanacTable.h"
#include "calendar/tables/EraTables.h"

namespace bramblet::calendar {

const std::array<const char*, 10> kStems = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const std::array<const char*, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                               "午", "未", "申", "酉", "戌", "亥"};
const std::array<const char*, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                              "马", "羊", "猴", "鸡", "狗", "猪"};
const std::array<const char*, 7> kWeekdayNames = {"日", "一", "二", "三", "四", "五", "六"};
const std::array<const char*, 12> kZodiacSigns = {"摩羯", "水瓶", "双鱼", "白羊", "金牛", "双子",
                                                  "巨蟹", "狮子", "处女", "天秤", "天蝎", "射手"};
const std::array<const char*, 30> kFiveElementSounds = {
    "海中金", "炉中火", "大林木", "路旁土", "剑锋金", "山头火", "洞下水", "城墙土", "白腊金", "杨柳木",
    "泉中水", "屋上土", "霹雷火", "松柏木", "常流水", "沙中金", "山下火", "平地木", "壁上土", "金箔金",
    "佛灯火", "天河水", "大驿土", "钗钏金", "桑松木", "大溪水", "沙中土", "天上火", "石榴木", "大海水"};
const std::array<const char*, 12> kDayOfficers = {"平", "定", "执", "破", "危", "成",
                                                  "收", "开", "闭", "建", "除", "满"};
const std::array<const char*, 4> kYearKillerDirections = {"南", "东", "北", "西"};

namespace {

// 29 characters of which the 28 mansions are reachable; kept as one text as the almanac prints it.
constexpr std::string_view kMansions = "角亢氐房心尾箕斗牛女虚危室壁奎娄胃昴毕觜参井鬼柳星张翼轸角";
constexpr std::size_t kCjkBytes = 3; // every name here is UTF-8 CJK, three bytes a character

// JD range of the Qin calendar date: 31 October 222 BC to 21 February 104 BC.
constexpr int kQinFirstJulianDay = 1640641;
constexpr int kQinLastJulianDay = 1683489;

constexpr int floorDiv(long long a, long long b) {
    const long long q = a / b;
    return static_cast<int>((a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q);
}

std::string twoDigits(int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

std::vector<AlmanacLine> splitAlmanacTable() {
    std::vector<AlmanacLine> lines;
    lines.reserve(720);
    std::string_view rest = tables::kAlmanacTableText;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        const std::size_t tab = line.find('\t');
        lines.push_back(
            {line.substr(0, tab), tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1)});
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 2);
    }
    return lines;
}

// Start year of an era row and the text after it.
std::pair<int, std::string_view> parseEraRow(std::string_view row) {
    std::size_t digitsEnd = row.starts_with('-') ? 1 : 0;
    while (digitsEnd < row.size() && row[digitsEnd] >= '0' && row[digitsEnd] <= '9') {
        ++digitsEnd;
    }
    int year = 0;
    const bool negative = row.starts_with('-');
    std::from_chars(row.data() + (negative ? 1 : 0), row.data() + digitsEnd, year);
    return {negative ? -year : year, row.substr(digitsEnd)};
}

// The era of `year` in one list: the last row that has begun, with the year within the era.
std::string eraOfList(std::span<const char* const> rows, int year, bool withYear) {
    std::string current;
    for (const char* row : rows) {
        const auto [start, text] = parseEraRow(row);
        const int e = year - start + 1;
        if (e < 0) {
            break;
        }
        if (e == 0) {
            continue;
        }
        current.assign(text);
        if (withYear && !current.empty()) {
            current += e == 1 ? std::string("元年") : std::to_string(e) + "年";
        }
    }
    return current;
}

} // namespace

std::string weekdayName(int weekday) {
    return kWeekdayNames[static_cast<std::size_t>(floorMod(weekday, 7))];
}

std::string zodiacSign(int day, const std::array<int, 26>& termDays) {
    int b = floorDiv(static_cast<long long>(day) - termDays[1], 31);
    if (b >= 0 && b <= 11 && day >= termDays[static_cast<std::size_t>(2 * b + 3)]) {
        ++b;
    }
    return std::string(kZodiacSigns[static_cast<std::size_t>(floorMod(b, 12))]) + "座";
}

std::string yearStemBranch(int yearCounter) {
    return std::string(kStems[static_cast<std::size_t>(floorMod(yearCounter, 10))]) +
           kBranches[static_cast<std::size_t>(floorMod(yearCounter, 12))];
}

std::string zodiacAnimal(int yearCounter) {
    return kAnimals[static_cast<std::size_t>(floorMod(yearCounter, 12))];
}

std::string monthStemBranch(int monthCounter) {
    return yearStemBranch(monthCounter);
}

std::string dayStemBranch(int dayCycle) {
    return yearStemBranch(dayCycle);
}

std::string fiveElementSound(int dayCycle) {
    return kFiveElementSounds[static_cast<std::size_t>(floorMod(dayCycle, 60) / 2)];
}

std::string lunarMansion(int day) {
    const auto k = static_cast<std::size_t>(floorMod(static_cast<long long>(day) + 2451556, 28));
    return std::string(kMansions.substr(k * kCjkBytes, kCjkBytes));
}

std::string dayOfficer(int day, int solarMonthCounter) {
    const long long k = static_cast<long long>(day) - floorMod(solarMonthCounter, 12) + 3;
    return kDayOfficers[static_cast<std::size_t>(floorMod(k, 12))];
}

std::string yearKillerDirection(int dayCycle) {
    return kYearKillerDirections[static_cast<std::size_t>(floorMod(dayCycle, 4))];
}

std::string clash(int dayCycle) {
    const auto branch = static_cast<std::size_t>(floorMod(static_cast<long long>(dayCycle) + 6, 12));
    const auto stem = static_cast<std::size_t>(floorMod(static_cast<long long>(dayCycle) + 4, 10));
    return std::string(kAnimals[branch]) + "(" + kStems[stem] + kBranches[branch] + ")";
}

AlmanacLine almanacLine(int solarMonthCounter, int dayCycle) {
    static const std::vector<AlmanacLine> lines = splitAlmanacTable();
    const auto index =
        static_cast<std::size_t>(floorMod(solarMonthCounter, 12) * 60 + floorMod(dayCycle, 60));
    return index < lines.size() ? lines[index] : AlmanacLine{};
}

std::string doubleHours(int day) {
    const long long base = (static_cast<long long>(day) - 1) * 12 + 90000000;
    std::string text;
    for (int c = 0; c < 12; ++c) {
        text += twoDigits((2 * c + 23) % 24) + "-" + twoDigits(2 * c + 1);
        text += kStems[static_cast<std::size_t>(floorMod(base + c, 10))];
        text += kBranches[static_cast<std::size_t>(floorMod(base + c, 12))];
        text += "时 ";
    }
    return text;
}

std::string qinCalendarText(const QinDayFields& f) {
    const long long jd = static_cast<long long>(f.day) + kJ2000JulianDay;
    if (jd < kQinFirstJulianDay || jd > kQinLastJulianDay) {
        return {};
    }
    return "[秦历] " + yearStemBranch(f.yearCounter) + "(" + zodiacAnimal(f.yearCounter) + ")年 " +
           f.leapMark + f.lunarMonthName + "月" + f.monthSize + " " + f.lunarDayName + " *";
}

std::string eraText(int year, int gregorianMonth, int lunarMonth) {
    if (year > 1949) {
        return {};
    }
    if (year >= -4499 && year <= 1912) {
        if (gregorianMonth >= 10 && lunarMonth <= 3) {
            ++year;
        } else if (gregorianMonth <= 3 && lunarMonth >= 10) {
            --year;
        }
    }
    std::string text;
    const auto append = [&text](const std::string& line) {
        if (line.empty()) {
            return;
        }
        if (!text.empty()) {
            text += "\r\n";
        }
        text += line;
    };
    append(eraOfList(tables::kMainEras, year, true));
    append(eraOfList(tables::kParallelEras, year, true));
    append(eraOfList(tables::kThreeKingdomsEras, year, true));
    append(eraOfList(tables::kEraNotes, year, false));
    return text;
}

std::string zodiacSign(const MonthCalendar& month, int i) {
    const DayRecord& r = month.record(i);
    return zodiacSign(r.day, month.lunarYearOf(r.day).termDays);
}

AlmanacLine almanacLine(const DayRecord& record) {
    return almanacLine(record.solarMonthCounter, record.dayCycle);
}

std::string qinCalendarText(const DayRecord& r) {
    return qinCalendarText(
        QinDayFields{r.day, r.yearCounter, r.leapMark, r.lunarMonthName, r.monthSize, r.lunarDayName});
}

std::string eraText(const MonthCalendar& month, int i) {
    return eraText(month.year, month.month, month.record(i).lunarMonth);
}

} // namespace bramblet::calendar
