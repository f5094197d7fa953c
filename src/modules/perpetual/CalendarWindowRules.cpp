/*
 * Turns calendar-engine day records into what the perpetual calendar window shows, without
 * touching any widget. It handles the year, month and day boxes, including the ten missing days of
 * October 1582, with wrap-around at the ends of the year range. It also hit-tests the month grid,
 * picks each cell's text, mark and moon, and builds both pages of the day detail as lines of
 * coloured runs. Every function is a pure function of its arguments, with nothing shared between
 * calls. Text widths are measured in GBK bytes by gbkWidth, and all wrapping goes through wrap and
 * wrapParagraph.
 */
#include "modules/perpetual/CalendarWindowRules.h"

#include "calendar/Almanac.h"
#include "calendar/CalendarDate.h"
#include "calendar/Festivals.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace bramblet::calendarwindow {

namespace cal = bramblet::calendar;

namespace {

// Passes the explicit length, so a string_view that is not NUL-terminated converts correctly.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// True only when the text is strictly longer than the suffix, so a bare "第1天" without a period
// name before it does not count; "三九第1天" does, "三九第2天" does not.
bool endsWithFirstDay(const std::string& countText) {
    static const std::string firstDay = "第1天";
    return countText.size() > firstDay.size() &&
           countText.compare(countText.size() - firstDay.size(), firstDay.size(), firstDay) == 0;
}

/// The first two characters of a count such as 三九第1天 or 初伏第1天.
QString countName(const std::string& countText) {
    // Takes the first two QChars of the converted text.
    return qs(countText).left(2);
}

/// One character (a surrogate pair counts as one) at `pos`, and its length in QChars.
int charLength(const QString& text, qsizetype pos) {
    // A high surrogate with no unit after it (at the end of the text) counts as a single QChar.
    return text.at(pos).isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
}

int charWidth(const QString& text, qsizetype pos) {
    // Measured at the first unit only; since callers advance by charLength, a surrogate pair
    // counts 2 in total.
    return text.at(pos).unicode() < 0x80 ? 1 : 2;
}

/// Splits one paragraph (no line breaks) into lines of at most `bytes`; with a separator the
/// break goes after the last separator that fits, when there is one.
void wrapParagraph(const QString& paragraph, int bytes, std::optional<QChar> separator, QStringList& out) {
    // Each outer pass emits one line starting at `start`; the inner loop adds characters while the
    // width stays within `bytes`.
    qsizetype start = 0;
    while (start < paragraph.size()) {
        int width = 0;
        qsizetype pos = start;
        qsizetype lastBreak = -1;
        while (pos < paragraph.size()) {
            const int w = charWidth(paragraph, pos);
            // `pos > start` lets a line take at least one character even if it alone is wider than
            // `bytes`, so the outer loop always advances.
            if (width + w > bytes && pos > start)
                break;
            width += w;
            if (separator && paragraph.at(pos) == *separator)
                lastBreak = pos + 1;
            pos += charLength(paragraph, pos);
        }
        // Only when text remains does the line go back to just after the last separator. Example
        // with bytes 4 and "ab.cdef": widths reach 4 at "c", "d" would make 5, lastBreak is 3,
        // giving "ab." then "cdef".
        if (pos < paragraph.size() && lastBreak > start)
            pos = lastBreak;
        out << paragraph.mid(start, pos - start);
        start = pos;
    }
}

QStringList wrap(const QString& text, int bytes, std::optional<QChar> separator) {
    // "\r\n" becomes "\n"; a lone "\r" stays in the text as a width-1 character.
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        // Empty paragraphs give empty lines, so blank lines and a leading "\n" survive; an empty
        // text yields one empty line.
        if (paragraph.isEmpty())
            out << QString();
        else
            wrapParagraph(paragraph, bytes, separator, out);
    }
    return out;
}

// Lines are centred unless an alignment is given.
DetailLine line(std::vector<TextRun> runs, LineAlign align = LineAlign::Centre) {
    DetailLine l;
    l.runs = std::move(runs);
    l.align = align;
    return l;
}

// Strips only leading ASCII spaces and keeps trailing ones, unlike QString::trimmed.
QString trimmedLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

