#include "app/PanelDisplays.h"

#include "artwork/Artwork.h"
#include "calendar/Almanac.h"
#include "calendar/CalendarDate.h"
#include "calendar/Festivals.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace bramblet {
namespace {

namespace art = bramblet::artwork;
using calendar::DayRecord;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString weekdayText(const DayRecord& r) {
    return QStringLiteral("星期") + text(calendar::weekdayName(r.weekday));
}

/// "农历己卯[兔]年"
QString lunarYearText(const DayRecord& r) {
    return QStringLiteral("农历") + text(calendar::yearStemBranch(r.yearCounter)) + QStringLiteral("[") +
           text(calendar::zodiacAnimal(r.yearCounter)) + QStringLiteral("]年");
}

/// "闰二月" and the rest of the lunar date: leapMark + month name + "月" (+ size) + " " + day name.
QString lunarDateText(const DayRecord& r, bool withSize) {
    QString out = text(r.leapMark) + text(r.lunarMonthName) + QStringLiteral("月");
    if (withSize)
        out += text(r.monthSize) + QStringLiteral(" ");
    return out + text(r.lunarDayName);
}

QString dateText(int year, int month, int day) {
    return QStringLiteral("%1年%2月%3日").arg(year).arg(month).arg(day);
}

/// 节气标签: today's term with its instant, else the next term of the month (or of the next).
QString termText(const TodayCalendar& today) {
    const DayRecord& r = today.record();
    if (!r.termName.empty())
        return QStringLiteral("今日") + text(r.termName) + QStringLiteral("(") + text(r.termTime) +
               QStringLiteral(")");
    const QStringList parts = text(today.month.nextTermText).split(QLatin1Char(';'));
    if (parts.size() < 2)
        return {};
    const QString& name = parts.at(0);
    const int termDay = parts.at(1).toInt();
    const int day = today.now.day;
    int year = today.now.year;
    int month = today.now.month;
    if (termDay == day + 1)
        return QStringLiteral("明日") + name;
    if (termDay < day) { // the first term of the next month
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return name + QStringLiteral(":") + dateText(year, month, termDay);
}

/// 纪念日标签: the seasonal counts, then every anniversary name of the day.
QString anniversaryText(const TodayCalendar& today) {
    const DayRecord& r = today.record();
    QString out = text(r.winterNinesText);
    if (!r.plumRainText.empty())
        out = text(r.plumRainText);
    if (!r.dogDaysText.empty()) {
        if (r.plumRainText.empty())
            out += text(r.dogDaysText);
        else
            out = text(r.dogDaysText) + QStringLiteral(" ") + text(r.plumRainText);
    }
    for (const std::string& name : today.anniversaryNames) {
        if (!out.isEmpty())
            out += QStringLiteral(" ");
        out += text(name);
    }
    return out;
}

/// The first two characters of a seasonal count on its first day ("一九第1天" gives 一九).
QString firstDayName(const std::string& count) {
    const QString t = text(count);
    return t.endsWith(QStringLiteral("第1天")) ? t.left(2) : QString();
}

// Text rows of the clock faces: the top of each row from the top of the face, and its size.
struct ClockRow {
    int top;
    int pixels;
};
struct ClockLayout {
    ClockRow date, weekday, lunarYear, lunarDate;
    int wideWeekdayTop; ///< where a weekday text of kWideWeekday pixels or more goes
};
constexpr int kWideWeekday = 79;
// Sizes 10 and 9 points of the design at 96 dots per inch.
constexpr ClockLayout kStyle1Rows{{39, 13}, {54, 12}, {104, 12}, {118, 12}, 61};
constexpr ClockLayout kStyle2Rows{{14, 13}, {29, 12}, {151, 12}, {165, 12}, 29};

struct PlacedRow {
    ClockRow row;
    QString line;
};

/// The four text rows of a face where they go: a long weekday text moves down a little.
std::array<PlacedRow, 4> placedRows(int style, const ClockTexts& texts) {
    const ClockLayout& rows = style == 2 ? kStyle2Rows : kStyle1Rows;
    const bool wide =
        QFontMetrics(pixelFont(rows.weekday.pixels)).horizontalAdvance(texts.weekday) >= kWideWeekday;
    return {{{rows.date, texts.date},
             {{wide ? rows.wideWeekdayTop : rows.weekday.top, rows.weekday.pixels}, texts.weekday},
             {rows.lunarYear, texts.lunarYear},
             {rows.lunarDate, texts.lunarDate}}};
}

void drawRow(QPainter& painter, const QRectF& frame, const PlacedRow& placed) {
    painter.setFont(pixelFont(placed.row.pixels));
    const QFontMetrics metrics(painter.font());
    painter.drawText(QRectF(frame.left(), frame.top() + placed.row.top, frame.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, placed.line);
}

// How far the hands keep away from every stroke of the texts, in pixels.
constexpr qreal kTextClearance = 1.5;

} // namespace

// --- Texts --------------------------------------------------------------------------------

TodayCalendar computeToday(const LocalDateTime& now, const calendar::CalendarMarkLists& marks,
                           const DisplaySettings& settings) {
    TodayCalendar today;
    today.now = now;
    calendar::CalendarState state;
    state.year = now.year;
    state.month = now.month;
    state.day = now.day;
    state.sexagenaryMode = settings.sexagenaryMode;
    calendar::FestivalSettings festivals;
    festivals.smallNewYear = settings.smallNewYear;
    festivals.todayDayValue = calendar::dayValue({now.year, now.month, now.day});
    calendar::LunarYear lunarYear; // our own cache: the shared one stays with the calendar window
    calendar::computeMonth(state, marks, festivals, lunarYear, today.month);
    today.index = std::clamp(now.day, 1, std::max(1, today.month.dayCount));
    // Every entry that applies, not only the last of each kind that the day record keeps.
    const DayRecord& r = today.record();
    const calendar::MarkDay day{calendar::dayNumberToDayValue(r.day),
                                now.year,
                                now.month,
                                today.month.displayDay(today.index),
                                r.weekday,
                                r.lunarMonth,
                                r.lunarDay,
                                !r.leapMark.empty(),
                                today.month.displayDay(today.month.dayCount)};
    for (const auto& entry : marks.anniversaries) {
        const calendar::AnniversaryTexts applied = calendar::anniversaryTexts({entry}, day);
        if (!applied.anniversary.empty() || !applied.lunarAnniversary.empty())
            today.anniversaryNames.push_back(entry.name);
    }
    return today;
}

QString todayMarkPicture(const DayRecord& day) {
    switch (calendar::dayMarkOf(day)) {
    case calendar::DayMark::Both:
        return art::kMarkBoth;
    case calendar::DayMark::Note:
        return art::kMarkNote;
    case calendar::DayMark::Schedule:
        return art::kMarkSchedule;
    case calendar::DayMark::None:
        break;
    }
    return {};
}

QString withoutYears(const QString& festival) {
    QString out = festival;
    for (int part = 0; part < 2; ++part) {
        const qsizetype open = out.indexOf(QLatin1Char('('));
        const qsizetype close = open < 0 ? -1 : out.indexOf(QLatin1Char(')'), open);
        if (close < 0)
            break;
        out.remove(open, close - open + 1);
    }
    return out;
}

LabelStackTexts labelStackTexts(const TodayCalendar& today) {
    const DayRecord& r = today.record();
    LabelStackTexts t;
    t.yearMonth = QStringLiteral("公元%1年%2月").arg(today.now.year).arg(today.now.month);
    t.day = QString::number(today.now.day);
    t.weekday = weekdayText(r);
    const QString festival = withoutYears(text(r.solarFestivalFull));
    if (!festival.isEmpty())
        t.weekday += QStringLiteral(" ") + festival;
    t.lunarYear = lunarYearText(r);
    t.lunarDate = lunarDateText(r, true);
    if (!r.lunarFestival.empty())
        t.lunarDate += QStringLiteral(" ") + text(r.lunarFestival);
    t.term = termText(today);
    t.anniversary = anniversaryText(today);
    if (r.weekday == 0)
        t.weekendColour = QColor(255, 0, 0);
    else if (r.weekday == 6)
        t.weekendColour = QColor(0, 128, 0);
    return t;
}

ClockTexts clockTexts(const TodayCalendar& today, int style) {
    const DayRecord& r = today.record();
    // Later rules win.
    QString extra;
    for (const QString& candidate : {firstDayName(r.winterNinesText), firstDayName(r.dogDaysText)}) {
        if (!candidate.isEmpty())
            extra = candidate;
    }
    for (const std::string* candidate : {&r.plumRainText, &r.termName, &r.solarFestival, &r.lunarFestival,
                                         &r.anniversary, &r.lunarAnniversary}) {
        if (!candidate->empty())
            extra = text(*candidate);
    }
    ClockTexts t;
    t.date = dateText(today.now.year, today.now.month, today.now.day);
    t.weekday = weekdayText(r);
    if (!extra.isEmpty())
        t.weekday += QStringLiteral(" ") + extra;
    t.lunarYear = lunarYearText(r);
    t.lunarDate = lunarDateText(r, style == 2);
    return t;
}

HandAngles handAngles(int hour, int minute, int second) {
    HandAngles a;
    a.hour = static_cast<int>(std::lround((hour + minute / 60.0 + second / 3600.0) * 30.0));
    a.minute = static_cast<int>(std::lround((minute + second / 60.0) * 6.0));
    a.second = second * 6;
    return a;
}

QFont pixelFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString clockText(const LocalDateTime& now) {
    return QStringLiteral("%1:%2:%3")
        .arg(now.hour, 2, 10, QLatin1Char('0'))
        .arg(now.minute, 2, 10, QLatin1Char('0'))
        .arg(now.second, 2, 10, QLatin1Char('0'));
}

QPainterPath clockTextOutline(const QRectF& frame, int style, const ClockTexts& texts) {
    QPainterPath outline;
    for (const PlacedRow& placed : placedRows(style, texts)) {
        const QFont font = pixelFont(placed.row.pixels);
        const QFontMetricsF metrics(font);
        const qreal left = frame.left() + (frame.width() - metrics.horizontalAdvance(placed.line)) / 2;
        outline.addText(left, frame.top() + placed.row.top + metrics.ascent(), font, placed.line);
    }
    return outline;
}

namespace {

/// The texts' outlines widened by the clearance, opaque on transparent, at `scale` device pixels
/// per pixel. Outlining text is the dear part of a clock tick and the texts change once a day, so
/// the last one is kept (painting happens on the GUI thread only).
const QImage& textCutout(const QSizeF& size, qreal scale, int style, const ClockTexts& texts) {
    struct Kept {
        QSizeF size;
        qreal scale = 0;
        int style = -1;
        ClockTexts texts;
        QImage image;
    };
    static Kept kept;
    if (kept.size == size && kept.scale == scale && kept.style == style && kept.texts == texts)
        return kept.image;
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2 * kTextClearance, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(clockTextOutline(QRectF(QPointF(0, 0), size), style, texts));
    painter.end();
    kept = {size, scale, style, texts, image};
    return kept.image;
}

} // namespace

void paintClock(QPainter& painter, const QRectF& frame, int style, const ClockTexts& texts,
                const HandAngles& hands) {
    const art::ClockFace face = art::clockFace(style);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    QSvgRenderer(face.face).render(&painter, frame);

    // The hands pass through the texts on the dial, so they are drawn on a layer of their own and
    // cut back around every character: at any hour the texts stay whole and the hands go under.
    const QTransform& world = painter.worldTransform();
    const qreal scale = (painter.device() ? painter.device()->devicePixelRatioF() : 1.0) *
                        std::max(std::hypot(world.m11(), world.m12()), 1.0);
    QImage handLayer((frame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    handLayer.setDevicePixelRatio(scale);
    handLayer.fill(Qt::transparent);
    {
        const QRectF local(QPointF(0, 0), frame.size());
        QPainter layer(&handLayer);
        layer.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        art::paintRotated(layer, face.hour, local, hands.hour);
        art::paintRotated(layer, face.minute, local, hands.minute);
        art::paintRotated(layer, face.second, local, hands.second);
        layer.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        layer.drawImage(QPointF(0, 0), textCutout(frame.size(), scale, style, texts));
    }
    painter.drawImage(frame.topLeft(), handLayer);

    painter.setPen(face.textColour);
    for (const PlacedRow& placed : placedRows(style, texts))
        drawRow(painter, frame, placed);
    QSvgRenderer(face.dot).render(&painter, frame);
    painter.restore();
}

// --- Widgets ------------------------------------------------------------------------------

/// 动画框1: the clock face with its text rows and hands.
class ClockFaceWidget : public QWidget {
public:
    explicit ClockFaceWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("动画框1"));
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setFace(int style, const ClockTexts& texts) {
        m_style = style;
        m_texts = texts;
        setFixedSize(art::clockFace(style).size);
        update();
    }
    void setHands(const HandAngles& hands) {
        if (hands == m_hands)
            return;
        m_hands = hands;
        update();
    }
    const ClockTexts& texts() const { return m_texts; }
    const HandAngles& hands() const { return m_hands; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintClock(painter, QRectF(rect()), m_style, m_texts, m_hands);
    }

private:
    int m_style = 1;
    ClockTexts m_texts;
    HandAngles m_hands;
};

namespace {

QLabel* stackLabel(QVBoxLayout* layout, const char* name, const QFont& font, bool wrap = false) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    layout->addWidget(label);
    return label;
}

// Colours of the labels on a weekday.
const QColor kInk(61, 68, 81);
const QColor kDayNumber(31, 74, 133);
const QColor kLunar(110, 69, 32);
const QColor kTerm(0, 96, 192);
const QColor kAnniversary(133, 73, 168);

void setColour(QLabel* label, const QColor& colour) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

} // namespace

PanelDisplays::PanelDisplays(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_labelHost = new QWidget(this);
    m_labelHost->setObjectName(QStringLiteral("图片框1"));
    m_labelHost->setAttribute(Qt::WA_StyledBackground);
    m_labelHost->setStyleSheet(
        QStringLiteral("#图片框1 { background: #ffffff; border: 1px solid #c5cbd4; border-radius: 6px; }"));
    auto* stack = new QVBoxLayout(m_labelHost);
    stack->setContentsMargins(6, 8, 6, 10);
    stack->setSpacing(3);
    m_yearMonth = stackLabel(stack, "标签11", pixelFont(14, true));
    m_day = stackLabel(stack, "标签12", pixelFont(52, true));
    m_weekday = stackLabel(stack, "星期标签", pixelFont(13), true);
    m_lunarYear = stackLabel(stack, "农历年标签", pixelFont(13));
    m_lunarDate = stackLabel(stack, "农历月日标签", pixelFont(13), true);
    m_term = stackLabel(stack, "节气标签", pixelFont(13), true);
    m_anniversary = stackLabel(stack, "纪念日标签", pixelFont(13), true);
    m_time = stackLabel(stack, "时间标签", pixelFont(18, true));
    m_day->setMinimumHeight(58);
    m_clockHost = new ClockFaceWidget(this);
    m_clockHost->hide();
}

void PanelDisplays::drawPanelStyle(int style, const TodayCalendar& today) {
    m_style = style;
    m_drawnFor = today.now;
    if (style == 0) {
        const LabelStackTexts t = labelStackTexts(today);
        m_yearMonth->setText(t.yearMonth);
        m_day->setText(t.day);
        m_weekday->setText(t.weekday);
        m_lunarYear->setText(t.lunarYear);
        m_lunarDate->setText(t.lunarDate);
        m_term->setText(t.term);
        m_anniversary->setText(t.anniversary);
        m_anniversary->setVisible(!t.anniversary.isEmpty());
        m_time->setText(clockText(today.now));
        const std::pair<QLabel*, QColor> colours[] = {
            {m_yearMonth, kInk},           {m_day, kDayNumber},   {m_weekday, kInk},
            {m_lunarYear, kLunar},         {m_lunarDate, kLunar}, {m_term, kTerm},
            {m_anniversary, kAnniversary}, {m_time, kInk}};
        for (const auto& [label, colour] : colours)
            setColour(label, t.weekendColour.value_or(colour));
        m_clockHost->hide();
        m_labelHost->show();
    } else {
        m_clockHost->setFace(style, clockTexts(today, style));
        m_clockHost->setHands(handAngles(today.now.hour, today.now.minute, today.now.second));
        m_labelHost->hide();
        m_clockHost->show();
    }
    centreHosts();
}

void PanelDisplays::tickPanelClock(const LocalDateTime& now) {
    if (m_style == 0)
        m_time->setText(clockText(now));
    else
        m_clockHost->setHands(handAngles(now.hour, now.minute, now.second));
}

QWidget* PanelDisplays::clockHost() const {
    return m_clockHost;
}

void PanelDisplays::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centreHosts();
}

void PanelDisplays::centreHosts() {
    const int labelWidth = std::min(width() - 10, 186);
    m_labelHost->setFixedWidth(std::max(labelWidth, 100));
    m_labelHost->setFixedHeight(m_labelHost->layout()->heightForWidth(m_labelHost->width()) > 0
                                    ? m_labelHost->layout()->heightForWidth(m_labelHost->width())
                                    : m_labelHost->sizeHint().height());
    for (QWidget* host : {m_labelHost, static_cast<QWidget*>(m_clockHost)}) {
        host->move((width() - host->width()) / 2, std::max(0, (height() - host->height()) / 2));
    }
}

} // namespace bramblet
