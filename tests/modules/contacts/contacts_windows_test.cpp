// 通讯簿 and 通讯簿管理 on the scripted toolkit and a real data file, driven through their menus,
// tool bar, buttons and boxes: the seeded tree and command 3 behind the login gate, groups added,
// renamed in place, re-iconed and deleted with every refusal, contacts added, changed, moved,
// deleted and cleared, the search, photos, and the exchange files from the window's menu.

#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "modules/contacts/AddressBookDialog.h"
#include "modules/contacts/AddressBookWindow.h"
#include "modules/contacts/ContactFiles.h"
#include "modules/contacts/ContactForm.h"
#include "modules/contacts/ContactsModule.h"
#include "support/ModuleFixture.h"
#include "support/TypeText.h"
#include "support/UiExpect.h"
#include "ui/GroupTreeWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace bramblet;
using namespace bramblet::contacts;
using bramblet::test::ModuleFixture;

namespace {

// Drives the address book window and its 通讯簿管理 dialogs on a ModuleFixture whose FakeUi records
// every message box and answers questions and file dialogs from queued answers. Each test gets a
// new fixture in init. cleanup fails when a message went unchecked or a queued answer was left
// unused, then deletes the window. window() opens the book lazily through command 3 and keeps the
// window past close. The helpers find widgets, actions and dialog boxes by object name, which here
// is their Chinese caption. They click at item rectangles, so selection goes through the real
// mouse handling.
const QString kFixtures = QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/contacts/fixtures/");

} // namespace

class ContactsWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Stays null until window() or the gate test opens the book. The test deletes it in cleanup.
    AddressBookWindow* m_window = nullptr;

    // The scripted toolkit: it records every message shown and hands out the queued ask and path
    // answers.
    test::FakeUi& ui() { return m_fx->ui; }
    // Checks the latest recorded message. Left out, the title is empty and the icon is
    // Information.
    void expectLast(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Information) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    QString path(const QString& name) const { return QString::fromStdString(m_fx->dir.file(name.toStdString())); }

    // The first call installs the module, runs command 3 and takes the window it opened. Later
    // calls return that same window.
    AddressBookWindow& window() {
        if (!m_window) {
            installContacts(m_fx->ctx);
            m_fx->ctx.commands.run(3);
            m_window = openedAddressBook();
            if (m_window) {
                // Without this, closing the window would delete it and leave m_window dangling
                // before cleanup deletes it.
                m_window->setAttribute(Qt::WA_DeleteOnClose, false);
                // A window that does not become active only logs a warning, since the test can
                // still go on.
                if (!QTest::qWaitForWindowActive(m_window))
                    qWarning("the window did not become active");
            }
        }
        return *m_window;
    }
    ui::GroupTreeWidget* tree() { return window().tree(); }
    QTreeWidget* list() { return window().list(); }
    QAction* action(const char* name) { return window().findChild<QAction*>(QString::fromUtf8(name)); }
    void run(const char* name) { action(name)->trigger(); }
    void click(const char* toolButton) {
        QTest::mouseClick(window().findChild<QToolButton*>(QString::fromUtf8(toolButton)), Qt::LeftButton);
    }
    // Lists the tree in display order. A node at level n gets n-1 dashes, so top-level groups have
    // none and sub-groups one, the same form as the shown() lists in the file tests.
    QStringList captions() {
        QStringList out;
        for (QTreeWidgetItem* item : tree()->allNodes())
            out << QString(ui::GroupTreeWidget::levelOf(item) - 1, QLatin1Char('-')) + item->text(0);
        return out;
    }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }
    // Picks the first node with this caption. It scrolls the node into view before clicking at its
    // centre, because a node hidden under a closed parent has no rectangle to click.
    void chooseGroup(const QString& caption) {
        for (QTreeWidgetItem* item : tree()->allNodes()) {
            if (item->text(0) == caption) {
                tree()->scrollToItem(item); // opens a closed parent
                QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
                QCOMPARE(tree()->currentItem(), item);
                return;
            }
        }
        QFAIL(qPrintable("no group " + caption));
    }
    // Clicks the first row with this name at its centre, after scrolling it into view.
    void chooseRow(const QString& name) {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list()->topLevelItem(i);
            if (row->text(0) == name) {
                list()->scrollToItem(row);
                QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(row).center());
                return;
            }
        }
        QFAIL(qPrintable("no row " + name));
    }
    // The tree's open caption editor (a new one when `previous` was closed).
    QLineEdit* captionEditor(QLineEdit* previous = nullptr) {
        // A refused rename leaves its old editor as a child of the viewport. Skipping `previous`
        // finds the editor that was opened again.
        for (auto* line : tree()->viewport()->findChildren<QLineEdit*>()) {
            if (line != previous && line->isVisible())
                return line;
        }
        return nullptr;
    }
    // The open 通讯簿管理.
    AddressBookDialog* dialog() {
        // A closed dialog lingers until its deferred deletion; the visible one is the open one.
        for (auto* d : window().findChildren<AddressBookDialog*>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }
    // Looks only inside the open dialog, so it needs one to be showing.
    template <typename W> W* in(const char* name) { return dialog()->findChild<W*>(QString::fromUtf8(name)); }
    void confirm() { QTest::mouseClick(in<QPushButton>("确定"), Qt::LeftButton); }
    // Waits until no visible dialog remains, so the next in<> cannot reach the one being closed.
    void leave() {
        QTest::mouseClick(in<QPushButton>("退出"), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
    }
    // Selecting all first makes typing replace the old text. An empty `text` erases the selection
    // with Backspace, since typing nothing would leave it in place.
    void type(QWidget* box, const QString& text) {
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Backspace);
        }
        test::typeText(box, text);
    }
    void addGroupNamed(const char* menu, const QString& name) {
        run(menu);
        QVERIFY(dialog());
        type(in<QLineEdit>("编辑框0"), name);
        confirm();
    }
    // Adds into the current group and closes the dialog. Only a non-empty `mobile` is typed.
    void addContactNamed(const QString& name, const QString& mobile = {}) {
        click("添加记录");
        QVERIFY(dialog());
        type(in<QLineEdit>("姓名编辑框"), name);
        if (!mobile.isEmpty())
            type(in<QLineEdit>("手机编辑框"), mobile);
        confirm();
        expectLast("添加成功！");
        leave();
    }
    // Counts the records in the whole book, not just the shown group.
    std::int64_t contactCount() { return window().book().tree().recordCount(); }

