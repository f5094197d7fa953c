// The bramblet-cal command: exit status, usage and JSON keys.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct CommandResult {
    int status;
    std::string out;
};

CommandResult run(const std::string& args) {
    const std::string command = std::string(BRAMBLET_CAL_PATH) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    CommandResult r{-1, {}};
    if (!pipe)
        return r;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(BrambletCal, BadArgumentsGiveStatusTwo) {
    for (const char* args :
         {"", "abc", "2000 13", "2000 0", "10001", "-4600 1", "2000 1 2", "--bogus 2000", "-- --json 2000"})
        EXPECT_EQ(run(args).status, 2) << args;
}

TEST(BrambletCal, OutputEndsWithANewlineAndNegativeYearsMayFollowDoubleDash) {
    for (const char* args : {"2000 1", "2000", "--json 2000 2", "-- -103 1", "--json -- -4599 1"}) {
        const CommandResult r = run(args);
        ASSERT_EQ(r.status, 0) << args;
        ASSERT_FALSE(r.out.empty()) << args;
        EXPECT_EQ(r.out.back(), '\n') << args;
    }
    EXPECT_EQ(run("-- -103 1").out, run("-103 1").out);
}

TEST(BrambletCal, JsonMonthHasTheDayObjects) {
    const CommandResult r = run("--json 2000 1");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_NE(r.out.find("{\"date\":\"2000-01-01\",\"jdn\":2451545,\"weekday\":6,\"lunarMonth\":11,"
                         "\"lunarDay\":25,\"leap\":false,\"monthSize\":\"大\",\"lunarMonthName\":\"十一\""),
              std::string::npos);
    EXPECT_NE(r.out.find("\"date\":\"2000-01-06\""), std::string::npos);
    EXPECT_NE(r.out.find("\"term\":\"小寒\",\"termTime\":\"09:00:"), std::string::npos);
    EXPECT_NE(r.out.find("\"phase\":\"朔\",\"phaseTime\":\"02:13:"), std::string::npos);
    EXPECT_NE(r.out.find("\"dayGanzhi\":\"戊午\",\"yearGanzhi\":\"己卯\",\"monthGanzhi\":\"丙子\""),
              std::string::npos);
    std::size_t objects = 0;
    for (std::size_t at = r.out.find("{\"date\""); at != std::string::npos;
         at = r.out.find("{\"date\"", at + 1))
        ++objects;
    EXPECT_EQ(objects, 31u);
}

TEST(BrambletCal, YearTableAndJulianDates) {
    const CommandResult year = run("2023");
    ASSERT_EQ(year.status, 0);
    EXPECT_NE(year.out.find("公元2023年12月"), std::string::npos);
    EXPECT_NE(year.out.find("闰二月"), std::string::npos);
    const CommandResult bc = run("--json -103 1");
    ASSERT_EQ(bc.status, 0);
    EXPECT_NE(bc.out.find("\"date\":\"-0103-01-24\""), std::string::npos);
    const CommandResult october = run("--json 1582 10");
    EXPECT_NE(october.out.find("\"date\":\"1582-10-04\""), std::string::npos);
    EXPECT_NE(october.out.find("\"date\":\"1582-10-15\""), std::string::npos);
    EXPECT_EQ(october.out.find("\"date\":\"1582-10-05\""), std::string::npos);
}

TEST(BrambletCal, DayTextsAndPlace) {
    const CommandResult may = run("--json 2024 5");
    ASSERT_EQ(may.status, 0);
    EXPECT_NE(
        may.out.find(
            "\"solarFestival\":\"母亲节\",\"solarFestivalFull\":\"母亲节(1914年)、国际护士节(1860年)\""),
        std::string::npos);
    for (const char* key : {"\"lunarFestival\":", "\"winterNines\":", "\"plumRain\":", "\"dogDays\":",
                            "\"yi\":\"", "\"ji\":\"", "\"zodiacSign\":\"金牛座\"", "\"lunarMansion\":\"",
                            "\"dayOfficer\":\"", "\"eraText\":null", "\"riseSet\":\"日出 "})
        EXPECT_NE(may.out.find(key), std::string::npos) << key;
    const CommandResult first = run("--json 2000 1");
    EXPECT_NE(first.out.find("\"eraText\":null"), std::string::npos);
    // The default place is 北京市 天安门; another place moves the times.
    const CommandResult beijing = run("--json --place 北京市 天安门 2024 6");
    const CommandResult urumqi = run("--json --place 新疆维吾尔自治区 乌鲁木齐市 2024 6");
    ASSERT_EQ(urumqi.status, 0);
    EXPECT_EQ(run("--json 2024 6").out, beijing.out);
    EXPECT_NE(urumqi.out, beijing.out);
    EXPECT_EQ(run("--place 北京市 火星 2024 6").status, 2);
    EXPECT_EQ(run("2024 6 --place 北京市").status, 2);
    const CommandResult table = run("1949 10");
    EXPECT_NE(table.out.find("国庆节(1949年)"), std::string::npos);
    EXPECT_NE(table.out.find("宜 "), std::string::npos);
    EXPECT_NE(table.out.find("[中华人民共和国]成立"), std::string::npos);
}
