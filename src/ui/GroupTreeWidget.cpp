/*
 * Maintains a one-column tree whose items carry a row ID, a node kind and an icon number in custom
 * data roles, so callers identify nodes through idOf, kindOf and iconOf rather than by caption.
 * Loading children can be deferred with a placeholder child that is exchanged for a childrenWanted
 * signal on the first expansion. allNodes skips placeholders and underlies findNode, nodeCount and
 * the checks that a remembered item is still in the tree. This code's own item edits run with
 * signals blocked, so they do not reach renameEdited through itemChanged.
 */
#include "ui/GroupTreeWidget.h"

#include "artwork/Artwork.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

#include <map>

namespace bramblet::ui {
namespace {

// Roles above Qt::UserRole keep these values apart from the roles the view uses for text, icon and
// font.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kIconRole = Qt::UserRole + 3;
constexpr int kPlaceholderRole = Qt::UserRole + 4;

GroupTreeWidget::NodeKind kindOfRow(const TreeRow& row) {
    if (row.isRoot())
        return GroupTreeWidget::NodeKind::Root;
    return row.isRecord() ? GroupTreeWidget::NodeKind::Record : GroupTreeWidget::NodeKind::Group;
}

} // namespace

GroupTreeWidget::GroupTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::NoContextMenu);
    // Expanding a node without a placeholder does nothing, because loadChildren checks for one
    // first.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { loadChildren(item); });
    connect(this, &QTreeWidget::itemChanged, this, &GroupTreeWidget::renameEdited);
}

QIcon GroupTreeWidget::iconFor(int number) const {
    if (m_icons)
        return m_icons(number);
    return artwork::icon(artwork::groupIconPath(number));
}

// Nodes must arrive parents first: a node at depth 0, or one whose parent ID has not been seen
// yet, goes to the top level. When two nodes share an ID, later children attach to the one added
// last. The bold and renaming pointers are reset before clear() deletes their items.
void GroupTreeWidget::showGroups(const std::vector<TreeNode>& nodes, int fallbackIcon) {
    setUpdatesEnabled(false);
    m_bold = nullptr;
    m_renaming = nullptr;
    clear();
    std::map<std::int64_t, QTreeWidgetItem*> byId;
    for (const TreeNode& node : nodes) {
        const auto parent = byId.find(node.parent);
        QTreeWidgetItem* item = addNode(node.depth == 0 || parent == byId.end() ? nullptr : parent->second,
                                        node.row, fallbackIcon);
        byId[node.row.id] = item;
    }
    setUpdatesEnabled(true);
}

QTreeWidgetItem* GroupTreeWidget::addNode(QTreeWidgetItem* parent, const TreeRow& row, int fallbackIcon) {
    return addNode(parent, QString::fromStdString(row.name), row.id, kindOfRow(row),
                   row.iconNumber(fallbackIcon));
}

QTreeWidgetItem* GroupTreeWidget::addNode(QTreeWidgetItem* parent, const QString& caption, std::int64_t id,
                                          NodeKind kind, int icon) {
    const QSignalBlocker quiet(this);
    auto* item = new QTreeWidgetItem;
    item->setText(0, caption);
    // Stored as qlonglong so that the full 64-bit value comes back through toLongLong in idOf.
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(id));
    item->setData(0, kKindRole, static_cast<int>(kind));
    item->setData(0, kIconRole, icon);
    item->setIcon(0, iconFor(icon));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

std::int64_t GroupTreeWidget::idOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

GroupTreeWidget::NodeKind GroupTreeWidget::kindOf(const QTreeWidgetItem* item) {
    return item ? static_cast<NodeKind>(item->data(0, kKindRole).toInt()) : NodeKind::Group;
}

int GroupTreeWidget::iconOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kIconRole).toInt() : 0;
}

// Counts the item and each of its ancestors, so a top-level item gives 1 and nullptr gives 0.
int GroupTreeWidget::levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (; item; item = item->parent())
        ++level;
    return level;
}