/// 宜 or 忌 and its activities, wrapped at 34 bytes; the first line carries the coloured label.
std::vector<DetailLine> activityLines(const QString& label, const QColor& labelColour,
                                      std::string_view activities, LineAlign align) {
    static constexpr int kActivityWidthBytes = 34;
    // The label is wrapped together with the activities so the first line's width includes it.
    const QString text = label + qs(activities);
    std::vector<DetailLine> lines;
    const QStringList wrapped = wrapAtSeparators(text, kActivityWidthBytes, QLatin1Char('.'));
    for (qsizetype k = 0; k < wrapped.size(); ++k) {
        if (k == 0)
            lines.push_back(line({{label, labelColour}, {wrapped.at(0).mid(label.size()), kBlack}}, align));
        else
            lines.push_back(line({{wrapped.at(k), kBlack}}, align));
    }
    return lines;
}

/// Before 22 February 104 BC the almanac gives way to the Qin-era date.
constexpr int kAlmanacFirstJulianDay = 1683490;

} // namespace

// ---- Year, month and day boxes -------------------------------------------------------------

YearBoxOutcome yearBoxChanged(int typed, int lastShown) {
    YearBoxOutcome out;
    out.shown = typed;
    // No year 0: the direction comes from the previous value, e.g. 1 → 0 gives -1, and -1 → 0
    // gives 1.
    if (typed == 0) {
        out.shown = typed < lastShown ? -1 : 1;
        out.rewritten = true;
    } else if (typed > cal::kLastShownYear) {
        out.shown = cal::kLastShownYear;
        out.rewritten = true;
    } else if (typed < cal::kFirstShownYear) {
        out.shown = cal::kFirstShownYear;
        out.rewritten = true;
    }
    // Converted only after clamping, so `year` always matches what the box shows.
    out.year = cal::astronomicalYear(out.shown);
    return out;
}

int previousYear(int year) {
    // `<=` and `>=` also send out-of-range years to the opposite end.
    return year <= cal::kFirstYear ? cal::kLastYear : year - 1;
}

int nextYear(int year) {
    return year >= cal::kLastYear ? cal::kFirstYear : year + 1;
}

YearMonth previousMonth(YearMonth ym) {
    // Any month up to 1 (0 or negative included) goes to December of the previous year.
    if (ym.month <= 1)
        return {previousYear(ym.year), 12};
    return {ym.year, ym.month - 1};
}

YearMonth nextMonth(YearMonth ym) {
    if (ym.month >= 12)
        return {nextYear(ym.year), 1};
    return {ym.year, ym.month + 1};
}

int monthBoxMonth(int typed) {
    return typed >= 1 && typed <= 12 ? typed : 1;
}

bool isOctober1582(int year, int month) {
    return year == 1582 && month == 10;
}

int dayBoxMaximum(int year, int month) {
    // October 1582 runs to 31 here whatever monthLength reports, because its shown days reach 31.
    return isOctober1582(year, month) ? 31 : cal::monthLength(year, month);
}

int dayBoxDay(int typed, int year, int month) {
    int day = typed;
    // Typed 7 in October 1582 becomes 17; other months are only clamped.
    if (isOctober1582(year, month) && day >= 5 && day <= 14)
        day += 10;
    return std::clamp(day, 1, dayBoxMaximum(year, month));
}

int steppedDay(int day, int steps, int year, int month) {
    // The first clamp keeps the raw target in the month, then a target in the gap is pushed past
    // it in the direction of travel: 4 +1 → 5 → 15, 15 −1 → 14 → 4, 1 +10 → 11 → 21.
    int target = std::clamp(day + steps, 1, dayBoxMaximum(year, month));
    if (isOctober1582(year, month) && target >= 5 && target <= 14)
        target = steps > 0 ? target + 10 : target - 10;
    return std::clamp(target, 1, dayBoxMaximum(year, month));
}

int dayInMonth(int day, int year, int month) {
    // A carried day that falls in the gap becomes 1; elsewhere 31 carried into a 30-day month
    // becomes 30.
    if (isOctober1582(year, month) && day >= 5 && day <= 14)
        return 1;
    return std::clamp(day, 1, dayBoxMaximum(year, month));
}

int recordIndexOfDay(int day, int year, int month) {
    const int inMonth = dayInMonth(day, year, month);
    // Shown days 15..31 of October 1582 map to records 5..21, and days 1..4 keep their index.
    return isOctober1582(year, month) && inMonth >= 15 ? inMonth - 10 : inMonth;
}

// ---- Month grid ----------------------------------------------------------------------------

