// bramblet-sample-home DIR [--left N --top N] [--style 0|1|2] [--password TEXT] [--reminders yes]: makes DIR a
// Bramblet home whose data file holds notes, anniversaries, schedules and a household ledger
// (January 2023 to May 2024) around May 2024, for
// the screenshots of tools/screenshots.sh and for manual checks. The options set the panel's
// place (其他5, 其他6), its display style and a login password. Run the program on it with
// BRAMBLET_NOW=2024-05-20T10:20:30 to see them as "this month". --reminders adds schedules that
// remind (a weekly meeting on Mondays with a start-up, a tray and a time reminder, a daily
// reminder in the evening, 中秋 and a monthly one), entered through the schedule module's rules.
//
// Notes, anniversaries, contacts, ledger entries, favourites and the password box go in through
// the modules' own rules, as the windows would put them.

#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "data/Database.h"
#include "data/PasswordCipher.h"
#include "data/Settings.h"
#include "modules/anniversaries/Anniversaries.h"
#include "modules/contacts/AddressBook.h"
#include "modules/favourites/Favourites.h"
#include "modules/ledger/Ledger.h"
#include "modules/notes/DailyNotes.h"
#include "modules/schedule/Schedules.h"
#include "modules/vault/PasswordBox.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bramblet;

std::int64_t dayValueOf(int year, int month, int day) {
    return calendar::dayValue({year, month, day});
}

bool addNotes(Database& db, calendar::CalendarMarkLists& marks) {
    const struct {
        int year, month, day;
        const char* text;
    } notes[] = {
        {2000, 1, 1, "新千年的第一天，和朋友们在广场上看烟花。"},
        {2023, 12, 31, "年终总结：整理全年账目，给父母打电话。"},
        {2024, 1, 15, "项目启动会议，确定三月底交付第一版。"},
        {2024, 2, 10, "春节，全家在老家吃年夜饭。"},
        {2024, 3, 8, "部门会议：讨论新学期的培训计划。"},
        {2024, 4, 4, "清明节扫墓，下午去公园散步。"},
        {2024, 4, 20, "和老同学聚会，在湖边的茶馆喝茶。"},
        {2024, 5, 1,
         "上午整理第一季度的报告，下午和设计组一起讨论新版界面的配色与图标。\r\n"
         "晚上给家里打电话，问问妈妈生日那天想去哪里吃饭。"},
        {2024, 5, 10, "复诊：带上上次的病历和片子。下周二会议前准备好材料。"},
        {2024, 5, 20, "订好餐厅，买花。给小明买生日礼物（一套拼图）。"},
        {2024, 6, 10, "端午节包粽子。"},
    };
    DailyNotes rules(db, marks);
    for (const auto& n : notes) {
        if (!rules.add(dayValueOf(n.year, n.month, n.day), {n.year, n.month, n.day}, n.text))
            return false;
    }
    return true;
}

bool addAnniversaries(Database& db, calendar::CalendarMarkLists& marks) {
    constexpr int kSolar = 0;
    constexpr int kLunar = 1;
    const AnniversaryInput anniversaries[] = {
        {kSolar, "2010", "5", "20", "结婚纪念日"}, {kLunar, "1960", "4", "8", "妈妈生日"},
        {kSolar, "1990", "1", "1", "公司成立"},    {kLunar, "1950", "8", "15", "奶奶生日"},
        {kLunar, "1976", "3", "3", "父亲生日"},    {kSolar, "2015", "7", "8", "小明生日"},
        {kSolar, "2008", "9", "1", "入职纪念日"},
    };
    Anniversaries rules(db, marks);
    if (!rules.load())
        return false;
    for (const AnniversaryInput& a : anniversaries) {
        if (!rules.add(a).done())
            return false;
    }
    return true;
}

/// A schedule shown in the calendar (类别 1): 方式 1 on one date, 方式 6 weekly on a weekday.
bool addSchedule(Database& db, int mode, int param1, int param2, int param3, std::int64_t from,
                 std::int64_t to, const std::string& text) {
    return db.execute("insert into 安排(类别,方式,参数1,参数2,参数3,起始日期值,终止日期值,内容) values "
                      "('1',?,?,?,?,?,?,?)",
                      {std::to_string(mode), std::to_string(param1), std::to_string(param2),
                       std::to_string(param3), from, to, text});
}

