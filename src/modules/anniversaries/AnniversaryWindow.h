#pragma once
// The window "添加纪念日": the anniversaries listed by name, the boxes of one anniversary,
// and add, change, delete and clear. The rules live in Anniversaries.

#include "modules/anniversaries/Anniversaries.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace bramblet {

struct AppContext;

class AnniversaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnniversaryWindow(AppContext& ctx, QWidget* parent = nullptr);

    void addAnniversary();
    void changeAnniversary();
    void deleteAnniversary();
    void clearAnniversaries();
    /// Reads the list again (after a restore) and empties the boxes.
    void reload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();
    void setRowTexts(int row, const AnniversaryEntry& entry);
    void rowChosen();
    void clearBoxes();
    void setNameColumnWidth();
    int selectedRow() const;
    AnniversaryInput input() const;
    void refuse(const AnniversaryRefusal& refusal);
    QWidget* fieldWidget(AnniversaryField field) const;

    AppContext& m_ctx;
    Anniversaries m_rules;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_calendar = nullptr;
    QLineEdit* m_startYear = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_day = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_add = nullptr;
    QMenu* m_menu = nullptr;
    /// The focus order of Enter and the arrow keys.
    QList<QWidget*> m_flow;
};

} // namespace bramblet
