// bramblet-sample-data: writes a small data file for screenshots and manual trials.
//
//   bramblet-sample-data HOME YYYY-MM-DD [--left N --top N] [--style 0|1|2] [--password TEXT]
//
// Creates HOME/Data/bramblet.db (it must not exist yet) with the panel's position and display
// style, an optional login password, and a few rows around the given day: anniversaries (one
// Gregorian, one lunar given as the lunar month and day of that day), notes and schedules.
#include "calendar/CalendarDate.h"
#include "calendar/MonthCalendar.h"
#include "data/DataFile.h"
#include "data/Database.h"
#include "data/PasswordCipher.h"
#include "data/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace bramblet;

int usage() {
    std::fprintf(stderr, "usage: bramblet-sample-data HOME YYYY-MM-DD [--left N --top N] [--style 0|1|2] "
                         "[--password TEXT]\n");
    return 2;
}

bool addNote(Database& db, const calendar::CalendarDate& date, const std::string& title,
             const std::string& body) {
    return db.execute("insert into 记事(日期值,记事年,记事月,记事日,标题,内容) values (?,?,?,?,?,?)",
                      {std::int64_t{calendar::dayValue(date)}, std::int64_t{date.year},
                       std::int64_t{date.month}, std::int64_t{date.day}, title, body});
}

bool addAnniversary(Database& db, int mode, int month, int day, int startYear, const std::string& name) {
    return db.execute("insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) values (?,?,?,?,?,?)",
                      {std::to_string(mode), std::to_string(month), std::to_string(day),
                       std::to_string(startYear), std::int64_t{calendar::dayValue({startYear, 1, 1})}, name});
}

/// A schedule of category 2 (shown and reminded) with rule `mode` and its three parameters.
bool addSchedule(Database& db, int mode, const std::string& p1, const std::string& p2, const std::string& p3,
                 const calendar::CalendarDate& from, const std::string& text) {
    return db.execute("insert into 安排(类别,方式,参数1,参数2,参数3,起始日期值,终止日期值,内容) values "
                      "('2',?,?,?,?,?,?,?)",
                      {std::to_string(mode), p1, p2, p3, std::int64_t{calendar::dayValue(from)},
                       std::int64_t{calendar::dayValue({from.year + 5, 12, 31})}, text});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string home = argv[1];
    calendar::CalendarDate today;
    if (std::sscanf(argv[2], "%d-%d-%d", &today.year, &today.month, &today.day) != 3 ||
        !calendar::isValidDate(today))
        return usage();
    std::vector<std::pair<std::string, std::string>> settings;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--left")
            settings.emplace_back("其他5", value);
        else if (option == "--top")
            settings.emplace_back("其他6", value);
        else if (option == "--style")
            settings.emplace_back("小窗口式样", value);
        else if (option == "--password")
            settings.emplace_back("密码", encipherPasswordField(value));
        else
            return usage();
    }

    const HomePaths paths = HomePaths::at(home);
    if (std::filesystem::exists(paths.dataFile)) {
        std::fprintf(stderr, "%s exists already\n", paths.dataFile.c_str());
        return 1;
    }
    Database db;
    if (!createDataFile(paths) || !openDataFile(db, paths.dataFile)) {
        std::fprintf(stderr, "cannot create %s\n", paths.dataFile.c_str());
        return 1;
    }

    // The lunar date of the day, for a lunar anniversary and schedule that fall on it.
    calendar::LunarYear lunarYear;
    const calendar::MonthCalendar month = calendar::computeMonth(today.year, today.month, lunarYear);
    const calendar::DayRecord& lunar = month.record(today.day);
    const calendar::CalendarDate yesterday = calendar::dateOfDayNumber(calendar::dayNumber(today) - 1);
    const calendar::CalendarDate inAWeek = calendar::dateOfDayNumber(calendar::dayNumber(today) + 7);

    Transaction tx(db);
    const bool ok =
        (settings.empty() || SettingsRecord::write(db, settings)) &&
        addAnniversary(db, 1, today.month, today.day, 2010, "结婚纪念日") &&
        addAnniversary(db, 2, lunar.lunarMonth, lunar.lunarDay, 1950, "奶奶生日") &&
        addAnniversary(db, 1, 10, 1, 1949, "国庆") &&
        addNote(db, today, "读书笔记", "上午读完《天工开物》第三卷，摘录了几段关于造纸的文字。") &&
        addNote(db, yesterday, "散步", "傍晚沿河散步，桃树已经结果。") &&
        addNote(db, inAWeek, "计划", "整理书架，给老同学写信。") &&
        addSchedule(db, 1, std::to_string(today.year), std::to_string(today.month), std::to_string(today.day),
                    today, "下午三点 项目评审会") &&
        addSchedule(db, 6, "", "", "3", today, "每周三 游泳") &&
        addSchedule(db, 8, "", "", "1", today, "农历初一 给父母打电话") && tx.commit();
    if (!ok) {
        std::fprintf(stderr, "writing the sample rows failed\n");
        return 1;
    }
    return 0;
}
