#pragma once
// Sorting the rows of a report-style list (a QTreeWidget without children) by one column,
// read as a number, a text or a date by the rule of data/ListOrder.h (sortListRows). Every
// cell, the rows' hidden values and the selection move with their rows.

#include "data/ListOrder.h"

#include <vector>

class QTreeWidget;

namespace bramblet::ui {

/// Reorders every row of `list` by the text of `column`.
void sortListRows(QTreeWidget* list, int column, SortKind kind, bool descending = false);

/// Sorts by a column when its header is clicked (ascending, then descending on the next
/// click of the same header); `kinds` gives each column's kind.
void sortOnHeaderClicks(QTreeWidget* list, std::vector<SortKind> kinds);

} // namespace bramblet::ui