bool addSchedules(Database& db) {
    const std::int64_t may1 = dayValueOf(2024, 5, 1);
    const std::int64_t may10 = dayValueOf(2024, 5, 10);
    return addSchedule(db, 1, 2024, 5, 1, may1, may1, "10:00 项目周会") &&
           addSchedule(db, 1, 2024, 5, 10, may10, may10, "14:30 牙医复诊") &&
           addSchedule(db, 6, 0, 0, 5, dayValueOf(2024, 1, 1), dayValueOf(2024, 12, 31), "19:00 健身房");
}

// A household's months: salary and rent on fixed days, food, transport and the rest spread over
// the month with amounts from a fixed sequence, so every sample home is the same.
bool addLedger(Database& db) {
    ledger::Ledger rules(db);
    if (!rules.prepare())
        return false;
    const struct {
        int kind; // 0 收入, 1 支出
        const char* item;
        int day;
        int base; // yuan
        int spread;
        const char* method;
        const char* handler;
        const char* remark;
    } pattern[] = {
        {0, "工资", 10, 8600, 0, "银行卡", "经手人1", "月工资"},
        {1, "住房", 1, 2800, 0, "银行卡", "经手人1", "房租"},
        {1, "食品", 3, 120, 90, "现金", "经手人2", "超市买菜"},
        {1, "食品", 9, 95, 80, "现金", "经手人2", "菜市场"},
        {1, "食品", 16, 160, 120, "银行卡", "经手人1", "周末聚餐"},
        {1, "食品", 24, 110, 70, "现金", "经手人2", "超市买菜"},
        {1, "交通", 5, 150, 60, "银行卡", "经手人1", "公交卡充值"},
        {1, "水电气", 12, 210, 140, "银行卡", "经手人1", "水电燃气费"},
        {1, "通讯费", 15, 128, 0, "银行卡", "经手人1", "手机和宽带"},
        {1, "日用品", 18, 60, 90, "现金", "经手人2", "洗衣液、纸巾"},
        {1, "休闲娱乐", 21, 80, 200, "银行卡", "经手人1", "电影和书"},
        {1, "服装", 26, 0, 600, "银行卡", "经手人2", "换季衣服"},
    };
    unsigned seed = 20240520;
    auto next = [&seed](int spread) {
        seed = seed * 1103515245u + 12345u;
        return spread == 0 ? 0 : static_cast<int>((seed >> 16) % static_cast<unsigned>(spread));
    };
    Transaction tx(db);
    for (int month = 0; month < 17; ++month) {
        const int year = 2023 + month / 12;
        const int m = 1 + month % 12;
        for (const auto& p : pattern) {
            const int yuan = p.base + next(p.spread);
            if (yuan == 0 || (year == 2024 && m == 5 && p.day > 20))
                continue;
            const std::string amount = std::to_string(yuan) + "." + std::to_string(next(10)) + "0";
            const ledger::EntryInput entry{{year, m, p.day}, p.kind, p.item, amount, p.method, p.handler, "", p.remark};
            ledger::Cents cents = 0;
            if (ledger::checkEntry(entry, cents) || !rules.insert(entry, cents))
                return false;
        }
    }
    const ledger::EntryInput bonus{{2024, 2, 8}, 0, "奖金", "12000", "银行卡", "经手人1", "", "年终奖"};
    const ledger::EntryInput gift{{2024, 2, 10}, 1, "礼品", "2000", "现金", "经手人1", "", "春节红包"};
    for (const auto& entry : {bonus, gift}) {
        ledger::Cents cents = 0;
        if (ledger::checkEntry(entry, cents) || !rules.insert(entry, cents))
            return false;
    }
    return tx.commit();
}

// A portrait of our own for the sample contacts: a head and shoulders on a soft background.
Bytes portrait(QColor background, QColor clothes) {
    QImage image(224, 280, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 280);
    sky.setColorAt(0, background.lighter(140));
    sky.setColorAt(1, background);
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(clothes);
    painter.drawRoundedRect(QRectF(32, 196, 160, 120), 70, 60);
    painter.setBrush(QColor(0xf3, 0xd2, 0xb5));
    painter.drawRect(QRectF(96, 160, 32, 44));
    painter.drawEllipse(QRectF(62, 62, 100, 116));
    painter.setBrush(QColor(0x3d, 0x44, 0x51));
    painter.drawChord(QRectF(58, 52, 108, 92), 0, 180 * 16);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return Bytes(data.begin(), data.end());
}