std::optional<int> dayAtGridPoint(double x, double y, double width, double height, int firstWeekday, int year,
                                  int month) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return std::nullopt;
    // Cell size is the widget size divided by 7 columns and 6 rows.
    const int column = static_cast<int>(std::floor(x / (width / kGridColumns)));
    const int row = static_cast<int>(std::floor(y / (height / kGridRows)));
    // Inverse of cellOfRecord. With firstWeekday 3, cell (0,0) gives −2 (empty) and column 3 of
    // row 0 gives 1.
    const int d = column + kGridColumns * row + 1 - firstWeekday;
    // The cells of October 1582 hold records 1..21: records 1..4 are days 1..4 and records 5..21
    // are days 15..31. Any other cell is empty.
    if (isOctober1582(year, month)) {
        if (d > 4 && d <= 21)
            return d + 10;
        if (d >= 1 && d <= 4)
            return d;
        return std::nullopt;
    }
    if (d >= 1 && d <= cal::monthLength(year, month))
        return d;
    return std::nullopt;
}

std::optional<int> dayAfterArrowKey(ArrowKey key, int day, int year, int month) {
    if (isOctober1582(year, month))
        return std::nullopt;
    // Left, Right, Up, Down: a day back, a day on, a week back, a week on.
    static constexpr int kSteps[] = {-1, 1, -7, 7};
    // Indexed by the enum order Left, Right, Up, Down. Down from the 28th of a 30-day month gives
    // 35, which is rejected.
    const int target = day + kSteps[static_cast<int>(key)];
    if (target < 1 || target > cal::monthLength(year, month))
        return std::nullopt;
    return target;
}

QColor weekdayColour(int weekday) {
    // Weekday 0 is Sunday and 6 is Saturday.
    if (weekday == 0)
        return kRed;
    if (weekday == 6)
        return kGreen;
    return kBlack;
}

CellText cellText(const cal::DayRecord& r) {
    // Starts from the lunar day name in the weekday colour. Each later setIf that matches
    // overwrites text and colour, so the last match wins: a first lunar day that is also a solar
    // festival shows the festival.
    CellText cell{qs(r.lunarDayName), weekdayColour(r.weekday)};
    const auto setIf = [&cell](bool condition, const QString& text, const QColor& colour) {
        if (condition) {
            cell.text = text;
            cell.colour = colour;
        }
    };
    setIf(r.lunarDay == 1, qs(r.leapMark + r.lunarMonthName + "月" + r.monthSize), kTermBlue);
    setIf(endsWithFirstDay(r.winterNinesText), countName(r.winterNinesText), kTermBlue);
    setIf(endsWithFirstDay(r.dogDaysText), countName(r.dogDaysText), kTermBlue);
    // The plum-rain text is trimmed to fit the cell.
    setIf(!r.plumRainText.empty(), qs(r.plumRainText).trimmed(), kTermBlue);
    setIf(!r.termOfDay.empty(), qs(r.termOfDay), kTermBlue);
    setIf(!r.solarFestival.empty(), qs(r.solarFestival), kFestivalBlue);
    setIf(!r.lunarFestival.empty(), qs(r.lunarFestival), kFestivalBlue);
    setIf(!r.anniversary.empty(), qs(r.anniversary), kFestivalBlue);
    setIf(!r.lunarAnniversary.empty(), qs(r.lunarAnniversary), kFestivalBlue);
    // Long texts (a whole lunar month name, a user's anniversary) leave no room for the mark.
    cell.termMark = !r.termName.empty() && gbkWidth(cell.text) < 9;
    return cell;
}

DayMark dayMark(const cal::DayRecord& record, bool marksShown) {
    // With marks hidden the result is None, whatever the record holds.
    if (!marksShown)
        return DayMark::None;
    const bool schedule = !record.scheduleText.empty();
    const bool note = !record.noteMark.empty();
    if (schedule && note)
        return DayMark::Both;
    if (schedule)
        return DayMark::Schedule;
    return note ? DayMark::Note : DayMark::None;
}

std::optional<artwork::MoonPhase> moonPhaseOf(const cal::DayRecord& record) {
    // Only the exact four phase names map to a phase; an empty or any other name gives nothing.
    if (record.phaseName == "朔")
        return artwork::MoonPhase::New;
    if (record.phaseName == "上弦")
        return artwork::MoonPhase::FirstQuarter;
    if (record.phaseName == "望")
        return artwork::MoonPhase::Full;
    if (record.phaseName == "下弦")
        return artwork::MoonPhase::LastQuarter;
    return std::nullopt;
}

// ---- Day detail ----------------------------------------------------------------------------

int gbkWidth(const QString& text) {
    int width = 0;
    // Steps by charLength so a surrogate pair adds 2 once. "宜 ab" measures 2+1+1+1 = 5.
    for (qsizetype pos = 0; pos < text.size(); pos += charLength(text, pos))
        width += charWidth(text, pos);
    return width;
}

