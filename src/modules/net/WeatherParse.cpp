/*
 * Turns the weather service's answer and the weather page into Forecast values. decodeWeatherBody
 * picks UTF-8 or GBK. stringValues cuts the service's values out with the shared cell helper.
 * forecastFromServiceValues then builds each day through serviceDay, which takes icon numbers from
 * iconNumber and the weekday from weekdayOfDateText. forecastFromPage instead walks the page's
 * table rows in a fixed order (dates first, then weather, temperature and wind), and each later
 * row only fills the days the date row created. No state is kept between calls.
 */
#include "modules/net/WeatherParse.h"

#include "calendar/CalendarDate.h"
#include "data/TextCodec.h"

namespace bramblet::net {
namespace {

// One entry for each index 0 to 6 of calendar::weekday's result, starting with 日.
const QString kWeekdayNames[] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                 QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                 QStringLiteral("六")};

/// The digits at the start of `text` as a number; empty when it does not start with one.
std::optional<int> leadingDigits(const QString& text) {
    // At most nine digits are taken, so toInt cannot overflow an int. The ASCII check keeps out
    // other Unicode digits that isDigit accepts. For example, "12a" gives 12 and "a1" gives
    // nothing.
    qsizetype n = 0;
    while (n < text.size() && n < 9 && text.at(n).isDigit() && text.at(n).unicode() < 128)
        ++n;
    if (n == 0)
        return std::nullopt;
    return text.left(n).toInt();
}

// Reads the five values from `first` on: "date weather" split at the first blank, then
// temperature, wind and two icon file names. For example, "12月7日 晴" gives date "12月7日" and weather
// "晴". Without a blank, date, weekday and weather stay empty.
DayForecast serviceDay(const QStringList& v, int first, const CivilDate& today) {
    DayForecast day;
    const QString& dateAndWeather = v.at(first);
    const qsizetype blank = dateAndWeather.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        day.date = dateAndWeather.left(blank);
        day.weekday = weekdayOfDateText(day.date, today);
        day.weather = dateAndWeather.mid(blank + 1);
    }
    day.temperature = v.at(first + 1);
    day.wind = v.at(first + 2);
    day.icon1 = iconNumber(v.at(first + 3));
    day.icon2 = iconNumber(v.at(first + 4));
    return day;
}

/// The text between `open` (searched from `from`) and the next `close`; `from` moves past it.
std::optional<QString> cell(const QString& page, qsizetype& from, const QString& open, const QString& close) {
    const qsizetype start = page.indexOf(open, from);
    if (start < 0)
        return std::nullopt;
    // `close` is searched only after the end of `open`, so adjacent tags give an empty cell rather
    // than a miss.
    const qsizetype end = page.indexOf(close, start + open.size());
    if (end < 0)
        return std::nullopt;
    // On failure `from` is left unchanged. On success it moves past `close`, so repeated calls
    // walk the cells in page order.
    from = end + close.size();
    return page.mid(start + open.size(), end - start - open.size());
}

/// The page's icon text "N." gives N; anything else 0.
int pageIcon(const QString& text) {
    if (!text.endsWith(QLatin1Char('.')))
        return 0;
    bool ok = false;
    const int n = text.chopped(1).toInt(&ok);
    // "7." gives 7, while "40." or "x." give 0. This is 0, not kBlankWeatherIcon as in iconNumber.
    return ok && n >= 0 && n < kWeatherIconCount ? n : 0;
}

} // namespace

