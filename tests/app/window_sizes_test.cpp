// Every window and dialog of the program, opened offscreen on a fresh data file, against one rule
// of size: a window with a fixed layout has a fixed size (the window manager then offers no
// maximise), and any other window, grown, gives the room to its lists, texts and pictures while
// its buttons keep their size.

#include "app/Modules.h"
#include "modules/anniversaries/AnniversariesModule.h"
#include "modules/anniversaries/AnniversaryWindow.h"
#include "modules/contacts/AddressBookDialog.h"
#include "modules/contacts/AddressBookWindow.h"
#include "modules/contacts/ContactsModule.h"
#include "modules/favourites/BookmarkImportDialog.h"
#include "modules/favourites/FavouritesDialog.h"
#include "modules/favourites/FavouritesModule.h"
#include "modules/favourites/FavouritesWindow.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/LedgerEntryDialog.h"
#include "modules/ledger/LedgerModule.h"
#include "modules/ledger/LedgerSettingsDialog.h"
#include "modules/net/NetModule.h"
#include "modules/net/NetSettings.h"
#include "modules/net/NetworkTimeWindow.h"
#include "modules/net/UpdateWindow.h"
#include "modules/net/WeatherWindow.h"
#include "modules/notes/NoteEditor.h"
#include "modules/notes/NotesBrowser.h"
#include "modules/notes/NotesModule.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/perpetual/DayQueryWindow.h"
#include "modules/perpetual/PerpetualModule.h"
#include "modules/schedule/AlarmWindow.h"
#include "modules/schedule/ReminderPopup.h"
#include "modules/schedule/ScheduleWindow.h"
#include "modules/schedule/ScheduleModule.h"
#include "modules/settings/AboutWindow.h"
#include "modules/settings/SettingsModule.h"
#include "modules/settings/SettingsWindow.h"
#include "modules/vault/VaultDialog.h"
#include "modules/vault/VaultModule.h"
#include "modules/vault/VaultWindow.h"
#include "support/ModuleFixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace bramblet;

namespace {

enum class Kind { Fixed, Stretches };

struct WindowCase {
    const char* name;
    Kind kind;
    std::function<QWidget*(test::ModuleFixture&)> open;
};

template <typename W> W* shown(W* window) {
    window->show();
    return window;
}

// The ones a person can see: the window's shown buttons and scrolling views.
template <typename T> QList<T*> visibleChildren(QWidget* window) {
    QList<T*> out;
    for (T* child : window->findChildren<T*>())
        if (child->isVisibleTo(window) && child->width() > 0)
            out << child;
    return out;
}

QString describe(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void settle(QWidget* window) {
    if (QLayout* layout = window->layout())
        layout->activate();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

const std::vector<WindowCase>& windowCases() {
    using F = test::ModuleFixture;
    static const std::vector<WindowCase> cases = {
        {"每日记事", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openNotesBrowser(f.ctx)); }},
        {"添加记事", Kind::Stretches,
         [](F& f) { return static_cast<QWidget*>(shown(new NoteEditor(f.ctx, NoteEditorMode::Add, openNotesBrowser(f.ctx)))); }},
        {"记事编辑", Kind::Stretches,
         [](F& f) { return static_cast<QWidget*>(openQuickNoteEditor(f.ctx, {2009, 5, 20})); }},
        {"添加纪念日", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openAnniversaryWindow(f.ctx)); }},
        {"万年历", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openCalendarWindow(f.ctx)); }},
        {"记事查询", Kind::Stretches,
         [](F& f) { return static_cast<QWidget*>(openDayQueryWindow(f.ctx, DayQueryMode::Notes)); }},
        {"吉日查询", Kind::Stretches,
         [](F& f) { return static_cast<QWidget*>(openDayQueryWindow(f.ctx, DayQueryMode::AuspiciousDays)); }},
        {"日程安排与提醒", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openScheduleWindow(f.ctx)); }},
        {"闹钟定时", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openAlarmWindow(f.ctx)); }},
        {"提醒", Kind::Fixed,
         [](F&) { return static_cast<QWidget*>(shown(new ReminderPopup(QStringLiteral("开会")))); }},
        {"记 账", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(ledger::openAccountingWindow(f.ctx)); }},
        {"记账 添加", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(new ledger::LedgerEntryDialog(
                 f.ctx, ledger::openAccountingWindow(f.ctx), ledger::EntryDialogMode::Add)));
         }},
        {"记账 添加收入项目", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(new ledger::LedgerEntryDialog(
                 f.ctx, ledger::openAccountingWindow(f.ctx), ledger::EntryDialogMode::AddIncomeItem)));
         }},
        {"记账设置", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(
                 shown(new ledger::LedgerSettingsDialog(f.ctx, ledger::openAccountingWindow(f.ctx))));
         }},
        {"通讯簿", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openAddressBook(f.ctx)); }},
        {"通讯簿 添加分组", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(
                 shown(new contacts::AddressBookDialog(*openAddressBook(f.ctx), contacts::BookDialogMode::AddGroup)));
         }},
        {"通讯簿 添加联系人", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(
                 new contacts::AddressBookDialog(*openAddressBook(f.ctx), contacts::BookDialogMode::AddContact)));
         }},
        {"通讯簿 更改图标", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(shown(
                 new contacts::AddressBookDialog(*openAddressBook(f.ctx), contacts::BookDialogMode::ChangeIcon)));
         }},
        {"通讯簿 移动联系人", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(shown(
                 new contacts::AddressBookDialog(*openAddressBook(f.ctx), contacts::BookDialogMode::MoveContact)));
         }},
        {"收藏夹", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openFavouritesWindow(f.ctx)); }},
        {"收藏夹 添加分组", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(
                 new FavouritesDialog(f.ctx, *openFavouritesWindow(f.ctx), FavouritesDialogMode::AddGroup, 0)));
         }},
        {"收藏夹 添加网址", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(
                 new FavouritesDialog(f.ctx, *openFavouritesWindow(f.ctx), FavouritesDialogMode::AddAddress, 0)));
         }},
        {"导入浏览器书签", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(shown(new BookmarkImportDialog(f.ctx, *openFavouritesWindow(f.ctx))));
         }},
        {"密码箱与备忘录", Kind::Stretches, [](F& f) { return static_cast<QWidget*>(openVaultWindow(f.ctx)); }},
        {"密码箱 添加分组", Kind::Fixed,
         [](F& f) {
             return static_cast<QWidget*>(shown(new VaultDialog(f.ctx, *openVaultWindow(f.ctx),
                                                                VaultDialogMode::AddGroup, VaultBook::Passwords, 0, {})));
         }},
        {"密码箱 添加记录", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(shown(new VaultDialog(f.ctx, *openVaultWindow(f.ctx),
                                                                VaultDialogMode::AddRecord, VaultBook::Passwords, 0, {})));
         }},
        {"备忘录 添加记录", Kind::Stretches,
         [](F& f) {
             return static_cast<QWidget*>(shown(new VaultDialog(f.ctx, *openVaultWindow(f.ctx),
                                                                VaultDialogMode::AddRecord, VaultBook::Memos, 0, {})));
         }},
        {"密码箱口令", Kind::Fixed,
         [](F& f) { return static_cast<QWidget*>(shown(new VaultPasswordDialog(f.ctx, *openVaultWindow(f.ctx)))); }},
        {"天气预报", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openWeatherWindow(f.ctx)); }},
        {"网络校时", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openNetworkTimeWindow(f.ctx)); }},
        {"检查新版本", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openUpdateWindow(f.ctx)); }},
        {"设置", Kind::Fixed, [](F& f) { return static_cast<QWidget*>(openSettingsWindow(f.ctx)); }},
        {"关于", Kind::Fixed, [](F&) { return static_cast<QWidget*>(shown(new settings::AboutWindow)); }},
    };
    return cases;
}

} // namespace