QStringList wrapToWidth(const QString& text, int bytes) {
    return wrap(text, bytes, std::nullopt);
}

QStringList wrapAtSeparators(const QString& text, int bytes, QChar separator) {
    return wrap(text, bytes, separator);
}

QString DetailLine::plainText() const {
    // Concatenates the runs' texts, dropping their colours.
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

QStringList anniversaryLines(const cal::MonthCalendar& month, int i,
                             const std::vector<cal::AnniversaryMark>& anniversaries) {
    const cal::DayRecord& r = month.record(i);
    // Describes record i for the anniversary rules: day value, year, month, shown day, weekday,
    // lunar month and day, leap flag, and the shown day of the month's last record.
    const cal::MarkDay day{cal::dayNumberToDayValue(r.day),
                           month.year,
                           month.month,
                           month.displayDay(i),
                           r.weekday,
                           r.lunarMonth,
                           r.lunarDay,
                           !r.leapMark.empty(),
                           month.displayDay(month.dayCount)};
    // The engine keeps the last entry of each kind on the day; the detail lists them all, so
    // each entry is put to the engine's rule on its own.
    QStringList gregorian;
    QStringList lunar;
    for (const cal::AnniversaryMark& a : anniversaries) {
        // A mark matching both calendars appears in both lists.
        const cal::AnniversaryTexts applied = cal::anniversaryTexts({a}, day);
        const QString entry = qs(a.name) + QLatin1Char('(') + qs(a.startYear) + QStringLiteral("年)");
        if (!applied.anniversary.empty())
            gregorian << entry;
        if (!applied.lunarAnniversary.empty())
            lunar << entry;
    }
    return gregorian + lunar;
}

std::vector<DetailLine> calendarPageLines(const cal::MonthCalendar& month, int i,
                                          const std::vector<cal::AnniversaryMark>& anniversaries) {
    const cal::DayRecord& r = month.record(i);
    std::vector<DetailLine> lines;

    DetailLine title =
        line({{qs(cal::yearLabel(month.year)) + QString::number(month.month) + QStringLiteral("月")}});
    // Only the title and the day number change size; other lines keep 9 pt, not bold.
    title.pointSize = 12;
    title.bold = true;
    lines.push_back(title);

    // The shown day, so record 5 of October 1582 prints 15.
    DetailLine dayNumber = line({{QString::number(month.displayDay(i))}});
    dayNumber.pointSize = 26;
    lines.push_back(dayNumber);

    lines.push_back(
        line({{QStringLiteral("星期") + qs(cal::weekdayName(r.weekday)) + QStringLiteral(" （第") +
               qs(r.weekOfYear) + QStringLiteral("周） ") + qs(cal::zodiacSign(month, i))}}));
    const QString yearName = qs(cal::yearStemBranch(r.yearCounter));
    lines.push_back(line({{QStringLiteral("农历 ") + yearName + QLatin1Char('[') +
                           qs(cal::zodiacAnimal(r.yearCounter)) + QStringLiteral("]年 ") +
                           qs(r.leapMark + r.lunarMonthName + "月" + r.monthSize + " " + r.lunarDayName)}}));
    lines.push_back(
        line({{yearName + QStringLiteral("年 ") + qs(cal::monthStemBranch(r.monthCounter)) +
               QStringLiteral("月 ") + qs(cal::dayStemBranch(r.dayCycle)) + QStringLiteral("日")}}));
    lines.push_back(line({{qs("回历 " + r.hijriYear + "年" + r.hijriMonth + "月" + r.hijriDay + "日")}}));

    // The term of the day (with its instant when one falls on the day) and the moon phase.
    QString term = r.termName.empty() ? qs(r.termOfDay) : qs(r.termName + " " + r.termTime);
    if (!r.phaseName.empty())
        term += qs(" " + r.phaseName + " " + r.phaseTime);
    // Removes the leading space left when only a moon phase is present.
    term = trimmedLeft(term);
    if (!term.isEmpty())
        lines.push_back(line({{term, kTermBlue}}));

    // The lunar festival heads the seasonal counts; without one the counts are red.
    QString seasons;
    // Each count carries a leading space, which separates it from the festival run when appended.
    for (const std::string* text : {&r.plumRainText, &r.dogDaysText, &r.winterNinesText}) {
        if (!text->empty())
            seasons += QLatin1Char(' ') + qs(*text);
    }
    if (!r.lunarFestival.empty()) {
        DetailLine festival = line({{qs(r.lunarFestival), kRed}});
        if (!seasons.isEmpty())
            festival.runs.push_back({seasons, kTermBlue});
        lines.push_back(festival);
    } else if (!seasons.isEmpty()) {
        // Without a festival the leading space is removed and the counts take the red colour.
        lines.push_back(line({{trimmedLeft(seasons), kRed}}));
    }

    if (!r.solarFestivalFull.empty())
        lines.push_back(line({{qs(r.solarFestivalFull), kRed}}));
    for (const QString& anniversary : anniversaryLines(month, i, anniversaries))
        lines.push_back(line({{anniversary, kRed}}));

    // `r.day` counts from J2000, so adding kJ2000JulianDay gives the Julian day compared with the
    // almanac start.
    if (r.day + cal::kJ2000JulianDay < kAlmanacFirstJulianDay) {
        const QString qin = qs(cal::qinCalendarText(r));
        // An empty Qin text adds no line.
        if (!qin.isEmpty())
            lines.push_back(line({{qin, kDarkRed}}, LineAlign::Left));
    } else {
        lines.push_back(
            line({{QStringLiteral("岁煞") + qs(cal::yearKillerDirection(r.dayCycle)) +
                   QStringLiteral(" 生肖冲") + qs(cal::clash(r.dayCycle)) + QStringLiteral("  日建 ") +
                   qs(cal::dayOfficer(r.day, r.solarMonthCounter))}}));
        lines.push_back(line({{QStringLiteral("五行 ") + qs(cal::fiveElementSound(r.dayCycle)) +
                               QStringLiteral("  星宿 ") + qs(cal::lunarMansion(r.day))}}));
        static constexpr int kCentredPairBytes = 27;
        const cal::AlmanacLine activities = cal::almanacLine(r);
        const QString suited = QStringLiteral("宜 ");
        const QString unsuited = QStringLiteral("忌 ");
        // Both labelled texts must fit in 27 bytes for Block alignment. Otherwise both are
        // left-aligned, though wrapping is still at 34 bytes.
        const bool pairFits = gbkWidth(suited + qs(activities.suited)) <= kCentredPairBytes &&
                              gbkWidth(unsuited + qs(activities.unsuited)) <= kCentredPairBytes;
        const LineAlign align = pairFits ? LineAlign::Block : LineAlign::Left;
        for (DetailLine& l : activityLines(suited, kGreen, activities.suited, align))
            lines.push_back(std::move(l));
        for (DetailLine& l : activityLines(unsuited, kDarkRed, activities.unsuited, align))
            lines.push_back(std::move(l));
    }

    // At 1000 bytes this splits practically only at line breaks; empty lines are dropped.
    for (const QString& era : wrapToWidth(qs(cal::eraText(month, i)), 1000)) {
        if (!era.isEmpty())
            lines.push_back(line({{era, kTermBlue}}, LineAlign::Left));
    }
    return lines;
}

QStringList doubleHourEntries(const std::string& doubleHours) {
    // SkipEmptyParts drops the pieces made by repeated spaces.
    return qs(doubleHours).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList doubleHourLines(const QStringList& entries, bool withHours) {
    QStringList lines;
    // Twelve entries give four lines of three with hours, or two of six in the short form; fewer
    // entries leave a shorter last line.
    const int perLine = withHours ? 3 : 6;
    for (qsizetype k = 0; k < entries.size(); k += perLine) {
        QStringList parts;
        for (qsizetype e = k; e < std::min<qsizetype>(k + perLine, entries.size()); ++e)
            parts << (withHours ? entries.at(e) : entries.at(e).mid(5, 2));
        lines << parts.join(withHours ? QStringLiteral(" ") : QStringLiteral("  "));
    }
    return lines;
}

QStringList notesPageLines(const std::string& scheduleText, const std::optional<std::string>& note) {
    // Each heading stands on a line of its own, above the texts it introduces.
    QString text;
    // Each heading starts with "\n", so the page opens with an empty line and headings sit alone.
    // A present but empty note still adds its heading.
    if (!scheduleText.empty())
        text += QStringLiteral("\n============【本日安排】============\n") + qs(scheduleText);
    if (note)
        text += QStringLiteral("\n============【本日记事】============\n") + qs(*note);
    QStringList lines = wrapToWidth(text, kNotesPageWidthBytes);
    // Drops trailing empty lines, e.g. from a note ending in a newline; with neither schedule nor
    // note the result is empty.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() > kNotesPageMaxLines) {
        lines = lines.mid(0, kNotesPageMaxLines);
        lines << QStringLiteral(" ----------更多内容请右击----------");
    }
    return lines;
}

} // namespace bramblet::calendarwindow
