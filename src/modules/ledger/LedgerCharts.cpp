/*
 * Draws a node's statistics as two stacked charts and can read back what they show. One is a pie
 * of item sums of one kind; the other is a bar chart of income beside expense for each date line.
 * draw first clears both charts of series, axes and titles, then builds the pie from
 * statistics.items and the bars from statistics.dates; nothing is read from the data file. Amounts
 * arrive in cents and are drawn in yuan, divided by 100. The read-back methods find the drawn
 * series and axes on the charts again, so they give empty lists after clear or before the first
 * draw.
 */
#include "modules/ledger/LedgerCharts.h"
#include "ui/QtText.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <QVBoxLayout>

#include <algorithm>

namespace bramblet::ledger {
namespace {

// Colours that read apart on screen and in grey: income green, expense red-orange, the pie's
// slices from a fixed round of hues.
const QColor kIncomeColour(0x3c, 0x9a, 0x5f);
const QColor kExpenseColour(0xd9, 0x5b, 0x3b);
const QColor kSliceColours[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0xe1, 0x57, 0x59),
                                QColor(0x76, 0xb7, 0xb2), QColor(0x59, 0xa1, 0x4f), QColor(0xed, 0xc9, 0x48),
                                QColor(0xb0, 0x7a, 0xa1), QColor(0xff, 0x9d, 0xa7), QColor(0x9c, 0x75, 0x5f),
                                QColor(0xba, 0xb0, 0xac)};
// More slices than this are gathered into one "其他" slice, so the pie stays readable.
constexpr std::size_t kMaxSlices = 8;

// Builds a chart with no animation, square corners and a larger bold title, and wraps it in a view
// parented to `parent`. The view comes back through `view` for the caller's layout; the chart is
// the return value and is what gets drawn into.
QChart* makeChart(QWidget* parent, const QString& name, QChartView*& view) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont title = chart->titleFont();
    title.setPointSizeF(title.pointSizeF() + 1);
    title.setBold(true);
    chart->setTitleFont(title);
    view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 180);
    return chart;
}

/// The caption of a date line as short as the bars need: "2008年", "3月", "5日".
QString barCaption(const NodeStatistics& statistics, const SummaryLine& line) {
    const QString caption = qs(line.caption);
    // For a year node the caption is cut after its first 年 ("2008年3月" gives "3月"); for a month or
    // day node it is cut after its first 月 ("2008年3月5日" gives "5日"). The root's year captions stay
    // whole. Where the sign is missing, indexOf gives -1 and mid(0) keeps the whole caption.
    switch (statistics.node.level) {
    case LedgerNode::Level::Root:
        return caption;
    case LedgerNode::Level::Year:
        return caption.mid(caption.indexOf(QStringLiteral("年")) + 1);
    case LedgerNode::Level::Month:
    case LedgerNode::Level::Day:
        break;
    }
    return caption.mid(caption.indexOf(QStringLiteral("月")) + 1);
}

} // namespace

