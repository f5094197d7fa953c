// The festival lists shown by the calendar (our own list; years are the commonly cited ones).
#include "calendar/tables/FestivalTables.h"

namespace bramblet::calendar::tables {

namespace {

using enum FestivalDay;

const SolarFestivalRow kSolarRows[] = {
    {1, 1, Fixed, kEveryYear, "元旦", "元旦"},
    {2, 14, Fixed, kEveryYear, "情人节", "情人节"},
    {3, 5, Fixed, 1963, "", "雷峰纪念日(1963年)"},
    {3, 8, Fixed, 1910, "妇女节", "国际劳动妇女节(1910年)"},
    {3, 12, Fixed, 1979, "植树节", "植树节(1979年)"},
    {3, 15, Fixed, 1987, "", "国际消费者权益日(1987年)"},
    {3, 23, Fixed, 1950, "", "国际气象日(1950年)"},
    {3, 31, Fixed, 1996, "", "安全教育日(1996年)"},
    {4, 1, Fixed, 1564, "愚人节", "愚人节(1564年)"},
    {4, 7, Fixed, 1950, "", "世界卫生日(1950年)"},
    {4, 22, Fixed, 1970, "", "世界地球日(1970年)"},
    {5, 1, Fixed, 1886, "劳动节", "国际劳动节(1886年)"},
    {5, 4, Fixed, 1919, "青年节", "青年节(1919年)"},
    {5, 8, Fixed, 1948, "", "世界红十字日(1948年)"},
    {5, 15, Fixed, 1994, "", "国际家庭日(1994年)"},
    {5, 16, Fixed, kEveryYear, "", "全国助残日"},
    {5, 17, Fixed, 1969, "", "国际电信日(1969年)"},
    {5, 12, Fixed, 1860, "护士节", "国际护士节(1860年)"},
    {5, 0, SecondSunday, 1914, "母亲节", "母亲节(1914年)"},
    {5, 12, SecondSundayOnTwelfth, 1914, "母亲节", "母亲节(1914年)、国际护士节(1860年)"},
    {5, 31, Fixed, 1988, "", "世界无烟日(1988年)"},
    {6, 1, Fixed, 1949, "儿童节", "国际儿童节(1949年)"},
    {6, 5, Fixed, 1974, "", "国际环境保护日(1974年)"},
    {6, 6, Fixed, 1996, "", "全国爱眼日(1996年)"},
    {6, 25, Fixed, 1991, "", "全国土地日(1991年)"},
    {6, 26, Fixed, 1987, "", "国际禁毒日(1987年)"},
    {6, 0, ThirdSunday, 1910, "父亲节", "父亲节(1910年)"},
    {7, 1, Fixed, 1921, "建党节", "党的生日(1921年)"},
    {7, 1, Fixed, 1997, "建党节", "党的生日(1921年)、香港回归日(1997年)"},
    {7, 7, Fixed, 1937, "", "抗日战争纪念日(1937年)"},
    {7, 11, Fixed, 1987, "", "世界人口日(1987年)"},
    {8, 1, Fixed, 1927, "建军节", "中国建军节(1927年)"},
    {8, 15, Fixed, 1945, "", "抗日战争胜利日(1945年)"},
    {9, 8, Fixed, 1966, "", "国际扫盲日(1966年)"},
    {9, 10, Fixed, 1985, "教师节", "中国教师节(1985年)"},
    {9, 20, Fixed, 1989, "", "中国爱牙日(1989年)"},
    {9, 27, Fixed, kEveryYear, "", "世界旅游日"},
    {9, 28, Fixed, kEveryYear, "", "世界聋人日"},
    {10, 1, Fixed, 1949, "国庆节", "国庆节(1949年)"},
    {10, 1, Fixed, 1980, "国庆节", "世界音乐日(1980年)、国庆节(1949年)"},
    {10, 4, Fixed, 1949, "", "世界动物日(1949年)"},
    {10, 8, Fixed, 1998, "", "全国高血压日(1998年)"},
    {10, 9, Fixed, 1969, "", "世界邮政日(1969年)"},
    {10, 14, Fixed, 1969, "", "世界标准日(1969年)"},
    {10, 24, Fixed, 1945, "", "联合国日(1945年)"},
    {11, 1, Fixed, kEveryYear, "", "万圣节"},
    {11, 2, Fixed, kEveryYear, "", "万灵节"},
    {11, 17, Fixed, 1946, "", "国际学生日(1946年)"},
    {11, 0, FourthThursday, 1901, "", "感恩节(1901年)"},
    {12, 5, Fixed, 1985, "", "国际志愿人员日(1985年)"},
    {12, 25, Fixed, kEveryYear, "圣诞节", "圣诞节"},
};

const LunarFestivalRow kLunarRows[] = {
    {1, 1, "春节"},   {1, 15, "元宵节"}, {2, 2, "中和节"},  {5, 5, "端午节"},
    {7, 7, "七夕节"}, {8, 15, "中秋节"}, {7, 15, "中元节"}, {9, 9, "重阳节"},
};

} // namespace

const std::span<const SolarFestivalRow> kSolarFestivals{kSolarRows};
const std::span<const LunarFestivalRow> kLunarFestivals{kLunarRows};

} // namespace bramblet::calendar::tables
