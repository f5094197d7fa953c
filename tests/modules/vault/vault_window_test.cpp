// The window 密码箱与备忘录 and its dialogs on the scripted toolkit and a real data file: the
// seeded tree, the layouts of the kinds, every check of the commands and of 备忘录管理 through
// the real widgets, the password shown only while pressed, the clipboard copy taken back
// only when still ours, and the vault password: set through its dialog, asked for when the
// window opens, five wrong answers.

#include "data/PasswordCipher.h"
#include "modules/vault/VaultDialog.h"
#include "modules/vault/VaultModule.h"
#include "modules/vault/VaultPassword.h"
#include "modules/vault/VaultWidgets.h"
#include "modules/vault/VaultWindow.h"
#include "support/ModuleFixture.h"
#include "support/TypeText.h"
#include "support/UiExpect.h"
#include "ui/GroupTreeWidget.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace bramblet;
using bramblet::test::ModuleFixture;
using bramblet::test::typeText;

namespace {

// The cheapest key-derivation cost the tests use. It is handed to every window built by window()
// and to changeVaultPassword, so that setting or checking a vault password stays quick.
constexpr VaultKdfCost kCheap{1, 8192};

// Returns the captions of the direct children of item, in order. A null item gives an empty list
// because the loop condition tests item before childCount().
QStringList childTexts(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

} // namespace

// Every test slot gets a fresh fixture and clipboard from init(). cleanup() then fails the test if
// any message or question reached the fake UI without a script, or if a scripted answer was never
// used.
class VaultWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Holds the clipboard guard that the windows copy passwords through. The tests call takeBack()
    // on it directly instead of waiting for its timer.
    std::unique_ptr<PasswordClipboard> m_clipboard;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    // WA_DeleteOnClose is turned off because the returned unique_ptr owns the window, so close()
    // must not delete it a second time. Failing to become active only warns, because the later
    // mouse clicks still reach the widgets.
    std::unique_ptr<VaultWindow> window(std::optional<VaultKey> key = std::nullopt) {
        auto w = std::make_unique<VaultWindow>(ctx(), std::move(key), *m_clipboard);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setKdfCost(kCheap);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the window did not become active");
        return w;
    }
    // The object-name lookups here return null when the widget is missing. Only click and type
    // check for that.
    static QTreeWidget* tree(VaultWindow& w) { return w.findChild<QTreeWidget*>("备忘录树型框"); }
    // Searches only the direct children of top-level item root, which is 0 for the password book
    // and 1 for the memo book as the tests use them. It returns nullptr when no caption matches,
    // and test 337 relies on that to check a deletion.
    static QTreeWidgetItem* groupItem(VaultWindow& w, int root, const QString& name) {
        QTreeWidgetItem* r = tree(w)->topLevelItem(root);
        for (int i = 0; i < r->childCount(); ++i)
            if (r->child(i)->text(0) == name)
                return r->child(i);
        return nullptr;
    }
    // processEvents lets pending layout settle before visualItemRect is read. scrollToItem puts
    // the rect on screen, so the click selects the item through the real mouse path.
    static void select(VaultWindow& w, QTreeWidgetItem* item) {
        QTreeWidget* t = tree(w);
        QCoreApplication::processEvents();
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    }
    // Toolbar buttons are found by the number in their object name. As the tests use them, 1 adds
    // a group, 2 renames it, 3 deletes it, 5 adds a record, 6 changes one and 7 deletes one. A
    // failed QVERIFY here returns only from this helper.
    static void click(VaultWindow& w, int button) {
        auto* b = w.findChild<QToolButton*>(QStringLiteral("工具条按钮%1").arg(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static VaultDialog* dialog(VaultWindow& w) { return w.findChild<VaultDialog*>("备忘录管理"); }
    // The box is cleared and focused, then filled key by key through typeText, so the widget sees
    // real key events. The QVERIFY2 message names the missing box.
    static void type(QWidget* parent, const char* box, const QString& text) {
        auto* edit = parent->findChild<QLineEdit*>(box);
        QVERIFY2(edit, box);
        edit->clear();
        edit->setFocus();
        typeText(edit, text);
    }
    // The tree's caption editor while it is shown; a new one when `previous` was closed.
    static QLineEdit* captionEditor(VaultWindow& w, QLineEdit* previous = nullptr) {
        // Skipping previous lets a caller wait with QTRY_VERIFY for the editor that replaces a
        // refused one, instead of getting the old one back.
        for (auto* line : tree(w)->viewport()->findChildren<QLineEdit*>())
            if (line != previous && line->isVisible())
                return line;
        return nullptr;
    }
    static void ok(QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>("确定"), Qt::LeftButton); }
    // A hidden label reads as "(hidden)", so one QCOMPARE checks both whether a row is shown for
    // the kind and what its caption says.
    static QString label(VaultWindow& w, const char* name) {
        auto* l = w.findChild<QLabel*>(name);
        return l->isVisible() ? l->text() : QStringLiteral("(hidden)");
    }
    // Compares the fake UI's most recent message call by text, icon and title.
    void expectLast(const QString& text, MsgIcon icon, const QString& title = {}) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    // Writes straight through PasswordBox, bypassing the window, into the named group of the
    // password book, using that group's own kind. It returns the new record's id, or 0 when no
    // group has that name.
    std::int64_t addRecord(const std::string& group, const VaultRecord& record,
                           const VaultKey* key = nullptr) {
        PasswordBox box(ctx().db, key);
        for (const TreeRow& g : box.groups(VaultBook::Passwords))
            if (g.name == group)
                return box
                    .addRecord(VaultBook::Passwords, g.id, box.kindOf(VaultBook::Passwords, g.id), record)
                    .id;
        return 0;
    }

private slots:
    // prepare() must succeed before any window is built. vaultGate().reset() clears the shared
    // gate that counts wrong vault-password answers, so a lockout from one test cannot carry into
    // the next.
    void init() {
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
        QVERIFY(PasswordBox(ctx().db).prepare());
        m_clipboard = std::make_unique<PasswordClipboard>();
        vaultGate().reset();
    }
    // The clipboard is released before the fixture, which is the reverse of the order init() made
    // them in.
    void cleanup() {
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_clipboard.reset();
        m_fx.reset();
    }

    void treeAndLayoutsOfTheKinds() {
        addRecord("银行账户", {"工商银行", "张三", "123456", "6222 0000", "4000 1234", "工资卡"});
        auto w = window();
        QCOMPARE(w->windowTitle(), QString("密码箱与备忘录"));
        QCOMPARE(tree(*w)->topLevelItem(0)->text(0), QString("密码箱"));
        QCOMPARE(childTexts(tree(*w)->topLevelItem(0)), (QStringList{"网络账户", "银行账户", "其他"}));
        QCOMPARE(childTexts(tree(*w)->topLevelItem(1)), (QStringList{"纪事", "其他"}));
        // A group with records waits behind its placeholder until it is opened.
        QTreeWidgetItem* bank = groupItem(*w, 0, "银行账户");
        // "." is the lone placeholder child of a group that has records.
        QCOMPARE(childTexts(bank), QStringList{"."});

        // The password root allows adding a group but not a record.
        select(*w, tree(*w)->topLevelItem(0));
        QCOMPARE(label(*w, "网络链接标签"), QString("网络链接："));
        QVERIFY(w->findChild<QAction*>("添加分组")->isEnabled());
        QVERIFY(!w->findChild<QAction*>("添加")->isEnabled());
        // The memo root hides the user-name row but keeps the notes row.
        select(*w, tree(*w)->topLevelItem(1));
        QCOMPARE(label(*w, "用户名称标签"), QString("(hidden)"));
        QCOMPARE(label(*w, "备注信息标签"), QString("备注信息："));
        // Made wider, a memo's title box stays beside its label: the room goes into the box.
        auto* title = w->findChild<QLineEdit*>("标题框");
        QCoreApplication::processEvents(); // laid out for the memo's rows
        const int titleLeft = title->x();
        const int titleWidth = title->width();
        // The window grows by 400 pixels. The title box must keep its x and gain more than 300 of
        // that width.
        w->resize(w->size() + QSize(400, 0));
        QCoreApplication::processEvents();
        QCOMPARE(title->x(), titleLeft);
        QVERIFY(title->width() > titleWidth + 300);
        // The password book's 其他 group shows a password row but no link row.
        select(*w, groupItem(*w, 0, "其他"));
        QCOMPARE(label(*w, "密码标签"), QString("密    码："));
        QCOMPARE(label(*w, "网络链接标签"), QString("(hidden)"));

        // Expanding the group swaps the placeholder for the stored record.
        bank->setExpanded(true);
        QCOMPARE(childTexts(bank), QStringList{"工商银行"});
        // A bank record relabels the shared boxes: the link box holds the fourth field given to
        // addRecord, "6222 0000", under the caption 账    号.
        select(*w, bank->child(0));
        QCOMPARE(label(*w, "标题标签"), QString("开户银行："));
        QCOMPARE(label(*w, "网络链接标签"), QString("账    号："));
        QCOMPARE(label(*w, "邮箱地址标签"), QString("卡    号："));
        QCOMPARE(w->findChild<QLineEdit*>("网络链接框")->text(), QString("6222 0000"));
        QVERIFY(w->findChild<QAction*>("修改")->isEnabled());
        QVERIFY(!w->findChild<QAction*>("添加分组")->isEnabled());

        // The password is masked and shows only while the left button is held on it.
        auto* password = w->findChild<QLineEdit*>("密码框");
        QCOMPARE(password->text(), QString("123456"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::mousePress(password, Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(password, Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    void commandChecksThroughTheToolBar() {
        addRecord("网络账户", {"邮箱", "me", "pw"});
        auto w = window();
        QTreeWidgetItem* web = groupItem(*w, 0, "网络账户");
        web->setExpanded(true);
        // Each case pairs a selection (or none) with a toolbar button, the expected message and
        // the expected icon. No case may open the dialog.
        struct Case {
            QTreeWidgetItem* node; ///< nullptr: nothing selected
            int button;
            const char* message;
            MsgIcon icon;
        };
        constexpr auto I = MsgIcon::Information;
        constexpr auto W = MsgIcon::Warning;
        QTreeWidgetItem* root = tree(*w)->topLevelItem(0);
        QTreeWidgetItem* record = web->child(0);
        const Case cases[] = {
            {nullptr, 1, "请选定一个分组！", I},  {record, 1, "请不要在这里添加分组！", I},
            {root, 2, "请不要修改这个目录！", I}, {record, 2, "如果您要重新命名该记录，请选择修改！", I},
            {root, 3, "请不要删除这个目录！", I}, {record, 3, "这个不是分组目录！", I},
            {root, 5, "请选择一个类别！", W},     {web, 6, "请选择要修改的记录！", W},
            {root, 7, "请选择要删除的记录！", W},
        };
        for (const Case& c : cases) {
            if (c.node) {
                select(*w, c.node);
            } else {
                // The nothing-selected case needs both calls, clearing the current item as well as
                // the selection.
                tree(*w)->setCurrentItem(nullptr);
                tree(*w)->clearSelection();
            }
            // Clearing the log makes last() this click's message alone. QVERIFY2 then guards
            // against null before last() is dereferenced.
            ui().clear();
            click(*w, c.button);
            QVERIFY2(ui().last(), c.message);
            QCOMPARE(ui().last()->text, QString::fromUtf8(c.message));
            QCOMPARE(int(ui().last()->icon), int(c.icon));
            QVERIFY(!dialog(*w));
        }
    }

    void addGroupsThroughTheDialog() {
        auto w = window();
        select(*w, groupItem(*w, 0, "网络账户"));
        click(*w, 1);
        VaultDialog* d = dialog(*w);
        QVERIFY(d);
        QApplication::processEvents();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->windowTitle(), QString("添加分组"));
        auto* book = d->findChild<QComboBox*>("目录类别");
        auto* type = d->findChild<QComboBox*>("目录类型");
        QCOMPARE(book->currentText(), QString("密码箱"));
        // The type starts unchosen at index -1, so the first OK must warn and move focus to the
        // type box.
        QCOMPARE(type->currentIndex(), -1);
        this->type(d, "目录名称", "工资卡");
        ok(d);
        expectLast("请为密码箱选择一个类型！", MsgIcon::Warning);
        QVERIFY(type->hasFocus());
        // Two presses of Down go from -1 to index 0 and then to 1, which is 银行账户.
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QString("银行账户"));
        // A single space counts as an empty name.
        this->type(d, "目录名称", " ");
        ok(d);
        expectLast("分组名称不能为空！", MsgIcon::Warning);
        // 全部记录 is refused as taken even though no seeded group has that name.
        this->type(d, "目录名称", "全部记录");
        ok(d);
        expectLast("该分组名称已经存在！", MsgIcon::Warning);
        this->type(d, "目录名称", "工资卡");
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        // The new group becomes the current item and is stored last, with kind "3" for the 银行账户
        // choice.
        QCOMPARE(tree(*w)->currentItem()->text(0), QString("工资卡"));
        QCOMPARE(PasswordBox(ctx().db).groups(VaultBook::Passwords).back().kind, std::string("3"));

        // The memo book: no type to choose.
        QTest::keyClick(book, Qt::Key_Down);
        QVERIFY(!type->isEnabled());
        this->type(d, "目录名称", "读书");
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        QCOMPARE(childTexts(tree(*w)->topLevelItem(1)), (QStringList{"纪事", "其他", "读书"}));
    }

    void addChangeRenameAndDeleteRecords() {
        auto w = window();
        QTreeWidgetItem* bank = groupItem(*w, 0, "银行账户");
        select(*w, bank);
        click(*w, 5);
        VaultDialog* d = dialog(*w);
        QCOMPARE(d->windowTitle(), QString("添加记录"));
        // In a bank group, an empty form asks for the account name first.
        ok(d);
        expectLast("请输入账户名称！", MsgIcon::Warning);
        type(d, "标题框", "招商银行");
        type(d, "用户名称框", "李四");
        type(d, "密码框", "888888");
        type(d, "网络链接框", "6225");
        ok(d);
        expectLast("添加成功！", MsgIcon::Information);
        // Pressing OK again with the same fields is refused as a duplicate, under the title 错误.
        ok(d);
        expectLast("你要添加的记录已经存在！", MsgIcon::Warning, "错误");
        QTest::mouseClick(d->findChild<QPushButton*>("退出"), Qt::LeftButton);
        // The dialog goes away through the event loop, hence QTRY_VERIFY.
        QTRY_VERIFY(!dialog(*w));
        QCOMPARE(childTexts(bank), QStringList{"招商银行"});
        QCOMPARE(tree(*w)->currentItem()->text(0), QString("招商银行"));
        // Stored in the older form (no vault password), shown deciphered.
        RecordSet rs = ctx().db.query("select 密码 from 密码箱 where 标题='招商银行'");
        rs.moveFirst();
        // readField counts columns from 1.
        QCOMPARE(QString::fromStdString(rs.readField(1).text()),
                 QString::fromStdString(encipherPasswordField("888888")));
        QCOMPARE(w->findChild<QLineEdit*>("密码框")->text(), QString("888888"));

        // Button 6 on the record just added opens the dialog filled with its current values.
        click(*w, 6);
        d = dialog(*w);
        QCOMPARE(d->windowTitle(), QString("修改记录"));
        QCOMPARE(d->findChild<QLineEdit*>("密码框")->text(), QString("888888"));
        type(d, "密码框", "999999");
        ok(d);
        expectLast("修改成功！", MsgIcon::Information);
        QCOMPARE(w->findChild<QLineEdit*>("密码框")->text(), QString("999999"));
        QTest::mouseClick(d->findChild<QPushButton*>("退出"), Qt::LeftButton);

        // Renaming the group in place, typed into the caption editor: a blank name and the
        // root's name are refused and editing starts again with the old name.
        auto* t = w->findChild<ui::GroupTreeWidget*>("备忘录树型框");
        // Each refused name gives a warning and restarts editing with the old caption, which is
        // why every loop round waits for a fresh editor.
        select(*w, bank);
        click(*w, 2);
        QCOMPARE(t->renaming(), bank);
        QLineEdit* editor = nullptr;
        for (const char* refused : {"  ", "全部记录"}) {
            QTRY_VERIFY((editor = captionEditor(*w, editor)));
            editor->selectAll();
            ui().clear();
            typeText(editor, refused);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(ui().last());
            // "  " trims to nothing and so draws the empty-name warning, while 全部记录 draws the
            // name-taken one.
            expectLast(QString(refused).trimmed().isEmpty() ? "分组名称不能为空！" : "该分组名称已经存在！",
                       MsgIcon::Warning);
            QCOMPARE(bank->text(0), QString("银行账户"));
        }
        QTRY_VERIFY((editor = captionEditor(*w, editor)));
        editor->selectAll();
        // Surrounding spaces are trimmed before saving. The store keeps groups in the order 网络账户,
        // 银行账户, 其他, so index 1 is the renamed group.
        typeText(editor, " 储蓄卡 ");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(bank->text(0), QString("储蓄卡"));
        QCOMPARE(PasswordBox(ctx().db).groups(VaultBook::Passwords)[1].name, std::string("储蓄卡"));

        select(*w, bank->child(0));
        // The queued yes answers the confirmation question asked before the deletion.
        ui().answerAsk(true);
        click(*w, 7);
        expectLast("删除成功！", MsgIcon::Information);
        QCOMPARE(bank->childCount(), 0);
        select(*w, bank);
        ui().answerAsk(true);
        click(*w, 3);
        // The confirmation question is the second-to-last call and the success message is the
        // last.
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text,
                 QString("你真的要删除当前分组及其中的所有记录吗？"));
        QVERIFY(!groupItem(*w, 0, "储蓄卡"));
    }

    void copiedPasswordIsTakenBackOnlyWhileStillOurs() {
        addRecord("网络账户", {"邮箱", "me", "s3cret"});
        auto w = window();
        QTreeWidgetItem* web = groupItem(*w, 0, "网络账户");
        web->setExpanded(true);
        select(*w, web->child(0));
        QTest::mouseClick(w->findChild<QPushButton*>("复制密码"), Qt::LeftButton);
        QClipboard* clipboard = QGuiApplication::clipboard();
        QCOMPARE(clipboard->text(), QString("s3cret"));
        // The KDE password-manager hint with the value "secret" travels with the copied text, for
        // clipboard histories that honour it.
        QCOMPARE(clipboard->mimeData()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(m_clipboard->holding());
        m_clipboard->takeBack(); // what the 30 s timer does
        QCOMPARE(clipboard->text(), QString());

        // Copying again and then overwriting the clipboard checks that takeBack leaves content it
        // no longer owns alone.
        QTest::mouseClick(w->findChild<QPushButton*>("复制密码"), Qt::LeftButton);
        clipboard->setText("the user copied something else");
        m_clipboard->takeBack();
        QCOMPARE(clipboard->text(), QString("the user copied something else"));
    }

    void vaultPasswordSetAskedAndLockedAfterFiveWrong() {
        const auto id = addRecord("网络账户", {"邮箱", "me", "s3cret"});
        {
            auto w = window();
            w->findChild<QAction*>("设置密码箱口令")->trigger();
            auto* d = w->findChild<QDialog*>("密码箱口令");
            QVERIFY(d);
            // Two different entries are refused before anything is stored.
            type(d, "新口令", "芝麻开门");
            type(d, "再次输入", "芝麻关门");
            ok(d);
            expectLast("两次输入的口令不相同，请重新输入！", MsgIcon::Warning, "密码箱口令");
            type(d, "新口令", "芝麻开门");
            type(d, "再次输入", "芝麻开门");
            ok(d);
            // The message counts the passwords re-enciphered, here the one record added above.
            expectLast("密码箱口令已设置，1个密码已用新口令重新加密。", MsgIcon::Information, "密码箱口令");
            QVERIFY(w->hasKey());
            w->close();
        }
        // After the window is gone, the stored field must be in the sealed form.
        RecordSet rs = ctx().db.query("select 密码 from 密码箱 where ID=" + std::to_string(id));
        rs.moveFirst();
        QVERIFY(isSealedPasswordField(rs.readField(1).text()));

        // Opening asks for it: cancel, wrong, right.
        ui().answerInput(std::nullopt);
        QVERIFY(!openVaultWindow(ctx()));
        ui().answerInput(QString("芝麻关门"));
        ui().answerInput(QString("芝麻开门"));
        VaultWindow* w = openVaultWindow(ctx());
        QVERIFY(w);
        // Within one openVaultWindow call a wrong answer is followed by another question, and the
        // wrong one reports four tries left.
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("口令错误！还可以再试4次。"));
        QVERIFY(w->selectNode(VaultBook::Passwords, "网络账户", "邮箱"));
        QCOMPARE(w->findChild<QLineEdit*>("密码框")->text(), QString("s3cret"));
        w->close();
        // Closing the window opened by openVaultWindow makes openedVaultWindow return null, once
        // the event loop has run.
        QTRY_VERIFY(!openedVaultWindow());

        // Five wrong in a row: the box stays shut, even for the right one, for five minutes.
        for (int i = 0; i < 5; ++i)
            ui().answerInput(QString("错"));
        QVERIFY(!openVaultWindow(ctx()));
        expectLast("口令已连续输错五次，请五分钟后再试！", MsgIcon::Warning, "密码箱与备忘录");
        // While the lock lasts, even the right answer is refused and the message names the wait
        // remaining.
        ui().answerInput(QString("芝麻开门"));
        QVERIFY(!openVaultWindow(ctx()));
        QVERIFY(ui().last()->text.startsWith("口令已连续输错五次，请在"));
    }

    void vaultPasswordChangedAndRemovedInTheWindow() {
        // Setting a password with no old key returns the derived key. That key goes into addRecord
        // and then into the window, just as openVaultWindow would supply it.
        VaultPasswordChange set = changeVaultPassword(ctx().db, nullptr, "旧口令", kCheap);
        QVERIFY(set.key);
        const auto id = addRecord("网络账户", {"邮箱", "me", "s3cret"}, &*set.key);
        auto w = window(std::move(set.key));
        const auto stored = [&] {
            RecordSet rs = ctx().db.query("select 密码 from 密码箱 where ID=" + std::to_string(id));
            rs.moveFirst();
            return rs.readField(1).text();
        };
        const std::string before = stored();

        // Alt+K opens the 口令 menu and S triggers its set action. Its caption reads 更改 while a
        // vault password exists.
        QTest::keyClick(w.get(), Qt::Key_K, Qt::AltModifier);
        auto* menu = w->findChild<QMenu*>("口令");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(w->findChild<QAction*>("设置密码箱口令")->text(), QString("更改密码箱口令(&S)…"));
        QTest::keyClick(menu, Qt::Key_S);
        QDialog* d = nullptr;
        QTRY_VERIFY((d = w->findChild<QDialog*>("密码箱口令")));
        // The dialog opens with empty boxes, and an empty new password is refused.
        ok(d);
        expectLast("口令不能为空！", MsgIcon::Warning, "密码箱口令");
        type(d, "新口令", "新口令");
        type(d, "再次输入", "新口令");
        ok(d);
        expectLast("密码箱口令已更改，1个密码已用新口令重新加密。", MsgIcon::Information, "密码箱口令");
        // The field is sealed again, now under the new key, so its stored text differs from
        // before.
        QVERIFY(isSealedPasswordField(stored()));
        QVERIFY(stored() != before);
        QVERIFY(w->selectNode(VaultBook::Passwords, "网络账户", "邮箱"));
        QCOMPARE(w->findChild<QLineEdit*>("密码框")->text(), QString("s3cret"));

        // Removing it: asked first (No keeps it), then every password back in the older form.
        ui().answerAsk(false);
        w->findChild<QAction*>("取消密码箱口令")->trigger();
        QVERIFY(hasVaultPassword(ctx().db));
        ui().answerAsk(true);
        w->findChild<QAction*>("取消密码箱口令")->trigger();
        expectLast("密码箱口令已取消。", MsgIcon::Information, "密码箱口令");
        QVERIFY(!hasVaultPassword(ctx().db));
        QVERIFY(!w->hasKey());
        // After removal the field matches the older enciphered form byte for byte. The remove
        // action is then disabled and the set caption returns to 设置.
        QCOMPARE(stored(), encipherPasswordField("s3cret"));
        QVERIFY(!w->findChild<QAction*>("取消密码箱口令")->isEnabled());
        QCOMPARE(w->findChild<QAction*>("设置密码箱口令")->text(), QString("设置密码箱口令(&S)…"));
    }

    void commandFiveOpensBehindTheLoginGate() {
        // Command 5 reports success while the login gate is shut but opens no window. Once the
        // gate is unlocked it opens one, and closing that window calls relockIfIdle exactly once.
        installVault(ctx());
        m_fx->unlocked = false;
        QVERIFY(ctx().commands.run(5));
        QVERIFY(!openedVaultWindow());
        m_fx->unlocked = true;
        QVERIFY(ctx().commands.run(5));
        VaultWindow* w = openedVaultWindow();
        QVERIFY(w);
        w->close();
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
        QTRY_VERIFY(!openedVaultWindow());
    }
};

// QTEST_MAIN creates the application object the widgets need. The moc include is required because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(VaultWindowTest)
#include "vault_window_test.moc"