LedgerCharts::LedgerCharts(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("收支图"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QChartView* pieView = nullptr;
    QChartView* barView = nullptr;
    // The pie is laid out above the bars, each with stretch 1, so the two share the height evenly.
    m_pie = makeChart(this, QStringLiteral("项目饼图"), pieView);
    m_bars = makeChart(this, QStringLiteral("日期柱状图"), barView);
    m_pie->legend()->setAlignment(Qt::AlignRight);
    m_bars->legend()->setAlignment(Qt::AlignTop);
    layout->addWidget(pieView, 1);
    layout->addWidget(barView, 1);
}

void LedgerCharts::clear() {
    for (QChart* chart : {m_pie, m_bars}) {
        // Series and axes are removed so the next draw starts from empty charts instead of
        // stacking a second series and axis pair on the old ones.
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        chart->setTitle(QString());
    }
}

void LedgerCharts::draw(const NodeStatistics& statistics, bool incomePie) {
    // clear runs first because showPie returns early without adding a series when it has nothing
    // to draw, and the old pie must not stay visible then.
    clear();
    showPie(statistics, incomePie);
    showBars(statistics);
}

void LedgerCharts::showPie(const NodeStatistics& statistics, bool income) {
    // Items with a positive sum of the kind, largest first; the smallest beyond the limit as
    // one slice. Negative sums (refunds) have no place in a pie.
    std::vector<std::pair<Cents, QString>> items;
    Cents whole = 0;
    for (const SummaryLine& line : statistics.items) {
        const Cents sum = income ? line.income : line.expense;
        if (sum > 0) {
            items.emplace_back(sum, qs(line.caption));
            whole += sum;
        }
    }
    // stable_sort keeps items of equal sum in the order statistics.items gives them.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // With more than kMaxSlices items, the first kMaxSlices - 1 stay and the rest are summed into
    // one slice, so at most kMaxSlices slices remain: 10 items keep 7 and fold the last 3 into the
    // eighth.
    if (items.size() > kMaxSlices) {
        Cents rest = 0;
        for (std::size_t i = kMaxSlices - 1; i < items.size(); ++i)
            rest += items[i].first;
        items.resize(kMaxSlices - 1);
        items.emplace_back(rest, QStringLiteral("其余项目"));
    }
    const QString kind = income ? QStringLiteral("收入") : QStringLiteral("支出");
    const QString where = qs(statistics.node.pathText());
    // With no positive sum the title says so and no series is added, so pieLabels then returns
    // nothing.
    if (items.empty()) {
        m_pie->setTitle(where + QStringLiteral(" 没有") + kind);
        return;
    }
    m_pie->setTitle(where + QStringLiteral(" ") + kind + QStringLiteral("项目"));
    auto* series = new QPieSeries;
    series->setPieSize(0.8);
    int colour = 0;
    for (const auto& [sum, name] : items) {
        // The slice value is in yuan. A label shows from 8 % of the whole: with whole at 100000
        // cents, a slice of 8000 cents gives 800000 >= 800000 and is labelled.
        QPieSlice* slice = series->append(name, static_cast<qreal>(sum) / 100.0);
        // The modulo starts the colour table over after its last entry.
        slice->setColor(kSliceColours[colour++ % std::size(kSliceColours)]);
        slice->setBorderColor(Qt::white);
        // The larger slices carry their label; the legend names them all.
        slice->setLabelVisible(sum * 100 >= whole * 8);
    }
    m_pie->addSeries(series);
    // Markers are matched to items by position, in the order the slices were appended, and each
    // legend label gains the item's share of the whole from shareText.
    const QList<QLegendMarker*> markers = m_pie->legend()->markers(series);
    for (int i = 0; i < markers.size(); ++i) {
        const QString share =
            QString::fromStdString(shareText(items[static_cast<std::size_t>(i)].first, whole));
        markers[i]->setLabel(items[static_cast<std::size_t>(i)].second + QStringLiteral("  ") + share);
    }
}

void LedgerCharts::showBars(const NodeStatistics& statistics) {
    // The titles are indexed by the node level, so their order must follow LedgerNode::Level:
    // Root, Year, Month, Day.
    static const char* const kTitles[] = {"各年收支", "各月收支", "各日收支", "当日收支"};
    m_bars->setTitle(qs(statistics.node.pathText()) + QStringLiteral(" ") +
                     QString::fromUtf8(kTitles[static_cast<int>(statistics.node.level)]));
    auto* incomeSet = new QBarSet(QStringLiteral("收入"));
    auto* expenseSet = new QBarSet(QStringLiteral("支出"));
    incomeSet->setColor(kIncomeColour);
    expenseSet->setColor(kExpenseColour);
    QStringList categories;
    // low and high start at 0 so the value axis always includes zero; a negative sum pulls low
    // below it.
    qreal low = 0;
    qreal high = 0;
    for (const SummaryLine& line : statistics.dates) {
        categories << barCaption(statistics, line);
        const qreal in = static_cast<qreal>(line.income) / 100.0;
        const qreal out = static_cast<qreal>(line.expense) / 100.0;
        *incomeSet << in;
        *expenseSet << out;
        low = std::min({low, in, out});
        high = std::max({high, in, out});
    }
    auto* series = new QBarSeries;
    series->append(incomeSet);
    series->append(expenseSet);
    m_bars->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    auto* axisY = new QValueAxis;
    // When every value is 0 or there are no date lines, high equals low, and the range is widened
    // to low..low+1 so the axis is not empty. applyNiceNumbers then rounds the ends.
    axisY->setRange(low, high > low ? high : low + 1);
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    axisY->applyNiceNumbers();
    m_bars->addAxis(axisX, Qt::AlignBottom);
    m_bars->addAxis(axisY, Qt::AlignLeft);
    // The series is attached only to axes that addAxis has already put on the chart.
    series->attachAxis(axisX);
    series->attachAxis(axisY);
}

QString LedgerCharts::pieTitle() const {
    return m_pie->title();
}

QStringList LedgerCharts::pieLabels() const {
    QStringList labels;
    for (QAbstractSeries* series : m_pie->series()) {
        for (QLegendMarker* marker : m_pie->legend()->markers(series))
            labels << marker->label();
    }
    return labels;
}

QStringList LedgerCharts::barCategories() const {
    for (QAbstractAxis* axis : m_bars->axes(Qt::Horizontal)) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return categories->categories();
    }
    return {};
}

QList<qreal> LedgerCharts::barValues(bool income) const {
    QList<qreal> values;
    for (QAbstractSeries* series : m_bars->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            // Set 0 is income and set 1 expense, the order showBars appends them in. value() gives
            // null for a missing set, so the loop then adds nothing.
            const QBarSet* set = bars->barSets().value(income ? 0 : 1);
            for (int i = 0; set && i < set->count(); ++i)
                values << set->at(i);
        }
    }
    return values;
}

} // namespace bramblet::ledger
