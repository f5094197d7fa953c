#pragma once
// Weather service answers and weather pages as the tests serve them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bramblet::test {

struct FixtureDay {
    const char* date;
    const char* weather;
    const char* temperature;
    const char* wind;
    const char* icon1;
    const char* icon2;
};

/// Five days from 7 December 2009 (the second with two different icons, the third an "a.gif").
inline const FixtureDay kFixtureDays[5] = {
    {"12月7日", "晴", "-1℃/10℃", "北风3-4级", "0.gif", "0.gif"},
    {"12月8日", "多云转阴", "2℃/9℃", "东北风3-4级转微风", "1.gif", "2.gif"},
    {"12月9日", "小雨", "4℃/8℃", "微风", "7.gif", "a.gif"},
    {"12月10日", "阴转多云", "1℃/7℃", "北风4-5级转3-4级", "2.gif", "1.gif"},
    {"12月11日", "晴", "-2℃/6℃", "微风", "0.gif", "0.gif"},
};

/// The values of a service answer with `days` days (7 leading values, five per day).
inline QStringList serviceValues(int days) {
    QStringList v = {QStringLiteral("湖北"), QStringLiteral("鄂州"), QStringLiteral("1583"),
                     QStringLiteral("2009-12-07 10:00:00"), QStringLiteral("今日天气实况：气温：6℃；风向/风力：北风 2级"),
                     QStringLiteral("紫外线强度：弱。"), QStringLiteral("感冒指数：易发")};
    for (int d = 0; d < days; ++d) {
        const FixtureDay& f = kFixtureDays[d];
        v << QString::fromUtf8(f.date) + QLatin1Char(' ') + QString::fromUtf8(f.weather) << QString::fromUtf8(f.temperature)
          << QString::fromUtf8(f.wind) << QString::fromUtf8(f.icon1) << QString::fromUtf8(f.icon2);
    }
    return v;
}

/// The service's XML around the values, declared UTF-8.
inline QByteArray serviceXml(const QStringList& values, const QByteArray& padding = {}) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                   "<ArrayOfString xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xmlns=\"http://WebXml.com.cn/\">\r\n" +
                   padding;
    for (const QString& s : values)
        x += "  <string>" + s.toUtf8() + "</string>\r\n";
    return x + "</ArrayOfString>";
}

/// A weather page with the markers the fallback reads; `dateCells` = false leaves the date
/// row without its cells.
inline QByteArray weatherPage(bool dateCells = true) {
    QString p = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                               "</head><body><table>\r\n<tr><td>日期</td>");
    const char* dates[] = {"2009-12-07 星期一", "2009-12-08 星期二", "2009-12-09&nbsp;星期三", "2009-12-10 星期四",
                           "2009-12-11 星期五"};
    if (dateCells) {
        for (const char* d : dates)
            p += QStringLiteral("<td>") + QString::fromUtf8(d) + QStringLiteral("</TD>");
    }
    p += QStringLiteral("</tr>\r\n<tr><td>天气</td>");
    const char* icons[][2] = {{"0", "0"}, {"1", "2"}, {"7", "x"}, {"2", "1"}, {"0", nullptr}};
    for (int d = 0; d < 5; ++d) {
        p += QStringLiteral("<td><img src=\"image/b") + QString::fromLatin1(icons[d][0]) + QStringLiteral(".gif\">");
        if (icons[d][1])
            p += QStringLiteral("<img src=\"image/b") + QString::fromLatin1(icons[d][1]) + QStringLiteral(".gif\">");
        p += QStringLiteral("<br /> ") + QString::fromUtf8(kFixtureDays[d].weather) + QStringLiteral("</td>");
    }
    p += QStringLiteral("</tr>\r\n<tr><TD>气温</TD>");
    for (const FixtureDay& d : kFixtureDays)
        p += QStringLiteral("<TD>") + QString::fromUtf8(d.temperature) + QStringLiteral("</TD>");
    p += QStringLiteral("</tr>\r\n<tr><TD>风向</TD>");
    for (const FixtureDay& d : kFixtureDays)
        p += QStringLiteral("<TD>") + QString::fromUtf8(d.wind) + QStringLiteral("</TD>");
    p += QStringLiteral("</tr></table></body></html>");
    return p.toUtf8();
}

} // namespace bramblet::test
