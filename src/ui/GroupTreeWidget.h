#pragma once
// The tree of the group tables (通讯簿, 收藏夹, 密码箱, 备忘录): nodes that carry their row's ID,
// kind and icon number, the group icons, children loaded when a node is first expanded, the
// bold mark of the group whose records are shown, and in-place renaming that the owner may
// veto (the caption goes back and editing starts again). The owner decides what the nodes
// mean and writes the data; this widget only shows and reports.

#include "data/GroupTree.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace bramblet::ui {

class GroupTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    enum class NodeKind { Root, Group, Record };

    /// What the owner says when an in-place rename ends with a changed caption.
    struct RenameVerdict {
        bool accepted = false;
        QString caption; ///< the caption to show when accepted (e.g. the trimmed name)
        static RenameVerdict accept(QString caption) { return {true, std::move(caption)}; }
        static RenameVerdict editAgain() { return {}; }
    };
    /// Called with the node, its old caption and the caption typed.
    using RenameCheck = std::function<RenameVerdict(QTreeWidgetItem*, const QString&, const QString&)>;
    /// The icon of an icon number; by default the group icons of the artwork.
    using IconProvider = std::function<QIcon(int)>;

    explicit GroupTreeWidget(QWidget* parent = nullptr);

    void setIconProvider(IconProvider provider) { m_icons = std::move(provider); }
    void setRenameCheck(RenameCheck check) { m_renameCheck = std::move(check); }

    /// Clears the tree and shows `nodes` (as arrangeGroups gives them); a group's icon is its
    /// stored number, `fallbackIcon` when it has none.
    void showGroups(const std::vector<TreeNode>& nodes, int fallbackIcon = 0);
    /// Appends a node for `row` under `parent` (nullptr: the top level).
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const TreeRow& row, int fallbackIcon = 0);
    /// Appends a node of the owner's making (e.g. a fixed root that is no row).
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, std::int64_t id, NodeKind kind,
                             int icon);

    static std::int64_t idOf(const QTreeWidgetItem* item);
    static NodeKind kindOf(const QTreeWidgetItem* item);
    static int iconOf(const QTreeWidgetItem* item);
    /// The node that carries `id` with `kind`, or nullptr.
    QTreeWidgetItem* findNode(std::int64_t id, NodeKind kind = NodeKind::Group) const;
    /// Every node (not placeholders), in the order shown.
    QList<QTreeWidgetItem*> allNodes() const;
    int nodeCount() const { return static_cast<int>(allNodes().size()); }
    /// 1 for a node at the top level, 2 below it, and so on.
    static int levelOf(const QTreeWidgetItem* item);

    void setNodeIcon(QTreeWidgetItem* item, int icon);
    /// Makes `item` the one bold node (nullptr: none).
    void setBoldNode(QTreeWidgetItem* item);
    QTreeWidgetItem* boldNode() const { return m_bold; }

    /// Gives `item` a placeholder child so that it can be expanded; childrenWanted() is
    /// emitted (placeholder removed) when it is first expanded.
    void setLazyChildren(QTreeWidgetItem* item);
    bool hasPlaceholder(const QTreeWidgetItem* item) const;
    /// Loads the children of `item` now if they are still waiting.
    void loadChildren(QTreeWidgetItem* item);

    /// Starts editing the caption of `item`; the end goes through the rename check.
    void startRename(QTreeWidgetItem* item);
    QTreeWidgetItem* renaming() const { return m_renaming; }

signals:
    /// A node with a placeholder was expanded (or loadChildren called): add its children.
    void childrenWanted(QTreeWidgetItem* item);
    /// The right mouse button was pressed over `item` (nullptr: empty space) at `globalPos`,
    /// after the node under it was selected.
    void contextMenuWanted(QTreeWidgetItem* item, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void renameEdited(QTreeWidgetItem* item, int column);
    QIcon iconFor(int number) const;

    IconProvider m_icons;
    RenameCheck m_renameCheck;
    QTreeWidgetItem* m_bold = nullptr;
    QTreeWidgetItem* m_renaming = nullptr;
    QString m_oldCaption;
};

} // namespace bramblet::ui
