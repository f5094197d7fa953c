#pragma once
// The window "日程安排与提醒": every schedule in a list, the editor of one schedule (category,
// rule and its parameters, validity range, text, four reminders), 添加, 修改, 删除, 清空, and the
// export of the schedules and anniversaries as an iCalendar file. The rules live in Schedules.

#include "modules/schedule/Schedules.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;

class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleWindow(AppContext& ctx, QWidget* parent = nullptr);

    void addSchedule();
    void changeSchedule();
    void deleteSchedule();
    void clearSchedules();
    void exportCalendar();
    /// Reads the list again (after a restore) and resets the editor.
    void reload();

    const Schedules& schedules() const { return m_rules; }

signals:
    /// The window is closing (it has hidden itself): today's reminders are worked out again.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ReminderRow {
        QCheckBox* box = nullptr;
        QLineEdit* message = nullptr;
        QLineEdit* music = nullptr;
        QPushButton* choose = nullptr;
        QLineEdit* hour = nullptr;
        QLineEdit* minute = nullptr;
    };

    void fillList();
    void setRowTexts(int row);
    static void writeRow(QTreeWidgetItem* item, const ScheduleRecord& r);
    int selectedRow() const;
    void rowChosen();
    void showRecord(const ScheduleRecord& record);
    void resetEditor();
    void ruleChosen(int rule);
    void applyCategory();
    void reminderTicked(int index, bool ticked);
    void chooseMusic(int index);
    ScheduleInput input() const;
    void fillStart(const std::array<std::optional<std::string>, 3>& fill);
    void refuse(const ScheduleRefusal& refusal);
    QWidget* fieldWidget(ScheduleField field) const;

    calendar::CalendarDate today() const;
    void changed();

    AppContext& m_ctx;
    Schedules m_rules;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_rule = nullptr;
    std::array<QLabel*, 3> m_paramLabels{};
    std::array<QLineEdit*, 3> m_params{};
    QLabel* m_hint = nullptr;
    std::array<QLineEdit*, 3> m_start{};
    std::array<QLineEdit*, 3> m_end{};
    QLineEdit* m_text = nullptr;
    QGroupBox* m_reminderGroup = nullptr;
    std::array<ReminderRow, kReminderCount> m_reminders{};
    QMenu* m_menu = nullptr;
};

} // namespace bramblet
