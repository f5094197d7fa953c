// bramblet-cal YEAR [MONTH] [--json] [--place PROVINCE PLACE]: the calendar of a month or a year.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/Locations.h"
#include "calendar/MonthCalendar.h"
#include "calendar/RiseSet.h"
#include "calendar/cli/MonthText.h"

using namespace bramblet::calendar;

namespace {

constexpr const char* kUsage =
    "用法: bramblet-cal [--json] [--lunar-year] [--place 省 地点] [--] 年 [月]\n"
    "  年: -4599 至 10000（天文纪年，0 为公元前1年）；月: 1 至 12，省略时输出全年\n"
    "  --json        输出日记录的 JSON 数组\n"
    "  --lunar-year  干支按农历年月（默认按节气）\n"
    "  --place       日月出没的地点，如 --place 北京市 天安门（默认）\n";

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int usage() {
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool json = false;
    SexagenaryMode mode = SexagenaryMode::BySolarTerms;
    std::vector<int> numbers;
    RiseSetPlace place = defaultRiseSetPlace();
    bool options = true; // "--" ends the options, as usual; a negative year needs none
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options) {
            if (const auto n = parseInt(arg))
                numbers.push_back(*n);
            else
                return usage();
        } else if (arg == "--")
            options = false;
        else if (arg == "--json")
            json = true;
        else if (arg == "--place") {
            if (i + 2 >= argc)
                return usage();
            const auto found = findPlace(argv[i + 1], argv[i + 2]);
            if (!found) {
                std::cerr << "未知的地点：" << argv[i + 1] << " " << argv[i + 2] << "\n";
                return 2;
            }
            place = {westLongitude(found->longitude()), latitudeRadians(found->latitude())};
            i += 2;
        } else if (arg == "--lunar-year")
            mode = SexagenaryMode::ByLunarYear;
        else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (const auto n = parseInt(arg))
            numbers.push_back(*n);
        else
            return usage();
    }
    if (numbers.empty() || numbers.size() > 2)
        return usage();
    const int year = numbers[0];
    if (year < kFirstYear || year > kLastYear)
        return usage();
    int firstMonth = 1, lastMonth = 12;
    if (numbers.size() == 2) {
        if (numbers[1] < 1 || numbers[1] > 12)
            return usage();
        firstMonth = lastMonth = numbers[1];
    }

    LunarYear lunarYear;
    if (json)
        std::cout << '[';
    bool first = true;
    for (int m = firstMonth; m <= lastMonth; ++m) {
        const MonthCalendar month = computeMonth(year, m, lunarYear, mode);
        if (!json) {
            if (m != firstMonth)
                std::cout << '\n';
            writeMonthTable(std::cout, month, place);
            continue;
        }
        for (int i = 1; i <= month.dayCount; ++i) {
            std::cout << (first ? "\n" : ",\n");
            first = false;
            writeDayJson(std::cout, month, i, place);
        }
    }
    if (json)
        std::cout << "\n]\n";
    return 0;
}