private slots:
    void init() {
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
        m_window = nullptr;
    }
    void cleanup() {
        // Every message the window showed must have been checked by an expect call.
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        // Every queued ask or path answer must have been used.
        QCOMPARE(ui().pendingAnswers(), 0);
        delete m_window;
        m_window = nullptr;
        m_fx.reset();
    }

    void command3OpensTheSeededBookBehindTheGate() {
        // While locked, command 3 opens no window.
        m_fx->unlocked = false;
        installContacts(m_fx->ctx);
        m_fx->ctx.commands.run(3);
        QVERIFY(!openedAddressBook());
        m_fx->unlocked = true;
        m_fx->ctx.commands.run(3);
        m_window = openedAddressBook();
        QVERIFY(m_window);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(m_window->windowTitle(), QString("通讯簿"));
        QCOMPARE(captions(), (QStringList{"全部记录", "同事", "网友", "其他"}));
        // The book opens with 同事 both current and bold.
        QCOMPARE(tree()->currentItem()->text(0), QString("同事"));
        QCOMPARE(tree()->boldNode()->text(0), QString("同事"));
        QCOMPARE(window().findChild<QLabel*>("搜索标签")->text(), QString("搜索"));
        // A second opening raises the same window and seeds nothing again.
        m_fx->ctx.commands.run(3);
        QCOMPARE(openedAddressBook(), m_window);
        // Reloading still shows only the four seeded groups, so opening twice seeded nothing more.
        window().reload();
        QCOMPARE(captions().size(), 4);
        window().close();
        // Closing the window calls relockIfIdle once.
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
    }

    void groupsAreAddedRenamedReiconedAndDeleted() {
        window();
        // 添加分组 beside the chosen group; the dialog stays open for more.
        addGroupNamed("添加分组", "同学");
        expectLast("添加成功！");
        QCOMPARE(tree()->currentItem()->text(0), QString("同学"));
        // The spaces are trimmed, so this name matches 同学 and is refused.
        type(in<QLineEdit>("编辑框0"), " 同学 ");
        confirm();
        expectLast("该分组名称已经存在！", {}, MsgIcon::Warning);
        // A name of only spaces counts as empty.
        type(in<QLineEdit>("编辑框0"), "  ");
        confirm();
        expectLast("分组名称不能为空！", {}, MsgIcon::Warning);
        leave();
        // 添加下级分组 closes after adding; a sub-group may share a top-level group's name.
        addGroupNamed("添加下级分组", "同事");
        expectLast("添加成功！");
        QTRY_VERIFY(!dialog());
        QCOMPARE(captions(), (QStringList{"全部记录", "同事", "网友", "其他", "同学", "-同事"}));
        // Called directly, without the menu: a further level is refused.
        window().addSubGroup();
        expectLast("请不要增加太多层次！");

        // In-place renaming: a taken name is refused and editing starts again.
        chooseGroup("网友");
        run("重命名");
        QLineEdit* editor = nullptr;
        // The editor opens after the action returns, so the test waits for it. The assignment
        // inside the condition keeps the editor it found.
        QTRY_VERIFY((editor = captionEditor()));
        editor->selectAll();
        test::typeText(editor, "其他");
        QTest::keyClick(editor, Qt::Key_Return);
        // The refusal comes after Return is handled, so the test waits for that message before
        // checking it.
        QTRY_VERIFY(ui().last()->text == "该分组名称已经存在！");
        expectLast("该分组名称已经存在！", {}, MsgIcon::Warning);
        // The refused name is not kept: the node still reads 网友.
        QCOMPARE(tree()->currentItem()->text(0), QString("网友"));
        QTRY_VERIFY((editor = captionEditor(editor)));
        editor->selectAll();
        test::typeText(editor, "网上朋友");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(tree()->currentItem()->text(0), QString("网上朋友"));
        // The new name is stored in the data file, not only shown in the tree.
        QCOMPARE(window().book().tree().row(ui::GroupTreeWidget::idOf(tree()->currentItem()))->name, "网上朋友");
        chooseGroup("全部记录");
        window().renameGroup();
        // The root cannot be renamed.
        expectLast("请不要对全部记录这个目录进行命名");

        // 更改图标: nothing chosen, then icon 9.
        chooseGroup("同学");
        run("更改图标");
        // Confirming with no icon chosen is refused and leaves the dialog open.
        confirm();
        expectLast("请选定一个图标！");
        auto* icons = in<QListWidget>("图标列表框");
        // Clicks item 9 of the list, which is stored as the text "9" for the group.
        QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, icons->visualItemRect(icons->item(9)).center());
        confirm();
        expectLast("修改成功！");
        QTRY_VERIFY(!dialog());
        QCOMPARE(ui::GroupTreeWidget::iconOf(tree()->currentItem()), 9);
        QCOMPARE(window().book().tree().row(ui::GroupTreeWidget::idOf(tree()->currentItem()))->icon, "9");

        // Deleting: a group with a sub-group, the root, then the sub-group itself.
        window().deleteGroup();
        expectLast("该分组有下级分组，请先将其删除！");
        chooseGroup("全部记录");
        window().deleteGroup();
        expectLast("请不要删除该项目！");
        // Index 4 is 同学 in caption order. Its first child is the sub-group 同事.
        QTreeWidgetItem* school = tree()->allNodes()[4];
        school->setExpanded(true);
        tree()->setCurrentItem(school->child(0));
        // No to the delete question, so all six nodes remain.
        ui().answerAsk(false);
        run("删除分组");
        QCOMPARE(captions().size(), 6);
        ui().answerAsk(true);
        run("删除分组");
        // The question warns that the group's records go with it.
        QVERIFY(ui().calls().back().text == "你真的要删除当前分组及其中的所有记录吗？");
        QCOMPARE(captions(), (QStringList{"全部记录", "同事", "网上朋友", "其他", "同学"}));
    }

    void theLastGroupCannotGoAndTheTreeStopsAtThirtyNodes() {
        window();
        // Deletes 网友 and 其他, each after a Yes.
        for (const char* name : {"网友", "其他"}) {
            chooseGroup(name);
            ui().answerAsk(true);
            run("删除分组");
        }
        QCOMPARE(captions(), (QStringList{"全部记录", "同事"}));
        chooseGroup("同事");
        window().deleteGroup();
        // The last group beside the root cannot be deleted.
        expectLast("不能再删除了！");
        // i runs from 2 to 29, adding 28 groups. With 全部记录 and 同事 that makes the 30 nodes the tree
        // stops at.
        for (int i = 2; i < 30; ++i)
            QVERIFY(window().book().addGroup(GroupParent::topLevel(), "组" + std::to_string(i)).done());
        window().reload();
        QCOMPARE(tree()->nodeCount(), 30);
        // At 30 nodes the 添加分组 action is disabled, and a direct addGroup call is refused.
        QVERIFY(!action("添加分组")->isEnabled());
        window().addGroup();
        expectLast("请不要增加太多分组！");
    }

    void contactsAreAddedChangedSortedDeletedAndCleared() {
        window();
        chooseGroup("全部记录");
        click("添加记录");
        // Contacts cannot be added to the root.
        expectLast("请不要将记录添加到全部显示这个分组！");
        chooseGroup("同事");
        addContactNamed("张三", "13800000000");
        QCOMPARE(list()->currentItem()->text(0), QString("张三"));
        // Column 2 of a row shows the mobile number.
        QCOMPARE(list()->currentItem()->text(2), QString("13800000000"));
        // A second 张三 is refused in the same group. The dialog stays open, so the same boxes take
        // a blank name and then 李四.
        click("添加记录");
        type(in<QLineEdit>("姓名编辑框"), "张三");
        confirm();
        expectLast("你要添加的人已在本组！", "错误", MsgIcon::Warning);
        type(in<QLineEdit>("姓名编辑框"), " ");
        confirm();
        expectLast("请输入你要加入的姓名！", "错误", MsgIcon::Warning);
        // The remaining fields: sex and birthday chosen with the keyboard.
        type(in<QLineEdit>("姓名编辑框"), "李四");
        auto* sex = in<QComboBox>("性别组合框");
        sex->setFocus();
        // Two Down presses from the first entry select the third, which gives kFemale. One Down on
        // the birthday box gives the Gregorian kind.
        QTest::keyClick(sex, Qt::Key_Down);
        QTest::keyClick(sex, Qt::Key_Down);
        auto* kind = in<QComboBox>("生日组合框");
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        type(in<QLineEdit>("邮箱1编辑框"), "lisi@example.com");
        confirm();
        expectLast("添加成功！");
        leave();
        // The list is sorted by name when the group is chosen: 李 before 张 in GBK.
        chooseGroup("网友");
        chooseGroup("同事");
        QCOMPARE(names(), (QStringList{"李四", "张三"}));
        chooseRow("李四");
        // Choosing a row fills the details pane.
        QCOMPARE(window().details()->findChild<QLineEdit*>("姓名编辑框")->text(), QString("李四"));
        const Contact li = *window().shownContact();
        QCOMPARE(li.sex, kFemale);
        QCOMPARE(li.birthdayKind, kGregorianBirthday);
        QCOMPARE(li.birthday, std::string("2009年5月20日")); // the date box starts on today
        QCOMPARE(li.email1, std::string("lisi@example.com"));
        // Column 1 of a row shows the sex.
        QCOMPARE(list()->currentItem()->text(1), QString("女"));

        // 修改记录 by a double click on the row.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->currentItem()).center());
        QVERIFY(dialog());
        QCOMPARE(in<QLineEdit>("姓名编辑框")->text(), QString("李四"));
        type(in<QLineEdit>("姓名编辑框"), "张三");
        confirm();
        // Renaming 李四 to 张三 would clash in the group.
        expectLast("你要修改的记录已在本组！", "错误", MsgIcon::Warning);
        // Empty text is erased with Backspace, so the name box is left blank.
        type(in<QLineEdit>("姓名编辑框"), "");
        confirm();
        expectLast("姓名内容不能为空！", "错误", MsgIcon::Warning);
        type(in<QLineEdit>("姓名编辑框"), "李四");
        type(in<QLineEdit>("手机编辑框"), "13900000000");
        confirm();
        expectLast("修改成功！");
        leave();
        QCOMPARE(list()->currentItem()->text(2), QString("13900000000"));
        // The edit shows both in the list row and in the details pane.
        QCOMPARE(window().details()->findChild<QLineEdit*>("手机编辑框")->text(), QString("13900000000"));

        // A double click below the rows adds; in the root it does not.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, QPoint(20, list()->viewport()->height() - 4));
        QVERIFY(dialog());
        leave();

        // 删除记录: nothing chosen, then the chosen one after a No and a Yes.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(20, list()->viewport()->height() - 4));
        click("删除记录");
        expectLast("请选择要删除的记录", "错误", MsgIcon::Warning);
        chooseRow("张三");
        ui().answerAsk(false);
        click("删除记录");
        // After the No, both contacts remain.
        QCOMPARE(names().size(), 2);
        ui().answerAsk(true);
        click("删除记录");
        expectLast("删除成功！");
        QCOMPARE(names(), QStringList{"李四"});
        // 清空记录 of the group.
        ui().answerAsk(true);
        click("清空记录");
        expectLast("清空成功！");
        QVERIFY(names().isEmpty());
        click("清空记录");
        expectLast("本组没有记录！", "错误", MsgIcon::Warning);
        // The cleared group has no row to edit.
        click("修改记录");
        expectLast("请选择你要修改的记录！", "错误", MsgIcon::Warning);
        // Both contacts are gone from the whole book.
        QCOMPARE(contactCount(), 0);
    }

    void searchRootAndMoves() {
        AddressBook& book = window().book();
        // Taken before 同学 is added, so nodes[1] is 同事 and nodes[3] is 其他 of the seeded tree.
        const auto nodes = book.groupNodes();
        const auto school = book.addGroup(GroupParent::topLevel(), "同学").id;
        const auto college = book.addGroup(GroupParent::of(school), "大学").id;
        Contact a;
        a.name = "王五";
        a.email2 = "abc@example.com";
        QVERIFY(book.addContact(school, a).done());
        a.name = "赵六";
        a.email2.clear();
        QVERIFY(book.addContact(college, a).done());
        // Groups and contacts added through the book show only after a reload.
        window().reload();
        chooseGroup("全部记录");
        // The root lists the contacts of every group.
        QCOMPARE(names(), (QStringList{"王五", "赵六"}));
        chooseGroup("同学");
        QCOMPARE(names(), QStringList{"王五"}); // not the sub-group's contacts

        // Searching 邮箱 finds 邮箱2; a hit makes its group the bold one.
        QTest::mouseClick(window().findChild<QPushButton*>("搜索"), Qt::LeftButton);
        expectLast("请输入要搜索的内容", "错误", MsgIcon::Warning);
        auto* field = window().findChild<QComboBox*>("搜索组合框");
        field->setCurrentIndex(12);
        type(window().findChild<QLineEdit*>("搜索编辑框"), "abc");
        // Return in the search box runs the search, just as the 搜索 button does.
        QTest::keyClick(window().findChild<QLineEdit*>("搜索编辑框"), Qt::Key_Return);
        QCOMPARE(window().findChild<QLabel*>("搜索标签")->text(), QString("搜索结果"));
        QVERIFY(window().searchView());
        QCOMPARE(names(), QStringList{"王五"});
        // Adding is refused while search results are shown.
        click("添加记录");
        expectLast("请不要在搜索里面添加！");
        // Choosing 其他 and then searching again shows results, not the group.
        chooseGroup("其他");
        field->setCurrentIndex(0);
        type(window().findChild<QLineEdit*>("搜索编辑框"), "赵");
        QTest::mouseClick(window().findChild<QPushButton*>("搜索"), Qt::LeftButton);
        chooseRow("赵六");
        // Choosing a found row makes that contact's group 大学 the bold node.
        QCOMPARE(tree()->boldNode()->text(0), QString("大学"));
        window().deleteGroup();
        // Deleting a group is refused while search results are shown, even though 其他 was chosen
        // before.
        expectLast("目前状态是搜索结果，请选定一个分组！");

        // 选定记录转移至: the root and the contact's own group are refused.
        run("选定记录转移至");
        QVERIFY(dialog());
        auto* targets = in<ui::GroupTreeWidget>("转入分组树型框");
        // Confirming with no target chosen is refused.
        confirm();
        expectLast("请选定一个分组！");
        // The target tree's first top-level item is refused as a destination.
        targets->setCurrentItem(targets->topLevelItem(0));
        confirm();
        expectLast("请不要将记录添加到这个分组！");
        // 大学 already holds 赵六.
        targets->setCurrentItem(targets->findNode(college));
        confirm();
        expectLast("你要移动的记录本来属于本分组！", {}, MsgIcon::Warning);
        targets->setCurrentItem(targets->findNode(nodes[3].row.id)); // 其他
        confirm();
        expectLast("转移成功！");
        QTRY_VERIFY(!dialog());
        // The stored contact now belongs to 其他.
        QCOMPARE(book.contact(book.search(0, "赵六")[0].id)->groupId, nodes[3].row.id);

        // 本组记录转移至 empties the group into another.
        chooseGroup("同学");
        // Moves every contact of 同学 (only 王五) into 同事.
        run("本组记录转移至");
        in<ui::GroupTreeWidget>("转入分组树型框")->setCurrentItem(
            in<ui::GroupTreeWidget>("转入分组树型框")->findNode(nodes[1].row.id));
        confirm();
        expectLast("转移成功！");
        QTRY_VERIFY(!dialog());
        QVERIFY(names().isEmpty());
        // A second move from the now empty group is refused.
        window().moveGroupContacts();
        expectLast("本组没有记录！");
        chooseGroup("同事");
        QCOMPARE(names(), QStringList{"王五"});
    }

    void photosAreAddedShownExportedAndDeleted() {
        window();
        addContactNamed("张三");
        // A contact with no photo cannot have one deleted.
        QVERIFY(!action("删除图片")->isEnabled());
        // A file that is not a picture is refused with the kNotAPicture text.
        ui().answerPath(kFixtures + "broken.vcf");
        run("添加或更改图片");
        expectLast(QString::fromUtf8(kNotAPicture), "错误", MsgIcon::Warning);
        ui().answerPath(kFixtures + "photo.png");
        run("添加或更改图片");
        expectLast("添加成功！");
        QVERIFY(!window().details()->photoBox()->pixmap().isNull());
        QVERIFY(action("导出图片")->isEnabled());
        const auto stored = window().book().contact(window().shownContact()->id)->photo;
        // The stored photo holds exactly the bytes of the chosen file.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size())),
                 [] {
                     QFile f(kFixtures + "photo.png");
                     f.open(QIODevice::ReadOnly);
                     return f.readAll();
                 }());
        ui().answerPath(path("out.png"));
        run("导出图片");
        expectLast("导出图片成功！");
        QCOMPARE(QFileInfo(path("out.png")).size(), qint64(stored.size()));
        // Exporting to a folder that does not exist fails.
        ui().answerPath(path("no-such-folder/out.png"));
        run("导出图片");
        expectLast("导出图片失败！");
        ui().answerAsk(true);
        run("删除图片");
        expectLast("删除成功！");
        QVERIFY(window().book().contact(window().shownContact()->id)->photo.empty());
        // With the photo gone, 删除图片 is disabled again.
        QVERIFY(!action("删除图片")->isEnabled());

        // The dialog's photo is only shown until 修改 stores it.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->currentItem()).center());
        ui().answerPath(kFixtures + "photo.gif");
        // Choosing a picture inside the edit dialog does not yet touch the stored contact.
        dialog()->findChild<QAction*>("添加或更改图片")->trigger();
        QVERIFY(window().book().contact(window().shownContact()->id)->photo.empty());
        confirm();
        expectLast("修改成功！");
        leave();
        // After 修改, the stored photo is 45 bytes long.
        QCOMPARE(window().book().contact(window().shownContact()->id)->photo.size(), size_t(45));
    }

    void exchangeFilesFromTheMenu() {
        window();
        chooseGroup("网友");
        // The seeded 网友 has no contacts, so exporting it is refused.
        run("本组记录导出到文本文件");
        expectLast("本组没有记录！");
        ui().answerPath(kFixtures + "contacts-gbk.txt");
        run("从文本文件导入");
        QVERIFY(ui().last()->text.startsWith("导入完毕！\n共导入2条记录。"));
        QVERIFY(ui().last()->text.contains("第3行：有21个字段"));
        // The text import created 同学 and its sub-group 大学.
        QCOMPARE(captions(), (QStringList{"全部记录", "同事", "网友", "其他", "同学", "-大学"}));
        ui().answerPath(kFixtures + "contacts-openpyxl.xlsx");
        run("从电子表格文件导入");
        QVERIFY(ui().last()->text.startsWith("导入完毕！\n共导入3条记录。"));
        chooseGroup("网友");
        // The card names no group, so its contact goes into the chosen 网友.
        ui().answerPath(kFixtures + "ios-3.0.vcf");
        run("从vCard名片文件导入");
        QVERIFY(ui().last()->text.startsWith("导入完毕！\n共导入1张名片。"));
        chooseGroup("网友");
        QCOMPARE(names(), QStringList{"李四"}); // no group in the card: the chosen one
        // A picture given to the workbook import is refused as not a workbook.
        ui().answerPath(kFixtures + "photo.png");
        run("从电子表格文件导入");
        expectLast("该文件不是电子表格文件（*.xls、*.xlsx）！", "错误", MsgIcon::Warning);

        // Exports of 同学: the text file its own contacts, the workbook those of 大学 too.
        chooseGroup("同学");
        // Given a name without an extension, the export writes 同学.txt, the file read back below.
        ui().answerPath(path("同学"));
        run("本组记录导出到文本文件");
        expectLast("导出成功！");
        // Only the contacts of 同学 itself, as in the file tests.
        QCOMPARE(exchange::readTextFile(path("同学.txt").toStdString()).records().size(), size_t(2));
        // Asked for 同学.xls, it writes the workbook to 同学.xlsx, which the count below reads: the
        // contacts of 同学 plus those of 大学.
        ui().answerPath(path("同学.xls"));
        run("本组记录导出到电子表格");
        expectLast("导出成功！");
        QCOMPARE(exchange::readWorkbook(path("同学.xlsx").toStdString()).records().size(), size_t(4));
        ui().answerPath(path("同学.vcf"));
        run("本组记录导出到vCard名片文件4");
        expectLast("导出成功！");
        QVERIFY(QFile(path("同学.vcf")).size() > 0);
        // A folder that does not exist makes the export fail with a warning.
        ui().answerPath(path("no-such-folder/x.txt"));
        run("本组记录导出到文本文件");
        expectLast("导出失败！", {}, MsgIcon::Warning);
        // With no row chosen, a selected-record export is refused.
        run("选定记录导出到文本文件");
        expectLast("请选定一条记录！");
        chooseRow("张三");
        ui().answerPath(path("张三.vcf"));
        run("选定记录导出到vCard名片文件");
        expectLast("导出成功！");
        // The chosen contact's card file was written and can be opened.
        QVERIFY(QFile(path("张三.vcf")).open(QIODevice::ReadOnly));
    }
};

QTEST_MAIN(ContactsWindowsTest)
#include "contacts_windows_test.moc"
