// Almanac names of days, the activity table and the reign eras.
#include "calendar/Almanac.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "calendar/tables/AlmanacTable.h"

namespace bramblet::calendar {
namespace {

// 2000-01-01 is J2000 day 0: cycle day 54 (戊午); the year 己卯 (cycle 15) began at 立春 1999.
constexpr int kDay = 0;
constexpr int kDayCycle = 54;
constexpr int kYearCounter = 9000 + 15;

TEST(Almanac, NamesOfFirstDayOf2000) {
    EXPECT_EQ(dayStemBranch(kDayCycle), "戊午");
    EXPECT_EQ(yearStemBranch(kYearCounter), "己卯");
    EXPECT_EQ(zodiacAnimal(kYearCounter), "兔");
    EXPECT_EQ(fiveElementSound(kDayCycle), "天上火");
    EXPECT_EQ(weekdayName(6), "六");
    // 冬至 1999-12-22 (day -10), 大寒 2000-01-21 (day 20): the sign turns to 水瓶 on 大寒.
    std::array<int, 26> terms{};
    for (int k = 1; k <= 25; ++k) {
        terms[static_cast<std::size_t>(k)] = -10 + 15 * (k - 1);
    }
    terms[3] = 20;
    EXPECT_EQ(zodiacSign(kDay, terms), "摩羯座");
    EXPECT_EQ(zodiacSign(19, terms), "摩羯座");
    EXPECT_EQ(zodiacSign(20, terms), "水瓶座");
    EXPECT_EQ(zodiacSign(-10, terms), "摩羯座");
}

TEST(Almanac, MansionFollowsTheWeekday) {
    // The mansions go with the seven luminaries: 房虚昴星 fall on Sundays, 氐女胃柳 on Saturdays.
    EXPECT_EQ(lunarMansion(0), "胃"); // Saturday 2000-01-01
    EXPECT_EQ(lunarMansion(1), "昴"); // Sunday
    for (int day : {-2410271, -1000, 0, 2922305}) {
        EXPECT_EQ(lunarMansion(day + 28), lunarMansion(day)) << day;
    }
}

TEST(Almanac, DayOfficerAdvancesDailyAndIsJianOnTheMonthBranch) {
    // The 子 month has counter 0 mod 12; 2000-01-01 (午 day) lies in the 子 month (from 大雪).
    const int ziMonth = 900000 + 12 * 100;
    std::string previous;
    for (int day = -40; day < 40; ++day) {
        const std::string officer = dayOfficer(day, ziMonth);
        if (floorMod(day + 6, 12) == 0) { // a 子 day
            EXPECT_EQ(officer, "建") << day;
        }
        EXPECT_NE(officer, previous);
        previous = officer;
    }
    EXPECT_EQ(dayOfficer(0, ziMonth), "破"); // 午 opposite 子
}

TEST(Almanac, DoubleHoursStartFromTheDayStem) {
    // Day 0 is 戊午: its 子 hour is 壬子; day 4 is 壬戌, day 6 is 甲子.
    const std::string wu = doubleHours(0);
    EXPECT_EQ(wu.substr(0, 15), "23-01壬子时 ");
    EXPECT_EQ(doubleHours(6).substr(0, 15), "23-01甲子时 ");
    EXPECT_EQ(doubleHours(11).substr(0, 15), "23-01甲子时 "); // 己巳 day
    EXPECT_EQ(doubleHours(5).substr(0, 15), "23-01壬子时 ");  // 癸亥 day
    EXPECT_NE(wu.find("21-23癸亥时 "), std::string::npos);
    for (int day : {-2410271, 2922305}) {
        const std::string text = doubleHours(day);
        EXPECT_EQ(text.find("23-01"), 0u);
        EXPECT_NE(text.find("21-23"), std::string::npos);
    }
}

TEST(Almanac, ClashAndYearKiller) {
    EXPECT_EQ(clash(0), "马(戊午)"); // 甲子 clashes with the horse, named 戊午
    EXPECT_EQ(clash(kDayCycle), "鼠(壬子)");
    EXPECT_EQ(yearKillerDirection(kDayCycle), "北");
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 2;
    }
}

TEST(AlmanacTable, SevenHundredTwentyLinesOfKnownWords) {
    const std::set<std::string> vocabulary = {
        "安葬",     "祭祀",   "嫁娶",   "入宅",     "动土",   "开市",     "出行",     "破土",     "祈福",
        "安床",     "移徙",   "开光",   "作灶",     "入殓",   "纳采",     "修造",     "解除",     "余事勿取",
        "栽种",     "上梁",   "交易",   "出火",     "订盟",   "立券",     "移柩",     "拆卸",     "求嗣",
        "纳畜",     "启攒",   "会亲友", "除服",     "安门",   "伐木",     "成服",     "沐浴",     "斋醮",
        "掘井",     "冠笄",   "纳财",   "进人口",   "起基",   "造屋",     "裁衣",     "治病",     "牧养",
        "诸事不宜", "理发",   "谢土",   "行丧",     "竖柱",   "修坟",     "扫舍",     "立碑",     "结网",
        "作梁",     "安香",   "挂匾",   "塑绘",     "安机械", "坏垣",     "造畜椆栖", "捕捉",     "破屋",
        "塞穴",     "开池",   "置产",   "畋猎",     "求医",   "平治道涂", "经络",     "造庙",     "合帐",
        "开仓",     "放水",   "造船",   "赴任",     "探病",   "造桥",     "补垣",     "修饰垣墙", "定磉",
        "入学",     "合寿木", "开生坟", "教牛马",   "词讼",   "出货财",   "造仓",     "造车器",   "架马",
        "取渔",     "作厕",   "无",     "整手足甲", "开渠",   "针灸",     "开柱眼",   "安碓硙",   "合脊",
        "筑堤",     "雕刻",   "断蚁",   "普渡",     "纳婿",   "习艺",     "问名",     "酬神",     "分居",
        "割蜜",     "归岫",   "归宁",   "雇庸",     "修门",   "乘船"};
    ASSERT_EQ(vocabulary.size(), 114u);
    const auto lines = splitLines(tables::kAlmanacTableText);
    ASSERT_EQ(lines.size(), 720u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        ASSERT_NE(tab, std::string::npos) << i + 1;
        for (const std::string& half : {lines[i].substr(0, tab), lines[i].substr(tab + 1)}) {
            std::istringstream words(half);
            std::string word;
            int count = 0;
            while (std::getline(words, word, '.')) {
                EXPECT_TRUE(vocabulary.count(word)) << "line " << i + 1 << ": " << word;
                ++count;
            }
            EXPECT_GT(count, 0) << "line " << i + 1;
        }
    }
}

TEST(AlmanacTable, FixedLinesAndLookup) {
    const AlmanacLine first = almanacLine(900000, 0); // 子 month, 甲子 day
    EXPECT_EQ(first.suited, "交易.进人口.祭祀.沐浴.捕捉.入殓.除服.成服.安葬.谢土.启攒.修坟");
    EXPECT_EQ(first.unsuited, "斋醮.入宅.修造.动土.破土");
    const AlmanacLine last = almanacLine(900011, 59); // 亥 month, 癸亥 day
    EXPECT_EQ(last.suited, "祭祀.沐浴.余事勿取");
    EXPECT_EQ(last.unsuited, "诸事不宜");
    // Counters are taken modulo 12 and 60 whatever their offset.
    EXPECT_EQ(almanacLine(-1, -1).suited, last.suited);
}

TEST(Eras, MainParallelAndNotes) {
    EXPECT_EQ(eraText(1950, 6, 5), "");
    EXPECT_EQ(eraText(627, 6, 5), "[唐]太宗 贞观元年");
    EXPECT_EQ(eraText(628, 6, 5), "[唐]太宗 贞观2年");
    EXPECT_EQ(eraText(1948, 6, 5), "[中华民国]民国37年");
    EXPECT_EQ(eraText(1949, 6, 5), "[中华人民共和国]成立"); // the main line closes in 1949
    // Three Kingdoms: 魏 in the main line, 蜀汉 parallel, 吴 in the third list.
    const std::string year230 = eraText(230, 6, 5);
    EXPECT_NE(year230.find("[魏]"), std::string::npos) << year230;
    EXPECT_NE(year230.find("[蜀汉]后主 建兴8年"), std::string::npos) << year230;
    EXPECT_NE(year230.find("[吴]"), std::string::npos) << year230;
    // The lunar year decides up to 1912: January 1912 in the eleventh lunar month is still 宣统三年.
    EXPECT_EQ(eraText(1912, 1, 11), "[清]恭宗 宣统3年");
    EXPECT_EQ(eraText(1912, 3, 2), "[中华民国]民国元年");
    // A closing row ends an era: 夏 相 to 少康 left a gap.
    EXPECT_EQ(eraText(-1943, 6, 5), "");
    EXPECT_EQ(eraText(-2069, 6, 5), "[夏]禹元年");
}

TEST(Eras, QinCalendarDate) {
    QinDayFields f{-810000, 9000 + 31, "", "十", "大", "初一"}; // 乙未 year
    EXPECT_EQ(qinCalendarText(f), "[秦历] 乙未(羊)年 十月大 初一 *");
    f.day = 1640641 - 2451545 - 1;
    EXPECT_EQ(qinCalendarText(f), "");
    f.day = 1683489 - 2451545;
    EXPECT_FALSE(qinCalendarText(f).empty());
    f.day += 1;
    EXPECT_EQ(qinCalendarText(f), "");
}

} // namespace
} // namespace bramblet::calendar