class WindowSizesTest : public QObject {
    Q_OBJECT

private slots:
    void windowsKeepTheirLayoutWhenResized_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < windowCases().size(); ++i)
            QTest::newRow(windowCases()[i].name) << int(i);
    }

    void windowsKeepTheirLayoutWhenResized() {
        QFETCH(int, index);
        const WindowCase& c = windowCases()[size_t(index)];
        test::ModuleFixture f;
        QVERIFY(f.opened);
        // The network windows talk to a port nobody listens on.
        net::NetSettings net = net::NetSettings::defaults();
        net.weatherServiceHost = net.updateHost = QStringLiteral("127.0.0.1:9");
        net.weatherPageHost.clear();
        net.daytimeServers = net.sntpServers = QStringList{QStringLiteral("127.0.0.1:9")};
        QDir().mkpath(QString::fromStdString(f.ctx.paths.home) + "/Data");
        QVERIFY(net.save(net::netSettingsFile(QString::fromStdString(f.ctx.paths.home))));
        installModules(f.ctx);

        QWidget* window = c.open(f);
        QVERIFY(window);
        QVERIFY(window->isWindow());
        settle(window);
        const bool fixed = window->minimumSize() == window->maximumSize();
        const QSize before = window->size();
        // Push and tool buttons; a check box or a radio button may take the width of its row.
        auto buttons = visibleChildren<QAbstractButton>(window);
        buttons.removeIf([](QAbstractButton* b) { return !qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b); });
        const auto views = visibleChildren<QAbstractScrollArea>(window);
        std::vector<QSize> buttonSizes, viewSizes;
        for (auto* b : buttons)
            buttonSizes.push_back(b->size());
        for (auto* v : views)
            viewSizes.push_back(v->size());

        window->resize(before + QSize(400, 300));
        settle(window);
        QStringList grownButtons, grownViews;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->width() > buttonSizes[i].width() + 8 || buttons[i]->height() > buttonSizes[i].height() + 8)
                grownButtons << describe(buttons[i]);
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i]->width() > viewSizes[i].width() && views[i]->height() > viewSizes[i].height())
                grownViews << describe(views[i]);
        qInfo().noquote() << c.name << (fixed ? "fixed" : "resizable") << before << "views" << views.size()
                          << "grown" << grownViews << "buttons grown" << grownButtons;

        if (c.kind == Kind::Fixed) {
            QVERIFY2(fixed, "a fixed layout has a fixed size");
            QCOMPARE(window->size(), before);
            QVERIFY(before.width() >= window->minimumSizeHint().width());
            QVERIFY(before.height() >= window->minimumSizeHint().height());
        } else {
            QVERIFY2(!fixed, "a window with a list or a text to grow may be made larger");
            QVERIFY2(!grownViews.isEmpty(), "the room goes to a list, a text or a picture");
            QVERIFY2(grownButtons.isEmpty(), qPrintable("buttons grew: " + grownButtons.join(", ")));
        }
        // Every window goes before the data file and the context it works on.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(WindowSizesTest)
#include "window_sizes_test.moc"