QString decodeWeatherBody(const QByteArray& body) {
    // The check ignores case and looks anywhere in the body, so an XML declaration naming utf-8 is
    // enough.
    if (body.toLower().contains("utf-8"))
        return QString::fromUtf8(body);
    const std::string utf8 = gbkToUtf8(std::string_view(body.constData(), static_cast<size_t>(body.size())));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QStringList stringValues(const QString& text, int max) {
    static const QString open = QStringLiteral("<string>");
    static const QString close = QStringLiteral("</string>");
    QStringList values;
    qsizetype from = 0;
    // Stops at `max` values or at the first open tag without a matching close.
    while (values.size() < max) {
        const std::optional<QString> v = cell(text, from, open, close);
        if (!v)
            break;
        values << *v;
    }
    return values;
}

std::optional<Forecast> forecastFromServiceValues(const QStringList& values, const CivilDate& today) {
    if (values.size() < kFewestServiceValues)
        return std::nullopt;
    Forecast f;
    // Index 3 counted from 0, which is the fourth value.
    f.updateTime = values.at(3);
    for (int d = 0; d < kForecastDays; ++d) {
        const int first = 7 + 5 * d; // values 8, 13, 18, 23, 28 counted from 1
        // Day 0 uses indexes 7 to 11 and day 4 uses 27 to 31. With exactly 12 values there is one
        // day, and the loop stops at the first day whose five values are not all present.
        if (values.size() < first + 5)
            break;
        f.days << serviceDay(values, first, today);
    }
    return f;
}

int iconNumber(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return kBlankWeatherIcon;
    const QString number = fileName.left(dot).trimmed();
    const std::optional<int> n = leadingDigits(number);
    // " 12 .gif" is trimmed and gives 12. "00.gif" passes leadingDigits as 0 but is not "0", so it
    // gives the blank icon. "7a.gif" gives 7. "33.gif" reaches kWeatherIconCount and gives blank.
    if (!n || (*n == 0 && number != QStringLiteral("0")) || *n >= kWeatherIconCount)
        return kBlankWeatherIcon;
    return *n;
}

QString weekdayOfDateText(const QString& dateText, const CivilDate& today) {
    const qsizetype yue = dateText.indexOf(QStringLiteral("月"));
    if (yue <= 0 || !dateText.endsWith(QStringLiteral("日")))
        return {};
    bool okMonth = false;
    bool okDay = false;
    const int month = dateText.left(yue).toInt(&okMonth);
    // For "12月7日" (five characters, 月 at index 2) the day is mid(3, 1), which is "7".
    const int day = dateText.mid(yue + 1, dateText.size() - yue - 2).toInt(&okDay);
    if (!okMonth || !okDay)
        return {};
    using calendar::CalendarDate;
    const int todayNumber = calendar::dayNumber(today.year, today.month, today.day);
    int year = today.year;
    if (calendar::isValidDate(CalendarDate{year, month, day})) {
        const int at = calendar::dayNumber(year, month, day);
        // If today is early January and the text is 12月30日, that day in this year lies more than
        // 300 days ahead, so last year's is used. A date not valid in this year, such as 2月29日,
        // keeps the year and fails the next check.
        if (at < todayNumber - 300)
            ++year;
        else if (at > todayNumber + 300)
            --year;
    }
    if (!calendar::isValidDate(CalendarDate{year, month, day}))
        return {};
    return QStringLiteral("星期") + kWeekdayNames[calendar::weekday(calendar::dayNumber(year, month, day))];
}

std::optional<Forecast> forecastFromPage(const QString& raw) {
    QString page = raw;
    page.remove(QStringLiteral("&nbsp;"));
    // All blanks are removed first, so markers like ">日期</td>" match whatever the spacing. Cell
    // texts lose their blanks too.
    page.remove(QLatin1Char(' '));

    const qsizetype dates = page.indexOf(QStringLiteral(">日期</td>"));
    if (dates < 0)
        return std::nullopt;
    Forecast f;
    f.updateTime = QString::fromUtf8(kUpdateTimeNotGiven);
    qsizetype from = dates;
    for (int d = 0; d < kForecastDays; ++d) {
        const qsizetype mark = page.indexOf(QStringLiteral(">2"), from);
        if (mark < 0)
            break;
        const qsizetype end = page.indexOf(QStringLiteral("</TD"), mark);
        if (end < 0)
            break;
        const qsizetype start = mark + 6; // past ">" and the year with its "-"
        const QString text = start <= end ? page.mid(start, end - start) : QString();
        // Only the first date cell can reject the whole page. A later odd cell is taken as it
        // stands.
        if (d == 0 && (text.isEmpty() || text.size() > 15))
            return std::nullopt;
        DayForecast day;
        const qsizetype week = text.indexOf(QStringLiteral("星期"));
        QString date = week < 0 ? text : text.left(week);
        // A cell such as "12-07星期六" gives date "12月07日" and weekday "星期六".
        date.replace(QLatin1Char('-'), QStringLiteral("月"));
        day.date = date + QStringLiteral("日");
        if (week >= 0)
            day.weekday = text.mid(week);
        f.days << day;
        from = end;
    }

    from = page.indexOf(QStringLiteral(">天气</td>"));
    for (int d = 0; from >= 0 && d < f.days.size(); ++d) {
        const std::optional<QString> c = cell(page, from, QStringLiteral("<td>"), QStringLiteral("</td>"));
        if (!c)
            break;
        DayForecast& day = f.days[d];
        qsizetype at = 0;
        const std::optional<QString> first = cell(*c, at, QStringLiteral("image/b"), QStringLiteral("gif"));
        day.icon1 = first ? pageIcon(*first) : 0;
        const std::optional<QString> second = cell(*c, at, QStringLiteral("image/b"), QStringLiteral("gif"));
        // Without a second icon it repeats the first, so showsTwoIcons is false and one centred
        // icon is shown.
        day.icon2 = second ? pageIcon(*second) : day.icon1;
        const qsizetype br = c->indexOf(QStringLiteral("<br/>"));
        if (br >= 0)
            day.weather = c->mid(br + 5);
    }
    // A member pointer per row lets one loop fill temperature and wind. These rows use upper-case
    // TD tags, unlike the weather row.
    const struct {
        const char* marker;
        QString DayForecast::*field;
    } rows[] = {{">气温</TD", &DayForecast::temperature}, {">风向</TD", &DayForecast::wind}};
    for (const auto& row : rows) {
        from = page.indexOf(QString::fromUtf8(row.marker));
        for (int d = 0; from >= 0 && d < f.days.size(); ++d) {
            const std::optional<QString> c = cell(page, from, QStringLiteral("<TD>"), QStringLiteral("</TD"));
            if (!c)
                break;
            f.days[d].*row.field = *c;
        }
    }
    // Rows that are missing leave those fields empty; the days found are still returned.
    return f;
}

} // namespace bramblet::net