// The address book: a few groups (同学 with a sub-group 大学) and contacts, two with a photo.
bool addContacts(Database& db) {
    contacts::AddressBook book(db);
    if (!book.seed())
        return false;
    const auto nodes = book.groupNodes();
    const std::int64_t colleagues = nodes[1].row.id;
    const std::int64_t friends = nodes[2].row.id;
    const auto school = book.addGroup(GroupParent::topLevel(), "同学");
    const auto college = book.addGroup(GroupParent::of(school.id), "大学");
    const auto family = book.addGroup(GroupParent::topLevel(), "家人");
    if (!school.done() || !college.done() || !family.done() || !book.setGroupIcon(school.id, 18).done() ||
        !book.setGroupIcon(college.id, 15).done() || !book.setGroupIcon(family.id, 11).done())
        return false;
    auto contact = [](const char* name, int sex, int kind, const char* birthday, const char* mobile,
                      const char* company, const char* email) {
        contacts::Contact c;
        c.name = name;
        c.sex = sex;
        c.birthdayKind = kind;
        c.birthday = birthday;
        c.mobile = mobile;
        c.company = company;
        c.email1 = email;
        return c;
    };
    using contacts::kFemale;
    using contacts::kGregorianBirthday;
    using contacts::kLunarBirthday;
    using contacts::kMale;
    contacts::Contact zhang = contact("张伟", kMale, kGregorianBirthday, "1985年6月12日", "138 1234 5678",
                                      "星河科技有限公司", "zhangwei@example.com");
    zhang.companyAddress = "北京市海淀区中关村大街27号";
    zhang.companyPhone = "010-6234 5678";
    zhang.companyPostcode = "100080";
    zhang.homeAddress = "北京市朝阳区望京西路9号";
    zhang.homePhone = "010-8456 1234";
    zhang.fax = "010-6234 5679";
    zhang.email2 = "zw@example.net";
    zhang.homepage1 = "https://zhangwei.example.com";
    zhang.qq1 = "10086";
    zhang.remark = "研发部经理，喜欢打羽毛球。";
    zhang.photo = portrait(QColor(0x74, 0xa9, 0xe6), QColor(0x1f, 0x4a, 0x85));
    contacts::Contact li = contact("李娜", kFemale, kLunarBirthday, "1990年8月15日", "139 8765 4321",
                                   "星河科技有限公司", "lina@example.com");
    li.photo = portrait(QColor(0xf6, 0x90, 0x7f), QColor(0x85, 0x49, 0xa8));
    const struct {
        std::int64_t group;
        contacts::Contact contact;
    } rows[] = {
        {colleagues, zhang},
        {colleagues, li},
        {colleagues, contact("王磊", kMale, -1, "2024年5月20日", "136 0000 1111", "星河科技有限公司", "")},
        {colleagues, contact("陈静", kFemale, kGregorianBirthday, "1992年3月8日", "137 2222 3333", "蓝海贸易公司",
                             "chenjing@example.com")},
        {friends, contact("刘洋", kMale, kGregorianBirthday, "1988年11月2日", "135 4444 5555", "", "liuyang@example.org")},
        {college.id, contact("赵敏", kFemale, kGregorianBirthday, "1991年1月20日", "131 6666 7777", "北方大学",
                             "zhaomin@example.edu")},
        {college.id, contact("孙浩", kMale, -1, "2024年5月20日", "132 8888 9999", "", "")},
        {family.id, contact("妈妈", kFemale, kLunarBirthday, "1962年3月3日", "133 1111 2222", "", "")},
    };
    for (const auto& row : rows) {
        if (!book.addContact(row.group, row.contact).done())
            return false;
    }
    return true;
}

/// Schedules that remind, as the schedule window would store them on 1 May 2024.
bool addReminders(Database& db, calendar::CalendarMarkLists& marks) {
    Schedules rules(db, marks);
    if (!rules.load())
        return false;
    const auto schedule = [](int category, int rule, std::array<std::string, 3> params, const char* text) {
        ScheduleInput in;
        in.categoryIndex = category;
        in.ruleIndex = rule;
        in.params = std::move(params);
        in.text = text;
        return in;
    };
    ScheduleInput meeting = schedule(1, 5, {"", "", "1"}, "部门例会（三楼会议室）");
    meeting.reminders[0] = {true, "今天上午十点部门例会，带上周报。", "", "", ""};
    meeting.reminders[1] = {true, "部门例会 10:00", "", "", ""};
    meeting.reminders[2] = {true, "例会十分钟后开始！", "", "9", "50"};
    ScheduleInput medicine = schedule(2, 8, {"", "", ""}, "");
    medicine.reminders[3] = {true, "该吃药了！", "", "21", "00"};
    ScheduleInput moon = schedule(1, 6, {"", "8", "15"}, "中秋节回家");
    moon.reminders[0] = {true, "今天中秋，记得早点回家吃饭！", "", "", ""};
    ScheduleInput rent = schedule(0, 2, {"", "", "-1"}, "月末交房租");
    const calendar::CalendarDate may1{2024, 5, 1};
    for (const ScheduleInput& in : {meeting, medicine, moon, rent}) {
        if (!rules.add(in, may1).done())
            return false;
    }
    return true;
}

