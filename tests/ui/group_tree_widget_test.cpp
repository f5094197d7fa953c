// The shared group tree and the sortable list, driven with the keyboard and the mouse: a
// real table's groups shown at their levels with their icons, children loaded on first
// expansion, in-place renaming refused and retried and accepted, the bold node, the right
// click, and rows sorted by a column (header clicks too) with the selection kept.

#include "support/DataFixtures.h"
#include "support/TempDir.h"
#include "support/TypeText.h"
#include "ui/GroupTreeWidget.h"
#include "ui/SortableList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace bramblet;
using bramblet::ui::GroupTreeWidget;
using Kind = GroupTreeWidget::NodeKind;

class GroupTreeWidgetTest : public QObject {
    Q_OBJECT

    test::TempDir m_dir;
    Database m_db;

    static QStringList captions(const GroupTreeWidget& tree) {
        QStringList out;
        for (QTreeWidgetItem* item : tree.allNodes())
            out << QString(GroupTreeWidget::levelOf(item) - 1, QLatin1Char('-')) + item->text(0);
        return out;
    }
    // The caption editor once it has the focus (it opens through the event loop); a new one
    // when `previous` was closed.
    static QLineEdit* editor(QLineEdit* previous = nullptr) {
        auto open = [&] {
            auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return line && line != previous && line->isVisible() ? line : nullptr;
        };
        for (int waited = 0; waited < 2000 && !open(); waited += 10)
            QTest::qWait(10);
        if (!open())
            qFatal("no caption editor");
        return open();
    }
    // Ends the edit with a key; the delegate commits through the event loop.
    static void endEdit(QLineEdit* line, Qt::Key key = Qt::Key_Return) {
        QTest::keyClick(line, key);
        QCoreApplication::processEvents();
    }
    static void shown(QWidget& w) {
        w.resize(240, 320);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void initTestCase() { QVERIFY(test::openNewDataFile(m_dir.file("home"), m_db)); }

    void showsATablesGroupsAtTheirLevelsWithTheirIcons() {
        GroupTree table(m_db, GroupTable::Contacts);
        QVERIFY(table.seed({{"同事", "0", "1"}, {"网友", "0", "7"}, {"其他"}}, "1"));
        const auto top = table.children(kTopLevelPath);
        const auto collegeId = table.addGroup(GroupParent::of(top[0].id), "大学", kGroupKind, "22");
        QVERIFY(collegeId);
        GroupTreeWidget tree;
        tree.showGroups(arrangeGroups(table.groups()), 0);
        QCOMPARE(captions(tree), (QStringList{"全部记录", "同事", "-大学", "网友", "其他"}));
        QCOMPARE(tree.nodeCount(), 5);
        QTreeWidgetItem* college = tree.findNode(*collegeId);
        QVERIFY(college);
        QCOMPARE(college->text(0), QString("大学"));
        QCOMPARE(GroupTreeWidget::iconOf(college), 22);
        QCOMPARE(GroupTreeWidget::iconOf(tree.findNode(top[2].id)), 0); // no number: the fallback
        QCOMPARE(GroupTreeWidget::kindOf(tree.topLevelItem(0)), Kind::Root);
        QVERIFY(!college->icon(0).isNull());
        tree.setNodeIcon(college, 5);
        QCOMPARE(GroupTreeWidget::iconOf(college), 5);
    }

    void childrenAreLoadedWhenANodeIsFirstExpanded() {
        GroupTreeWidget tree;
        shown(tree);
        QTreeWidgetItem* group = tree.addNode(nullptr, "网络账户", 7, Kind::Group, 1);
        tree.addNode(nullptr, "银行账户", 8, Kind::Group, 1);
        tree.setLazyChildren(group);
        QCOMPARE(group->childCount(), 1);
        QCOMPARE(tree.nodeCount(), 2); // the placeholder is no node
        int asked = 0;
        connect(&tree, &GroupTreeWidget::childrenWanted, &tree, [&](QTreeWidgetItem* item) {
            ++asked;
            tree.addNode(item, "邮箱", 21, Kind::Record, 3);
            tree.addNode(item, "论坛", 22, Kind::Record, 3);
        });
        tree.setCurrentItem(group);
        QTest::keyClick(&tree, Qt::Key_Right);
        QVERIFY(group->isExpanded());
        QCOMPARE(asked, 1);
        QCOMPARE(group->childCount(), 2);
        QTest::keyClick(&tree, Qt::Key_Left);
        QTest::keyClick(&tree, Qt::Key_Right);
        QCOMPARE(asked, 1); // loaded once
        QCOMPARE(tree.findNode(22, Kind::Record)->parent(), group);
        QVERIFY(!tree.findNode(22, Kind::Group));
    }

    void aRenameThatIsRefusedStartsAgainAndOneThatIsAcceptedStays() {
        GroupTreeWidget tree;
        shown(tree);
        QTreeWidgetItem* root = tree.addNode(nullptr, "全部记录", 1, Kind::Root, 1);
        QTreeWidgetItem* group = tree.addNode(nullptr, "同事", 2, Kind::Group, 1);
        tree.addNode(nullptr, "网友", 3, Kind::Group, 1);
        QStringList asked;
        tree.setRenameCheck([&](QTreeWidgetItem* item, const QString& old, const QString& typed) {
            asked << old + ">" + typed;
            const QString name = typed.trimmed();
            if (name.isEmpty() || name == "网友")
                return GroupTreeWidget::RenameVerdict::editAgain();
            return GroupTreeWidget::RenameVerdict::accept(item == group ? name : typed);
        });
        tree.startRename(group);
        QLineEdit* line = editor();
        line->selectAll();
        test::typeText(line, "网友");
        endEdit(line);
        QCOMPARE(group->text(0), QString("同事")); // refused: the old caption is back
        line = editor(line);                       // and the caption is edited again
        line->selectAll();
        test::typeText(line, "  老同事 ");
        endEdit(line);
        QCOMPARE(group->text(0), QString("老同事"));
        QCOMPARE(asked, (QStringList{"同事>网友", "同事>  老同事 "}));
        QVERIFY(!tree.renaming());

        // An edit that changes nothing, or is cancelled, asks nothing.
        tree.startRename(group);
        line = editor(line);
        endEdit(line);
        tree.startRename(group);
        line = editor(line);
        test::typeText(line, "x");
        endEdit(line, Qt::Key_Escape);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(group->text(0), QString("老同事"));
        // Only the node being renamed was ever editable.
        QVERIFY(!(root->flags() & Qt::ItemIsEditable));
    }

    void theBoldNodeAndTheRightClick() {
        GroupTreeWidget tree;
        shown(tree);
        QTreeWidgetItem* a = tree.addNode(nullptr, "甲", 1, Kind::Group, 1);
        QTreeWidgetItem* b = tree.addNode(nullptr, "乙", 2, Kind::Group, 1);
        tree.setBoldNode(a);
        tree.setBoldNode(b);
        QVERIFY(!a->font(0).bold());
        QVERIFY(b->font(0).bold());
        QCOMPARE(tree.boldNode(), b);

        QTreeWidgetItem* clicked = nullptr;
        int menus = 0;
        connect(&tree, &GroupTreeWidget::contextMenuWanted, &tree, [&](QTreeWidgetItem* item, const QPoint&) {
            clicked = item;
            ++menus;
        });
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(a).center());
        QCOMPARE(menus, 1);
        QCOMPARE(clicked, a);
        QCOMPARE(tree.currentItem(), a);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, QPoint(10, tree.viewport()->height() - 5));
        QCOMPARE(menus, 2);
        QCOMPARE(clicked, nullptr);
    }

    void rowsAreSortedByAColumnWithTheSelectionKept() {
        QTreeWidget list;
        list.setColumnCount(3);
        list.setHeaderLabels({"姓名", "号码", "日期"});
        const QList<QStringList> rows = {{"张三", "10", "2009-5-20"},
                                         {"李四", "9", "2001年1月1日"},
                                         {"Bob", "100", ""},
                                         {"阿五", "9.0", "2009/5/21"}};
        for (int i = 0; i < rows.size(); ++i) {
            auto* item = new QTreeWidgetItem(rows[i]);
            item->setData(0, Qt::UserRole, 100 + i);
            list.addTopLevelItem(item);
        }
        shown(list);
        list.setCurrentItem(list.topLevelItem(1)); // 李四
        auto column = [&](int c) {
            QStringList out;
            for (int i = 0; i < list.topLevelItemCount(); ++i)
                out << list.topLevelItem(i)->text(c);
            return out;
        };
        ui::sortListRows(&list, 0, SortKind::Text);
        QCOMPARE(column(0), (QStringList{"Bob", "阿五", "李四", "张三"}));
        QCOMPARE(list.currentItem()->text(0), QString("李四"));
        QCOMPARE(list.currentItem()->data(0, Qt::UserRole).toInt(), 101);
        QCOMPARE(list.selectedItems().size(), 1);

        ui::sortOnHeaderClicks(&list, {SortKind::Text, SortKind::Number, SortKind::Date});
        auto clickHeader = [&](int c) {
            QHeaderView* header = list.header();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                                     header->height() / 2));
        };
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{"9.0", "9", "10", "100"})); // equal numbers keep their order
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{"100", "10", "9.0", "9"}));
        clickHeader(2);
        QCOMPARE(column(0), (QStringList{"Bob", "李四", "张三", "阿五"}));
        QCOMPARE(list.currentItem()->text(0), QString("李四"));
    }
};

QTEST_MAIN(GroupTreeWidgetTest)
#include "group_tree_widget_test.moc"
