/*
 * Builds the import dialog and passes the chosen bookmark file to the favourites window. The
 * constructor lists the profiles found by findBrowserProfiles and keeps each profile's file path
 * in its list item. The two import slots, importChosen and importOther, both close the dialog
 * before calling FavouritesWindow::importBookmarkFile, so the dialog does nothing further once an
 * import starts.
 */
#include "modules/favourites/BookmarkImportDialog.h"

#include "host/AppContext.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "modules/favourites/FavouritesWindow.h"
#include "ui/Ui.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet {

BookmarkImportDialog::BookmarkImportDialog(AppContext& ctx, FavouritesWindow& window)
    : QDialog(&window), m_ctx(ctx), m_window(window) {
    setObjectName(QStringLiteral("导入浏览器书签"));
    setWindowTitle(QStringLiteral("导入浏览器书签"));
    // The dialog frees itself once closed, so whoever opens it need not keep or delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(QStringLiteral("请选择要导入书签的浏览器（书签文件夹将成为收藏夹的分组）："), this));
    m_profiles = new QListWidget(this);
    m_profiles->setObjectName(QStringLiteral("浏览器列表"));
    // HOME falls back to the Qt home path when unset; XDG_CONFIG_HOME is passed as an empty string
    // when it is unset.
    const QString home = qEnvironmentVariable("HOME", QDir::homePath());
    for (const BrowserProfile& p :
         findBrowserProfiles(home.toStdString(), qEnvironmentVariable("XDG_CONFIG_HOME").toStdString())) {
        const QString text =
            QStringLiteral("%1 — %2%3\n%4")
                .arg(QString::fromStdString(p.browser), QString::fromStdString(p.name),
                     p.isDefault ? QStringLiteral("（默认）") : QString(), QString::fromStdString(p.file));
        auto* item = new QListWidgetItem(text, m_profiles);
        // The path sits in Qt::UserRole, and importChosen reads it from there; the display text is
        // only for the user.
        item->setData(Qt::UserRole, QString::fromStdString(p.file));
    }
    if (m_profiles->count() > 0) {
        m_profiles->setCurrentRow(0);
    } else {
        auto* none = new QListWidgetItem(
            QStringLiteral("没有找到 Firefox 或 Chromium 的书签。\n请点击“其他文件…”选择书签文件。"),
            m_profiles);
        // With no flags the placeholder can be neither selected nor enabled, so it can never be
        // imported.
        none->setFlags(Qt::NoItemFlags);
    }
    // True only when the first row is a real profile; the placeholder has no ItemIsEnabled, so
    // "导入" starts disabled.
    const bool found = m_profiles->item(0) && (m_profiles->item(0)->flags() & Qt::ItemIsEnabled);
    column->addWidget(m_profiles, 1);

    auto* buttons = new QHBoxLayout;
    auto* other = new QPushButton(QStringLiteral("其他文件…"), this);
    other->setObjectName(QStringLiteral("其他文件"));
    auto* ok = new QPushButton(QStringLiteral("导入"), this);
    ok->setObjectName(QStringLiteral("导入"));
    ok->setDefault(true);
    ok->setEnabled(found);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("退出"));
    buttons->addWidget(other);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    column->addLayout(buttons);
    resize(520, 260);

    connect(ok, &QPushButton::clicked, this, &BookmarkImportDialog::importChosen);
    connect(other, &QPushButton::clicked, this, &BookmarkImportDialog::importOther);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    // A double-click on a profile imports it just as "导入" does.
    connect(m_profiles, &QListWidget::itemDoubleClicked, this, &BookmarkImportDialog::importChosen);
}

void BookmarkImportDialog::importChosen() {
    QListWidgetItem* item = m_profiles->currentItem();
    // With nothing selected the dialog stays open after the message.
    if (!item) {
        m_ctx.ui.info(QStringLiteral("请选择一个浏览器！"), QString(), this);
        return;
    }
    const QString file = item->data(Qt::UserRole).toString();
    // The dialog is closed first; deletion on close waits for the event loop, so m_window is still
    // usable on the next line.
    close();
    m_window.importBookmarkFile(file);
}

void BookmarkImportDialog::importOther() {
    // The filter is written as pairs of label and patterns, each part ended by '|'.
    FileDialogRequest request{
        QStringLiteral("选择书签文件"),
        QStringLiteral(
            "书签文件（places.sqlite;Bookmarks;*.html;*.htm）|places.sqlite;Bookmarks;*.html;*.htm|"
            "所有文件（*）|*|"),
        {},
        {}};
    const auto file = m_ctx.ui.openFile(request, this);
    // A cancelled pick leaves the dialog open.
    if (!file)
        return;
    close();
    m_window.importBookmarkFile(*file);
}

} // namespace bramblet
