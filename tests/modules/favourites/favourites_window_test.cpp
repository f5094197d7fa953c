// The favourites window 收藏夹 and its dialog 收藏管理 on the scripted toolkit and a real data
// file: every check of the commands through the real tool bar and menu, the dialog's modes
// typed into, renaming in place, reordering, moving, opening an address (asked first when it
// is no web page), the page capture, and the imports and exports through the menu.

#include "data/TextCodec.h"
#include "modules/favourites/BookmarkImportDialog.h"
#include "modules/favourites/FavouritesDialog.h"
#include "modules/favourites/FavouritesModule.h"
#include "modules/favourites/FavouritesWindow.h"
#include "support/ModuleFixture.h"
#include "support/TypeText.h"
#include "support/UiExpect.h"
#include "ui/GroupTreeWidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace bramblet;
using bramblet::test::ModuleFixture;
using bramblet::test::readAll;
using bramblet::test::typeText;
using bramblet::test::writeAll;

namespace {

// Tests the favourites window and its management dialog by driving them through a ModuleFixture,
// whose scripted FakeUi records every message and hands back prepared answers. Each slot gets a
// fresh fixture and seeded groups in init(), and cleanup() then demands that every message was
// scripted and every prepared answer used. The helpers find widgets by object name and click or
// trigger them, so the window's real slots and checks run. UrlCatcher stands in for the desktop
// URL handlers, so opening an address only records it. kFixtures is the folder of sample files
// that the import tests read.
const QString kFixtures = QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/");

// Column-0 text of each top-level node in view order, used to compare the group order the tree
// shows.
QStringList topTexts(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// The null check in the loop condition turns a missing group into an empty list, so a comparison
// fails instead of crashing.
QStringList childTexts(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

} // namespace

// Records the addresses handed to the desktop instead of starting a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order the desktop handed them over; init() empties it for each slot.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open" given in initTestCase, so the slot's
    // name must keep matching that string.
    void open(const QUrl& url) { opened << url; }
};

// The lifetime of each FavouritesWindow is owned by the test slot that makes it, and the fixture
// is rebuilt for every slot, so no window or database state carries over between slots.
class FavouritesWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Lives as long as the test object, because the scheme handlers point at it from initTestCase
    // until cleanupTestCase.
    UrlCatcher m_urls;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    // The unique_ptr owns the window, so WA_DeleteOnClose is turned off to stop a close from
    // deleting it under the pointer. The lister reports no desktop windows, so a page capture
    // finds nothing unless a test installs its own. Waiting for activation lets the later clicks
    // and focus checks reach the window; if it never activates, this only warns.
    std::unique_ptr<FavouritesWindow> window() {
        auto w = std::make_unique<FavouritesWindow>(ctx());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowLister([] { return std::vector<DesktopWindow>{}; });
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the window did not become active");
        return w;
    }
    static QTreeWidget* tree(FavouritesWindow& w) { return w.findChild<QTreeWidget*>("收藏树型框"); }
    // findItems without Qt::MatchRecursive searches only the top-level nodes, which are the
    // groups, so a name such as "书签栏/开发" matches a whole group name. It returns the first match,
    // or null.
    static QTreeWidgetItem* group(FavouritesWindow& w, const QString& name) {
        const auto found = tree(w)->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A failed QVERIFY2 records the failure and returns from this helper only. The calling test
    // then goes on to its next line.
    static void click(FavouritesWindow& w, const char* button) {
        auto* b = w.findChild<QToolButton*>(button);
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void trigger(FavouritesWindow& w, const char* action) {
        auto* a = w.findChild<QAction*>(action);
        QVERIFY2(a, action);
        a->trigger();
    }
    // Clicks a node as the user does.
    static void select(FavouritesWindow& w, QTreeWidgetItem* item) {
        QTreeWidget* t = tree(w);
        QCoreApplication::processEvents();
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    }
    // Both the current item and the selection are cleared, so no node is left current or selected.
    static void selectNothing(FavouritesWindow& w) {
        tree(w)->setCurrentItem(nullptr);
        tree(w)->clearSelection();
    }
    // Returns null once the dialog has closed and gone; the tests wait on this with QTRY_VERIFY.
    static FavouritesDialog* dialog(FavouritesWindow& w) {
        return w.findChild<FavouritesDialog*>("收藏管理");
    }
    // The box is emptied and focused, then filled by typeText keystroke by keystroke, so the edit
    // sees key events rather than a setText.
    static void type(FavouritesDialog* d, const char* box, const QString& text) {
        auto* edit = d->findChild<QLineEdit*>(box);
        QVERIFY2(edit, box);
        edit->clear();
        edit->setFocus();
        typeText(edit, text);
    }
    // Found by the object name "确定", whose shown text changes with the mode; adding a group shows
    // "添加", for example.
    static void ok(FavouritesDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("确定"), Qt::LeftButton);
    }
    // The title defaults to empty for messages whose title the test does not check.
    void expectLast(const QString& text, MsgIcon icon, const QString& title = {}) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    // Writes straight through the Favourites model and skips the window. An open window shows the
    // address only after rebuildTree, or when the window is built afterwards. Returns the new
    // address's id, with an empty remark.
    std::int64_t addAddress(const std::string& groupName, const std::string& name,
                            const std::string& address) {
        Favourites fav(ctx().db);
        return fav.addAddress(fav.groupNamed(groupName), {name, address, ""}).id;
    }

private slots:
    // The javascript and file schemes are included, so a script or file address that gets opened
    // is recorded here too.
    void initTestCase() {
        for (const char* scheme : {"http", "https", "javascript", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
    }
    // Unregisters each handler, so none keeps pointing at m_urls after the tests end.
    void cleanupTestCase() {
        for (const char* scheme : {"http", "https", "javascript", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Seeding gives the groups that later tests look up by name, such as the five shown in
    // commandChecksThroughTheToolBarAndMenu.
    void init() {
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
        QVERIFY(Favourites(ctx().db).seed());
        m_urls.opened.clear();
    }
    // A message the test did not script fails here, listed by text. A non-zero pendingAnswers
    // means an answerAsk or answerPath was prepared but never consumed.
    void cleanup() {
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_fx.reset();
    }

    // Table-driven: each case picks a selection and a command, then expects either one message
    // with its icon and no dialog, or a disabled menu action.
    void commandChecksThroughTheToolBarAndMenu() {
        auto w = window();
        QCOMPARE(w->windowTitle(), QString("收藏夹"));
        QCOMPARE(topTexts(tree(*w)), (QStringList{"综合", "下载", "杂志", "娱乐", "其它"}));
        constexpr auto I = MsgIcon::Information;
        constexpr auto W = MsgIcon::Warning;
        struct Case {
            const char* selection; ///< "" nothing, a group, or "group/address"
            const char* command;   ///< a tool-bar button or a menu action
            bool button;
            const char* message; ///< "" when the menu item is disabled for that selection
            MsgIcon icon;
        };
        // One address, so that a "group/address" selection has a child(0) to click. rebuildTree is
        // needed because the window was built before the insert.
        addAddress("综合", "新闻", "http://news.example/");
        w->rebuildTree();
        const Case cases[] = {
            {"", "添加组", true, "请选定一个分组！", I},
            {"综合/新闻", "添加组", true, "请不要在这里添加分组！", W},
            {"综合/新闻", "重命名", true, "如果您要重新命名该记录，请选择修改！", I},
            {"", "添加", true, "请选定一个分组！", I},
            {"", "修改", true, "请选定一个记录！", I},
            {"综合", "修改", true, "请选定一条记录！", I},
            {"", "删除", true, "请选定一个分组！", I},
            {"", "改图标", true, "请选定一个分组！", I},
            {"", "上移", true, "请选定一个分组或一条记录！", I},
            {"综合/新闻", "上移", true, "不能再上移了。", W},
            {"综合/新闻", "下移", true, "不能再下移了。", W},
            {"综合", "上移", true, "不能再上移了。", W},
            {"其它", "下移", true, "不能再下移了。", W},
            {"", "选定记录转移到", false, "", I},
            {"综合", "选定记录转移到", false, "", I},
            {"下载", "本组记录转移到", false, "", I},
            {"综合/新闻", "本组记录转移到", false, "", I},
            {"综合/新闻", "分组重命名", false, "", I},
            {"综合", "访问网页", false, "", I},
            {"", "从收藏夹导入（IE快捷方式）", false, "请选定一个分组！", I},
            {"综合", "选定记录导出到文本文件", false, "请选定一条记录！", I},
            {"综合/新闻", "本组记录导出到收藏夹（IE快捷方式）", false, "请选定一个分组！", I},
            {"下载", "本组记录导出到电子表格", false, "本组没有记录！", W},
        };
        for (const Case& c : cases) {
            // Splitting "" gives one empty part, which means no selection. For "综合/新闻", only the
            // group part is looked up and its first child is clicked, so the address must be that
            // group's first child.
            const QStringList path = QString::fromUtf8(c.selection).split('/');
            if (path.front().isEmpty()) {
                selectNothing(*w);
            } else {
                QTreeWidgetItem* g = group(*w, path.front());
                g->setExpanded(true);
                select(*w, path.size() > 1 ? g->child(0) : g);
            }
            // Cleared so that ui().last() can only be this command's message.
            ui().clear();
            // An empty message means the case only checks that the menu action is disabled;
            // nothing is fired.
            if (!*c.message) {
                QVERIFY2(!w->findChild<QAction*>(c.command)->isEnabled(), c.command);
                continue;
            }
            if (c.button)
                click(*w, c.command);
            else
                trigger(*w, c.command);
            QVERIFY2(ui().last(), c.command);
            QCOMPARE(ui().last()->text, QString::fromUtf8(c.message));
            QCOMPARE(int(ui().last()->icon), int(c.icon));
            // A refused command must not leave a dialog open.
            QVERIFY(!dialog(*w));
        }
        // The one node of a tree cannot be deleted.
        Favourites fav(ctx().db);
        // All groups but 下载 are deleted in the model, so the tree is left with a single group for
        // the last check.
        for (const auto& g : fav.groups())
            if (g.name != "下载")
                QVERIFY(fav.deleteGroup(g.id));
        w->rebuildTree();
        select(*w, group(*w, "下载"));
        click(*w, "删除");
        expectLast("不能再删除了！", W);
    }

    void addGroupAndAddressThroughTheDialog() {
        auto w = window();
        select(*w, group(*w, "杂志"));
        click(*w, "添加组");
        FavouritesDialog* d = dialog(*w);
        QVERIFY(d);
        // Waiting for the dialog to activate lets the typed keys and the focus check below reach
        // it.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->windowTitle(), QString("添加分组"));
        QCOMPARE(d->findChild<QPushButton*>("确定")->text(), QString("添加"));
        ok(d);
        expectLast("分组名称不能为空！", MsgIcon::Warning);
        type(d, "编辑框0", "全部记录");
        ok(d);
        expectLast("该分组名称已经存在！", MsgIcon::Warning);
        type(d, "编辑框0", "软件");
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        // After adding a group the dialog stays open and the new group becomes the window's
        // current node.
        QVERIFY2(d->isVisible(), "the dialog stays open");
        QCOMPARE(tree(*w)->currentItem()->text(0), QString("软件"));
        QTest::mouseClick(d->findChild<QPushButton*>("退出"), Qt::LeftButton);
        QTRY_VERIFY(!dialog(*w));

        // An address into the selected group; the node joins it and is selected.
        click(*w, "添加");
        d = dialog(*w);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->windowTitle(), QString("添加记录"));
        type(d, "编辑框1", "  ");
        ok(d);
        expectLast("请输入网站名称！", MsgIcon::Warning);
        type(d, "编辑框1", "Qt 文档");
        ok(d);
        expectLast("请输入网址！", MsgIcon::Warning);
        // A missing address moves focus to its box, 编辑框2.
        QVERIFY(d->findChild<QLineEdit*>("编辑框2")->hasFocus());
        type(d, "编辑框2", "https://doc.qt.io/");
        // The remark holds an apostrophe, and it must come back unchanged in the window's 备注 box.
        type(d, "编辑框3", "O'Neil 的备注");
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        QTest::mouseClick(d->findChild<QPushButton*>("退出"), Qt::LeftButton);
        QTRY_VERIFY(!dialog(*w));
        QCOMPARE(childTexts(group(*w, "软件")), QStringList{"Qt 文档"});
        QCOMPARE(w->findChild<QLineEdit*>("网站地址")->text(), QString("https://doc.qt.io/"));
        QCOMPARE(w->findChild<QLineEdit*>("备注")->text(), QString("O'Neil 的备注"));

        // 修改 fills the dialog from the boxes.
        click(*w, "修改");
        d = dialog(*w);
        QCOMPARE(d->findChild<QLineEdit*>("编辑框1")->text(), QString("Qt 文档"));
        type(d, "编辑框1", "Qt 6 文档");
        ok(d);
        expectLast("修改成功！", MsgIcon::Information);
        QTRY_VERIFY(!dialog(*w));
        QCOMPARE(childTexts(group(*w, "软件")), QStringList{"Qt 6 文档"});
        QCOMPARE(w->findChild<QLineEdit*>("网站名称")->text(), QString("Qt 6 文档"));
    }

    void renameInPlace() {
        auto w = window();
        auto* t = w->findChild<ui::GroupTreeWidget*>("收藏树型框");
        QTreeWidgetItem* g = group(*w, "下载");
        select(*w, g);
        click(*w, "重命名");
        QCOMPARE(t->renaming(), g);
        // setText stands in for the end of an edit. A duplicate name is refused with a warning and
        // the old text is put back.
        g->setText(0, "综合"); // what the editor hands back when the edit ends
        expectLast("该分组名称已经存在！", MsgIcon::Warning);
        QCOMPARE(g->text(0), QString("下载"));
        // Surrounding spaces are trimmed in the tree and in the stored group name.
        g->setText(0, " 软件下载 ");
        QCOMPARE(g->text(0), QString("软件下载"));
        QCOMPARE(Favourites(ctx().db).group(ui::GroupTreeWidget::idOf(g))->name, "软件下载");
    }

    void reorderDeleteIconAndMove() {
        // The id of 甲 is kept so its stored icon can be checked after the rows are reordered.
        const auto a = addAddress("综合", "甲", "http://a/");
        addAddress("综合", "乙", "http://b/");
        addAddress("下载", "丙", "http://c/");
        auto w = window();
        select(*w, group(*w, "下载"));
        click(*w, "上移");
        // Moving 下载 up swaps the first two groups; its child 丙 moves with it and the selection
        // follows.
        QCOMPARE(topTexts(tree(*w)).mid(0, 2), (QStringList{"下载", "综合"}));
        QCOMPARE(childTexts(tree(*w)->topLevelItem(0)), QStringList{"丙"});
        QCOMPARE(tree(*w)->currentItem(), tree(*w)->topLevelItem(0));
        // The new order is the table's: a new window shows it.
        auto again = std::make_unique<FavouritesWindow>(ctx());
        QCOMPARE(topTexts(again->findChild<QTreeWidget*>("收藏树型框")).mid(0, 2),
                 (QStringList{"下载", "综合"}));
        again.reset();

        QTreeWidgetItem* zh = group(*w, "综合");
        zh->setExpanded(true);
        // child(0) is 甲; moving it down gives 乙, 甲, with the selection on 甲.
        select(*w, zh->child(0));
        click(*w, "下移");
        QCOMPARE(childTexts(zh), (QStringList{"乙", "甲"}));
        QCOMPARE(tree(*w)->currentItem()->text(0), QString("甲"));

        // 更改图标: nothing chosen, then icon 12 for the address.
        click(*w, "改图标");
        FavouritesDialog* d = dialog(*w);
        QCOMPARE(d->windowTitle(), QString("更改图标"));
        ok(d);
        expectLast("请选定一个图标！", MsgIcon::Information);
        auto* icons = d->findChild<QListWidget*>("图标列表");
        // The list holds 23 icons. Clicking row 12 stores icon 12, so in this check the row index
        // and the icon number agree.
        QCOMPARE(icons->count(), 23);
        QTest::mouseClick(icons->viewport(), Qt::LeftButton, {},
                          icons->visualItemRect(icons->item(12)).center());
        ok(d);
        expectLast("更改成功！", MsgIcon::Information);
        QTRY_VERIFY(!dialog(*w));
        QCOMPARE(ui::GroupTreeWidget::iconOf(tree(*w)->currentItem()), 12);
        // 甲 moved into the second row; its first row holds 乙 with the icon of a new address.
        QCOMPARE(Favourites(ctx().db).address(ui::GroupTreeWidget::idOf(tree(*w)->currentItem()))->icon,
                 std::string("12"));
        QCOMPARE(Favourites(ctx().db).address(a)->icon, std::string("1"));

        // 选定记录转移到: the address's own group is refused, another one takes it.
        trigger(*w, "选定记录转移到");
        d = dialog(*w);
        QCOMPARE(d->windowTitle(), QString("选择转入的分组"));
        // The groups now run 下载, 综合, 杂志, so top-level item 1 is 综合, the address's own group, and
        // item 2 is 杂志.
        auto* groups = d->findChild<QTreeWidget*>("分组树");
        ok(d);
        expectLast("请选定一个分组！", MsgIcon::Information);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->topLevelItem(1)).center());
        ok(d);
        expectLast("你要移动的记录本来属于本分组！", MsgIcon::Warning);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->topLevelItem(2)).center());
        ok(d);
        expectLast("转移成功！", MsgIcon::Information);
        QTRY_VERIFY(!dialog(*w));
        QCOMPARE(childTexts(group(*w, "杂志")), QStringList{"甲"});

        // 本组记录转移到 and then deleting a group with its addresses.
        select(*w, group(*w, "综合"));
        // Moves every address still in 综合, here 乙, into 杂志, after 甲.
        trigger(*w, "本组记录转移到");
        d = dialog(*w);
        groups = d->findChild<QTreeWidget*>("分组树");
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->topLevelItem(2)).center());
        ok(d);
        expectLast("转移成功！", MsgIcon::Information);
        QCOMPARE(childTexts(group(*w, "杂志")), (QStringList{"甲", "乙"}));
        select(*w, group(*w, "杂志"));
        // The first confirmation is answered no, so the group stays. The second is answered yes,
        // and the group is removed with its addresses.
        ui().answerAsk(false);
        click(*w, "删除");
        expectLast("你真的要删除当前分组及其中的所有记录吗？", MsgIcon::Question, "删除");
        QVERIFY(group(*w, "杂志"));
        ui().answerAsk(true);
        click(*w, "删除");
        QVERIFY(!group(*w, "杂志"));
        // After the delete, exactly one row is left that matches this query.
        QCOMPARE(ctx().db.query("select ID from 收藏夹 where 类别='1'").rowCount(), std::size_t{1});
    }

    void openingAddresses() {
        // Four addresses, one for each way of opening: a web address, a bare host, a script and a
        // relative path.
        addAddress("综合", "网页", "https://example.com/a");
        addAddress("综合", "主机", "www.example.org");
        addAddress("综合", "脚本", "javascript:alert(1)");
        addAddress("综合", "相对", "docs/index.html");
        auto w = window();
        QTreeWidgetItem* g = group(*w, "综合");
        g->setExpanded(true);
        select(*w, g->child(0));
        QTest::mouseDClick(tree(*w)->viewport(), Qt::LeftButton, {},
                           tree(*w)->visualItemRect(g->child(0)).center());
        select(*w, g->child(1));
        trigger(*w, "访问网页");
        QCOMPARE(m_urls.opened, (QList<QUrl>{QUrl("https://example.com/a"), QUrl("http://www.example.org")}));
        select(*w, g->child(2));
        // A script address asks first with a warning icon. A no opens nothing, and only a yes
        // hands it to the desktop.
        ui().answerAsk(false);
        trigger(*w, "访问网页");
        QCOMPARE(ui().last()->kind, QString("ask"));
        QCOMPARE(int(ui().last()->icon), int(MsgIcon::Warning));
        QCOMPARE(m_urls.opened.size(), 2); // a script runs only once the user says yes
        ui().answerAsk(true);
        trigger(*w, "访问网页");
        QCOMPARE(m_urls.opened.size(), 3);
        // A relative path is refused with a warning that names it, and nothing is opened.
        select(*w, g->child(3));
        trigger(*w, "访问网页");
        expectLast("该地址不是完整的网址，无法打开：\ndocs/index.html", MsgIcon::Warning, "访问网页");
        QCOMPARE(m_urls.opened.size(), 3);
    }

    void capturingThePageOfABrowser() {
        auto w = window();
        select(*w, group(*w, "综合"));
        // The lister installed by window() reports no windows, so the capture finds no page.
        trigger(*w, "添加当前网页");
        expectLast("没有发现网页", MsgIcon::Information);

        // A Chromium window whose page is in its history.
        const std::string home = m_fx->dir.file("browser-home");
        // A minimal Chromium History database under the fake home holds one visited page whose
        // title matches the browser window below.
        const std::string history = home + "/.config/chromium/Default/History";
        std::filesystem::create_directories(std::filesystem::path(history).parent_path());
        {
            Database db;
            Database::OpenOptions options;
            // Opened with scrambled off and create on, so it is written as a new, plain database
            // file at that path.
            options.scrambled = false;
            options.create = true;
            QVERIFY(db.open(history, options));
            QVERIFY(
                db.execute("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title "
                           "LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 "
                           "NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL)"));
            QVERIFY(db.execute("insert into urls(url,title,last_visit_time) values "
                               "('https://news.example/','新闻 - 首页',1)"));
        }
        CaptureEnvironment env;
        env.home = home;
        env.tempDir = ctx().paths.tempDir;
        w->setCaptureEnvironment(env);
        // The lister reports the app's own window and a Chromium window titled with the page title
        // plus " - Chromium". The capture takes the page's title and address from the history into
        // the add dialog.
        w->setWindowLister([] {
            return std::vector<DesktopWindow>{{"bramblet", "bramblet", "收藏夹", 1},
                                              {"chromium", "Chromium", "新闻 - 首页 - Chromium", 2}};
        });
        trigger(*w, "添加当前网页");
        FavouritesDialog* d = dialog(*w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("添加记录"));
        QCOMPARE(d->findChild<QLineEdit*>("编辑框1")->text(), QString("新闻 - 首页"));
        QCOMPARE(d->findChild<QLineEdit*>("编辑框2")->text(), QString("https://news.example/"));
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        QCOMPARE(childTexts(group(*w, "综合")), QStringList{"新闻 - 首页"});
    }

    void importsAndExportsThroughTheMenu() {
        addAddress("综合", "新闻", "http://news.sina.com.cn/");
        // This name holds the semicolon that separates fields in the text export.
        addAddress("综合", "a;b", "http://semicolon.example/");
        auto w = window();
        const QString dir = QString::fromStdString(m_fx->dir.path());
        QTreeWidgetItem* g = group(*w, "综合");
        g->setExpanded(true);

        // The text file of one address, exactly as the design writes it.
        select(*w, g->child(0));
        // Scripts the answer to the path prompt, so no file chooser is shown.
        ui().answerPath(dir + "/one.txt");
        trigger(*w, "选定记录导出到文本文件");
        expectLast("导出成功！", MsgIcon::Information);
        // The export is encoded in GBK, with a header row, a CRLF between rows and a semicolon
        // after every field.
        QCOMPARE(QByteArray::fromStdString(readAll((dir + "/one.txt").toStdString())),
                 QByteArray::fromStdString(utf8ToGbk(
                     "分类目录;子目录;名称;网址;备注;图片号;\r\n综合;;新闻;http://news.sina.com.cn/;;1;")));
        // The group's text file, imported again with a malformed line added.
        ui().answerPath(dir + "/group.txt");
        trigger(*w, "本组记录导出到文本文件");
        writeAll((dir + "/group.txt").toStdString(),
                 readAll((dir + "/group.txt").toStdString()) + "\r\n只有一个字段");
        ui().answerPath(dir + "/group.txt");
        trigger(*w, "从文本文件导入");
        expectLast("导入完毕！\n第 4 行缺少分组、名称或网址，没有导入。", MsgIcon::Information);
        QCOMPARE(childTexts(group(*w, "综合")), (QStringList{"新闻", "a;b", "新闻", "a；b"}));

        // Shortcut files to a folder and back into another group.
        select(*w, group(*w, "综合"));
        ui().answerPath(dir + "/links");
        // All four addresses of 综合 go out as shortcut files, but the import finds three sites; 下载
        // then lists them as shown.
        trigger(*w, "本组记录导出到文件夹（IE快捷方式）");
        expectLast("导出完毕！", MsgIcon::Information);
        select(*w, group(*w, "下载"));
        ui().answerPath(dir + "/links");
        ui().answerAsk(true);
        trigger(*w, "从文件夹导入（IE快捷方式）");
        // The second-to-last call is the count confirmation, answered yes by the answerAsk above;
        // the last is the result.
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text,
                 QString("共找到3个可供导入的网站。\n点击“是”导入到数据库中，点击“否”返回。"));
        expectLast("共导入：3个地址。", MsgIcon::Information, "成功");
        QCOMPARE(childTexts(group(*w, "下载")), (QStringList{"a;b", "a；b", "新闻"}));
        // A folder with no shortcuts reports that nothing was found.
        ui().answerPath(dir + "/nothing-here");
        trigger(*w, "从文件夹导入（IE快捷方式）");
        expectLast("没有找到可供导入的网站。", MsgIcon::Information, "提示");

        // Workbook out and in; the bookmark file out and in.
        select(*w, group(*w, "综合"));
        ui().answerPath(dir + "/group.xlsx");
        trigger(*w, "本组记录导出到电子表格");
        expectLast("导出成功！", MsgIcon::Information);
        ui().answerPath(dir + "/group.xlsx");
        trigger(*w, "从电子表格文件导入");
        expectLast("导入完毕！", MsgIcon::Information);
        // The workbook's four rows are appended to the four already there, 4 + 4 = 8.
        QCOMPARE(group(*w, "综合")->childCount(), 8);
        ui().answerPath(dir + "/bookmarks.html");
        trigger(*w, "全部记录导出为书签文件（HTML）");
        expectLast("导出成功！", MsgIcon::Information);
        // The fixture named Bookmarks imports four addresses into four new groups, named by their
        // folder paths. A README is refused as an unknown format.
        ui().answerPath(kFixtures + "Bookmarks");
        trigger(*w, "从书签文件导入（HTML）");
        expectLast("共导入：4个地址，新建4个分组。", MsgIcon::Information, "导入书签");
        QCOMPARE(childTexts(group(*w, "书签栏/开发")), QStringList{"Qt \"文档\""});
        ui().answerPath(kFixtures + "README.md");
        trigger(*w, "从书签文件导入（HTML）");
        expectLast("无法识别该书签文件的格式！", MsgIcon::Warning, "导入书签");
    }

    void browserBookmarkDialogListsTheProfiles() {
        // HOME is saved here and set back at the end of the slot.
        const QByteArray oldHome = qgetenv("HOME");
        const std::string home = m_fx->dir.file("user");
        std::filesystem::create_directories(home + "/.config/chromium/Default");
        std::filesystem::copy_file(kFixtures.toStdString() + "Bookmarks",
                                   home + "/.config/chromium/Default/Bookmarks");
        // With XDG_CONFIG_HOME unset, config lookups fall back to HOME/.config, where the copied
        // profile lies.
        qputenv("HOME", QByteArray::fromStdString(home));
        qunsetenv("XDG_CONFIG_HOME");
        auto w = window();
        trigger(*w, "从浏览器导入书签（Firefox、Chromium）");
        auto* d = w->findChild<BookmarkImportDialog*>("导入浏览器书签");
        QVERIFY(d);
        QCOMPARE(d->profiles()->count(), 1);
        QVERIFY(d->profiles()->item(0)->text().startsWith("Chromium — Default（默认）"));
        QTest::mouseClick(d->findChild<QPushButton*>("导入"), Qt::LeftButton);
        expectLast("共导入：4个地址，新建4个分组。", MsgIcon::Information, "导入书签");
        // mid(5) skips the five seeded groups; the imported folders follow as groups named by
        // their paths.
        QCOMPARE(topTexts(tree(*w)).mid(5),
                 (QStringList{"书签栏", "书签栏/开发", "书签栏/开发/C++", "其他书签"}));
        qputenv("HOME", oldHome);
    }

    // Command 4 returns true while locked, yet opens no window; once unlocked it opens one.
    // Closing that window calls relockIfIdle once, and the window then goes away.
    void commandFourOpensBehindTheLoginGate() {
        installFavourites(ctx());
        m_fx->unlocked = false;
        QVERIFY(ctx().commands.run(4));
        QVERIFY(!openedFavouritesWindow());
        m_fx->unlocked = true;
        QVERIFY(ctx().commands.run(4));
        FavouritesWindow* w = openedFavouritesWindow();
        QVERIFY(w);
        w->close();
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
        QTRY_VERIFY(!openedFavouritesWindow());
    }
};

// QTEST_MAIN provides the application and main. The moc include is needed because both Q_OBJECT
// classes are declared in this .cpp.
QTEST_MAIN(FavouritesWindowTest)
#include "favourites_window_test.moc"
