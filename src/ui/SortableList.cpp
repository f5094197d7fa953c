#include "ui/SortableList.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <memory>

namespace bramblet::ui {

void sortListRows(QTreeWidget* list, int column, SortKind kind, bool descending) {
    const int count = list->topLevelItemCount();
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cells.push_back(list->topLevelItem(i)->text(column).toStdString());
    const std::vector<std::size_t> order = sortListOrder(cells, kind, descending);

    QTreeWidgetItem* current = list->currentItem();
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    const QSignalBlocker quiet(list);
    list->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(list->topLevelItem(i));
    while (list->topLevelItemCount() > 0)
        list->takeTopLevelItem(list->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(count);
    for (std::size_t row : order)
        sorted.append(rows[static_cast<qsizetype>(row)]);
    list->addTopLevelItems(sorted);
    if (current)
        list->setCurrentItem(current);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    list->setUpdatesEnabled(true);
    if (current)
        list->scrollToItem(current);
}

void sortOnHeaderClicks(QTreeWidget* list, std::vector<SortKind> kinds) {
    // The last sorted column and its direction live with the connection.
    auto state = std::make_shared<std::pair<int, bool>>(-1, false);
    list->header()->setSectionsClickable(true);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                     [list, kinds = std::move(kinds), state](int column) {
                         if (column < 0 || column >= static_cast<int>(kinds.size()))
                             return;
                         const bool descending = state->first == column && !state->second;
                         *state = {column, descending};
                         sortListRows(list, column, kinds[static_cast<size_t>(column)], descending);
                     });
}

} // namespace bramblet::ui
