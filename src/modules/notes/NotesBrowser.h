#pragma once
// The notes browser "每日记事": every note in a lazily filled year/month/day tree, a search
// list, and the commands of the menu 记事管理 (add, modify, delete by day, month or year,
// clear the search list, import from and export to a folder of text files). The rules
// live in DailyNotes; this window keeps its tree and list in step with them.

#include "modules/notes/DailyNotes.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;
class DateEdit;
class NoteEditor;
enum class NoteEditorMode;

class NotesBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit NotesBrowser(AppContext& ctx, QWidget* parent = nullptr);

    // Read and updated by the editor.
    QString dateBoxText() const;
    QString contentText() const;
    void setContentText(const QString& text);
    /// The note the date and content boxes show (a tree day or a search row).
    std::optional<NoteRow> shownNote() const { return m_shown; }

    /// How far removing a day prunes the tree: the month and year when they are left
    /// empty, the month only, or nothing (the day moves within its month).
    enum class Prune { Full, MonthOnly, None };
    void addDayToTree(const NoteDate& date);
    void removeDayFromTree(const NoteDate& date, Prune prune);
    /// Gives the moved note's search row (the selected one on the search tab, else the row
    /// of `previousDayValue`) its new day.
    void retargetSearchRow(std::int64_t previousDayValue, const NoteRow& moved);
    /// Empties the tree and fills its first level again.
    void rebuildTree();
    /// After a restore: the tree from the new data file, an empty search list and boxes.
    void reload();
    /// After a change made here or elsewhere: the loaded tree, the search rows and the boxes
    /// follow the table; a shown note that is gone leaves nothing highlighted.
    void followStore();

    // The commands of 记事管理 and the search button.
    void search();
    NoteEditor* addNote();
    NoteEditor* modifyNote();
    void deleteNotes();
    void clearSearchList();
    void importFolder();
    void exportSelection();

    bool onSearchTab() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    void buildActions();
    void fillYears();
    void selectToday();
    void loadChildren(QTreeWidgetItem* item);
    void ensureLoaded(QTreeWidgetItem* item);
    QTreeWidgetItem* makeItem(NoteLevel level, int value, bool withPlaceholder);
    QTreeWidgetItem* findYear(int year) const;
    static QTreeWidgetItem* childWithValue(QTreeWidgetItem* parent, int value);
    QTreeWidgetItem* insertSorted(QTreeWidgetItem* parent, NoteLevel level, int value);
    /// The children of `parent` (the years when null) become `stored`.
    void reconcileLevel(QTreeWidgetItem* parent, const std::vector<int>& stored);
    NoteScope scopeOf(const QTreeWidgetItem* item) const;
    void pruneUpwards(QTreeWidgetItem* month, QTreeWidgetItem* year, Prune prune);

    void showTreeSelection();
    void showListSelection();
    void showNote(const std::optional<NoteRow>& row, const QString& text);
    void emptyBoxes();
    void tabChanged();
    void updateClearVisibility();
    void applyColumnWidthRule();
    int listPageRows() const;
    void addSearchRow(const NoteRow& row);
    void removeSearchRows(const NoteScope& scope);
    NoteEditor* openEditor(NoteEditorMode mode);
    void afterDeletion(const char* message);

    AppContext& m_ctx;
    DailyNotes m_notes;
    std::optional<NoteRow> m_shown;

    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_searchBox = nullptr;
    DateEdit* m_dateBox = nullptr;
    QPlainTextEdit* m_content = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_add = nullptr;
    QAction* m_modify = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_import = nullptr;
    QAction* m_export = nullptr;
};

/// The date text of a search row (the date-entry field's text of 记事年/月/日).
QString searchRowText(const NoteDate& date);

} // namespace bramblet