QList<QTreeWidgetItem*> GroupTreeWidget::allNodes() const {
    QList<QTreeWidgetItem*> nodes;
    // The iterator walks depth-first in display order and includes the children of collapsed
    // nodes. The const_cast is there because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<GroupTreeWidget*>(this)); *it; ++it) {
        if (!(*it)->data(0, kPlaceholderRole).toBool())
            nodes.append(*it);
    }
    return nodes;
}

QTreeWidgetItem* GroupTreeWidget::findNode(std::int64_t id, NodeKind kind) const {
    for (QTreeWidgetItem* item : allNodes()) {
        // Both the ID and the kind must match, so a group and a record with the same ID are told
        // apart.
        if (idOf(item) == id && kindOf(item) == kind)
            return item;
    }
    return nullptr;
}

void GroupTreeWidget::setNodeIcon(QTreeWidgetItem* item, int icon) {
    if (!item)
        return;
    const QSignalBlocker quiet(this);
    item->setData(0, kIconRole, icon);
    item->setIcon(0, iconFor(icon));
}

void GroupTreeWidget::setBoldNode(QTreeWidgetItem* item) {
    const QSignalBlocker quiet(this);
    // The old node is unbolded only while allNodes still contains it, so a pointer to an item that
    // has left the tree is never dereferenced.
    if (m_bold && m_bold != item && allNodes().contains(m_bold)) {
        QFont plain = m_bold->font(0);
        plain.setBold(false);
        m_bold->setFont(0, plain);
    }
    m_bold = item;
    if (item) {
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
    }
}

void GroupTreeWidget::setLazyChildren(QTreeWidgetItem* item) {
    // A second call adds nothing, because an existing placeholder in the first child slot is
    // detected first.
    if (!item || hasPlaceholder(item))
        return;
    const QSignalBlocker quiet(this);
    auto* placeholder = new QTreeWidgetItem;
    placeholder->setText(0, QStringLiteral("."));
    placeholder->setData(0, kPlaceholderRole, true);
    item->addChild(placeholder);
}

bool GroupTreeWidget::hasPlaceholder(const QTreeWidgetItem* item) const {
    return item && item->childCount() > 0 && item->child(0)->data(0, kPlaceholderRole).toBool();
}

void GroupTreeWidget::loadChildren(QTreeWidgetItem* item) {
    if (!hasPlaceholder(item))
        return;
    {
        const QSignalBlocker quiet(this);
        // The placeholder is removed before the signal, so the owner fills an item with no
        // children, and a later expansion finds no placeholder and emits nothing.
        delete item->takeChild(0);
    }
    emit childrenWanted(item);
}

void GroupTreeWidget::startRename(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The old caption is kept to restore a refused name and to ignore edits that change nothing.
    // The editable flag is cleared again once a rename is accepted.
    m_renaming = item;
    m_oldCaption = item->text(0);
    {
        const QSignalBlocker quiet(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    setCurrentItem(item);
    scrollToItem(item);
    editItem(item, 0);
}

void GroupTreeWidget::renameEdited(QTreeWidgetItem* item, int column) {
    if (item != m_renaming || column != 0 || item->text(0) == m_oldCaption)
        return;
    const QString typed = item->text(0);
    const RenameVerdict verdict =
        m_renameCheck ? m_renameCheck(item, m_oldCaption, typed) : RenameVerdict::accept(typed);
    const QSignalBlocker quiet(this);
    if (verdict.accepted) {
        item->setText(0, verdict.caption);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_renaming = nullptr;
        return;
    }
    // Refused: the old caption comes back and the caption is edited again (once the editor
    // that just closed is gone).
    item->setText(0, m_oldCaption);
    // Deferred to the event loop so that the editor that just closed is gone. The lambda rechecks
    // that this rename is still pending and that the item is still in the tree, which may have
    // been rebuilt in the meantime.
    QTimer::singleShot(0, this, [this, item] {
        if (m_renaming == item && allNodes().contains(item))
            editItem(item, 0);
    });
}

void GroupTreeWidget::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // The node under the pointer becomes current before the signal, so the owner's menu acts on
    // the node it was opened over.
    if (item)
        setCurrentItem(item);
    emit contextMenuWanted(item, event->globalPosition().toPoint());
}

} // namespace bramblet::ui
