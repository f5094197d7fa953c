#pragma once
// The dialog "导入浏览器书签": the bookmark files of the Firefox and Chromium profiles found on
// this desktop, the default ones first; "导入" reads the chosen one, "其他文件…" lets the user
// pick any places.sqlite, Bookmarks or bookmark HTML file.

#include <QDialog>

class QListWidget;

namespace bramblet {

struct AppContext;
class FavouritesWindow;

class BookmarkImportDialog : public QDialog {
    Q_OBJECT
public:
    BookmarkImportDialog(AppContext& ctx, FavouritesWindow& window);

    QListWidget* profiles() const { return m_profiles; }
    /// "导入": the chosen profile's file.
    void importChosen();
    /// "其他文件…".
    void importOther();

private:
    AppContext& m_ctx;
    FavouritesWindow& m_window;
    QListWidget* m_profiles = nullptr;
};

} // namespace bramblet
