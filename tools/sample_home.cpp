// bramblet-sample-home DIR: makes DIR a Bramblet home whose data file holds a few notes,
// anniversaries and schedules around May 2024, for screenshots and manual checks.
// Run the program on it with BRAMBLET_NOW=2024-05-01T10:20:30 to see them as "this month".

#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "data/Database.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using bramblet::Database;

std::int64_t dayValueOf(int year, int month, int day) {
    return bramblet::calendar::dayValue({year, month, day});
}

bool addNote(Database& db, int year, int month, int day, const std::string& title, const std::string& text) {
    return db.execute("insert into 记事(日期值,记事年,记事月,记事日,标题,内容) values (?,?,?,?,?,?)",
                      {dayValueOf(year, month, day), std::int64_t{year}, std::int64_t{month},
                       std::int64_t{day}, title, text});
}

bool addAnniversary(Database& db, int mode, int month, int day, int fromYear, const std::string& name) {
    return db.execute("insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) values (?,?,?,?,?,?)",
                      {std::to_string(mode), std::to_string(month), std::to_string(day),
                       std::to_string(fromYear), dayValueOf(fromYear, 1, 1), name});
}

/// A schedule shown in the calendar (类别 1): 方式 1 on one date, 方式 6 weekly on a weekday.
bool addSchedule(Database& db, int mode, int param1, int param2, int param3, std::int64_t from,
                 std::int64_t to, const std::string& text) {
    return db.execute("insert into 安排(类别,方式,参数1,参数2,参数3,起始日期值,终止日期值,内容) values "
                      "('1',?,?,?,?,?,?,?)",
                      {std::to_string(mode), std::to_string(param1), std::to_string(param2),
                       std::to_string(param3), from, to, text});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bramblet-sample-home DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    const bramblet::HomePaths paths = bramblet::HomePaths::at(argv[1]);
    if (std::filesystem::exists(paths.dataFile)) {
        std::fprintf(stderr, "%s already exists\n", paths.dataFile.c_str());
        return 1;
    }
    Database db;
    if (!bramblet::createDataFile(paths) || !bramblet::openDataFile(db, paths.dataFile)) {
        std::fprintf(stderr, "cannot create %s\n", paths.dataFile.c_str());
        return 1;
    }
    bramblet::Transaction tx(db);
    const std::int64_t may1 = dayValueOf(2024, 5, 1);
    const std::int64_t may10 = dayValueOf(2024, 5, 10);
    const bool ok =
        addNote(db, 2024, 5, 1, "季度报告",
                "上午整理第一季度的报告，下午和设计组一起讨论新版界面的配色与图标。\r\n"
                "晚上给家里打电话，问问妈妈生日那天想去哪里吃饭。") &&
        addNote(db, 2024, 5, 10, "复诊", "带上上次的病历和片子。") &&
        addNote(db, 2024, 5, 20, "纪念日", "订好餐厅，买花。") &&
        addNote(db, 2000, 1, 1, "新千年", "新千年的第一天，和朋友们在广场上看烟花。") &&
        addAnniversary(db, 1, 5, 20, 2010, "结婚纪念日") && addAnniversary(db, 2, 4, 8, 1960, "妈妈生日") &&
        addAnniversary(db, 1, 1, 1, 1990, "公司成立") &&
        addSchedule(db, 1, 2024, 5, 1, may1, may1, "10:00 项目周会") &&
        addSchedule(db, 1, 2024, 5, 10, may10, may10, "14:30 牙医复诊") &&
        addSchedule(db, 6, 0, 0, 5, dayValueOf(2024, 1, 1), dayValueOf(2024, 12, 31), "19:00 健身房") &&
        tx.commit();
    if (!ok) {
        std::fprintf(stderr, "cannot write the sample rows\n");
        return 1;
    }
    std::printf("%s\n", paths.dataFile.c_str());
    return 0;
}