// The favourites: a few addresses in the seeded groups, one with an icon of its own.
bool addFavourites(Database& db) {
    struct Row {
        const char* group;
        FavouriteInput input;
        int icon;
    };
    const Row rows[] = {
        {"综合", {"新华网", "http://www.xinhuanet.com/", "新闻"}, 1},
        {"综合", {"人民网", "http://www.people.com.cn/", ""}, 1},
        {"综合", {"中国天气网", "http://www.weather.com.cn/", "天气预报"}, 12},
        {"下载", {"Qt 下载", "https://download.qt.io/", "开发工具"}, 1},
        {"杂志", {"读者", "http://www.duzhe.com/", ""}, 1},
    };
    Favourites favourites(db);
    if (!favourites.seed())
        return false;
    for (const Row& r : rows) {
        const auto added = favourites.addAddress(favourites.groupNamed(r.group), r.input);
        if (!added.done() || (r.icon != 1 && !favourites.setIcon(added.id, r.icon).done()))
            return false;
    }
    return true;
}

// The password box and the memo book: records in the seeded groups (no vault password).
bool addVault(Database& db) {
    PasswordBox box(db);
    if (!box.prepare())
        return false;
    const auto add = [&box](VaultBook book, const char* group, const VaultRecord& record) {
        for (const TreeRow& g : box.groups(book))
            if (g.name == group)
                return box.addRecord(book, g.id, box.kindOf(book, g.id), record).done();
        return false;
    };
    return add(VaultBook::Passwords, "网络账户",
               {"网易邮箱", "zhang.wei", "Qing-2024!", "https://mail.163.com/", "zhang.wei@163.com",
                "工作邮箱"}) &&
           add(VaultBook::Passwords, "网络账户",
               {"淘宝", "zhangwei88", "tb#5566", "https://www.taobao.com/", "", ""}) &&
           add(VaultBook::Passwords, "银行账户",
               {"工商银行", "张伟", "135790", "6222 0202 0000 1234", "", "工资卡"}) &&
           add(VaultBook::Memos, "纪事",
               {"装修记录", "", "", "", "", "2024年3月开工，5月底完工。\n水电：老李 138 0000 0000"}) &&
           add(VaultBook::Memos, "纪事", {"读书清单", "", "", "", "", "《平凡的世界》\n《围城》"});
}

int usage() {
    std::fprintf(stderr,
                 "usage: bramblet-sample-home DIR [--left N --top N] [--style 0|1|2] [--password TEXT] "
                 "[--reminders yes]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0)
        return usage();
    std::vector<std::pair<std::string, std::string>> settings;
    bool reminders = false;
    for (int i = 2; i + 1 < argc; i += 2) {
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
        else if (option == "--reminders")
            reminders = value == "yes";
        else
            return usage();
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    const HomePaths paths = HomePaths::at(argv[1]);
    if (std::filesystem::exists(paths.dataFile)) {
        std::fprintf(stderr, "%s already exists\n", paths.dataFile.c_str());
        return 1;
    }
    Database db;
    if (!createDataFile(paths) || !openDataFile(db, paths.dataFile)) {
        std::fprintf(stderr, "cannot create %s\n", paths.dataFile.c_str());
        return 1;
    }
    calendar::CalendarMarkLists marks;
    const bool ok = (settings.empty() || SettingsRecord::write(db, settings)) && addNotes(db, marks) &&
                    addAnniversaries(db, marks) && addSchedules(db) && (!reminders || addReminders(db, marks)) &&
                    addContacts(db) && addLedger(db) && addFavourites(db) && addVault(db);
    if (!ok) {
        std::fprintf(stderr, "cannot write the sample rows\n");
        return 1;
    }
    std::printf("%s\n", paths.dataFile.c_str());
    return 0;
}
