#pragma once
// Many schedules of every rule and category, written straight into 安排 in one transaction
// (the window's checks would take a query per row): for the benchmarks and the tests of a
// large list.

#include "data/Database.h"
#include "modules/schedule/ScheduleRecords.h"

#include <string>

namespace bramblet::test {

/// Schedule `i` of the mix: rule (i mod 9) + 1, category (i mod 3) + 1, reminders of all four
/// kinds on the reminding ones, valid from 2024-01-01 without end.
inline ScheduleRecord mixedSchedule(int i) {
    static const std::array<std::array<const char*, 3>, 9> kParams = {{{"2024", "6", "1"},
                                                                       {"", "2", "-1"},
                                                                       {"", "", "15"},
                                                                       {"5", "2", "0"},
                                                                       {"", "5", "5"},
                                                                       {"", "", "3"},
                                                                       {"", "8", "15"},
                                                                       {"", "", "1"},
                                                                       {"", "", ""}}};
    ScheduleRecord r;
    const int rule = i % 9;
    r.mode = std::to_string(rule + 1);
    r.category = std::to_string(i % 3 + 1);
    for (size_t k = 0; k < 3; ++k)
        r.params[k] = kParams[static_cast<size_t>(rule)][k];
    r.startDay = calendar::dayValue({2024, 1, 1});
    r.endDay = calendar::dayValue({9999, 12, 31});
    r.startTexts = {"2024", "1", "1"};
    r.text = r.category == "3" ? "" : "第" + std::to_string(i) + "项安排：与客户讨论合同细节";
    if (r.category != "1") {
        r.reminders[0] = {true, "今日有安排！", "", ""};
        r.reminders[1] = {true, "安排" + std::to_string(i), "", ""};
        r.reminders[2] = {true, "现在有安排！", "", std::to_string(i % 24) + "§" + std::to_string(i % 60)};
        r.reminders[3] = {i % 2 == 0, "现在有安排！", "", "23§59"};
    }
    return r;
}

/// Appends `count` schedules of the mix.
inline bool addMixedSchedules(Database& db, int count) {
    Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        const ScheduleRecord r = mixedSchedule(i);
        std::vector<SqlParam> values{r.category,      r.mode,          r.params[0], r.params[1],
                                     r.params[2],     r.startDay,      r.endDay,    r.startTexts[0],
                                     r.startTexts[1], r.startTexts[2], r.text};
        for (size_t k = 0; k < r.reminders.size(); ++k) {
            values.emplace_back(std::string(r.reminders[k].on ? "1" : ""));
            values.emplace_back(r.reminders[k].message);
            values.emplace_back(r.reminders[k].music);
            if (k >= 2)
                values.emplace_back(r.reminders[k].time);
        }
        if (!db.execute(
                "insert into 安排(类别,方式,参数1,参数2,参数3,起始日期值,终止日期值,起始年,起始月,起始日,"
                "内容,提醒1,提醒1信息,提醒1音乐,提醒2,提醒2信息,提醒2音乐,提醒3,提醒3信息,提醒3音乐,"
                "提醒3参数,提醒4,提醒4信息,提醒4音乐,提醒4参数) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                "?,?,?,?,?,?,?,?,?,?)",
                values))
            return false;
    }
    return tx.commit();
}

} // namespace bramblet::test
