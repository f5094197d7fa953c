#pragma once
// The pictures beside the "分类汇总" list: a pie of the selected date's income or expense
// items and a bar chart of its years, months or days (income beside expense). Drawn from the
// node's statistics, so a node change reads nothing more from the data file.

#include "modules/ledger/Ledger.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace bramblet::ledger {

class LedgerCharts : public QWidget {
    Q_OBJECT
public:
    explicit LedgerCharts(QWidget* parent = nullptr);

    /// Draws the node's pictures: the pie of its income items (`incomePie`) or expense items.
    void draw(const NodeStatistics& statistics, bool incomePie);
    void clear();

    /// What the pie shows: its title and its slices' labels in order.
    QString pieTitle() const;
    QStringList pieLabels() const;
    /// What the bars show: the categories and the income and expense values, in yuan.
    QStringList barCategories() const;
    QList<qreal> barValues(bool income) const;

private:
    void showPie(const NodeStatistics& statistics, bool income);
    void showBars(const NodeStatistics& statistics);

    QChart* m_pie = nullptr;
    QChart* m_bars = nullptr;
};

} // namespace bramblet::ledger
