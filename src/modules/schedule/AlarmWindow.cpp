/*
 * Builds the 闹钟定时 window over the alarm list that the ReminderSession holds. addAlarm gathers the
 * boxes into an AlarmInput and passes it, with one clock reading from the session, to
 * AlarmList::add. A refusal is shown and its box gets the focus; a success clears boxes. The list
 * view is rebuilt only in showRows, which runs on the session's alarmsChanged signal, so edits go
 * to the session and are then announced through alarmsEdited or dropAllAlarms. The preview
 * button's caption "停止" is the only record of a running preview, and m_closing lets closeEvent
 * tell a real close from the close box.
 */
#include "modules/schedule/AlarmWindow.h"
#include "ui/QtText.h"

#include "host/AppContext.h"
#include "modules/schedule/AlarmTimers.h"
#include "modules/schedule/CivilTime.h"
#include "modules/schedule/ReminderMusic.h"
#include "modules/schedule/ReminderSession.h"
#include "ui/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet {

// Entries alternate between a label and its patterns, split by '|'; the first label covers every
// pattern, and the later labels repeat their pattern text; ui.openFile reads this form.
const char* const kMusicFilter =
    "所有音乐文件|*.wav;*.wma;*.snd;*.au;*.aif;*.aiff;*.mid;*.midi;*.rmi;*.mp3;*.mp2;*.mp1;*.mpa;*.cda|"
    "*.wav;*.wma;*.snd;*.au;*.aif;*.aiff|*.wav;*.wma;*.snd;*.au;*.aif;*.aiff|*.mid;*.midi;*.rmi|"
    "*.mid;*.midi;*.rmi|*.mp3;*.mp2;*.mp1;*.mpa|*.mp3;*.mp2;*.mp1;*.mpa";

namespace {

// The validator accepts an optional minus sign and up to `digits` digits, so the box may hold "",
// "-" or "-12". Ranges are left to the refusals of AlarmList::add. The validator is a child of the
// edit and is deleted with it.
QLineEdit* numberBox(QWidget* parent, const char* name, int digits, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,%1}").arg(digits)), edit));
    edit->setFixedWidth(width);
    return edit;
}

QPushButton* button(QWidget* parent, const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

// WA_DeleteOnClose makes a close that goes through destroy the window; closeEvent lets a close
// pass only after hideOrClose has set m_closing.
AlarmWindow::AlarmWindow(AppContext& ctx, ReminderSession& session, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_session(session) {
    setObjectName(QStringLiteral("闹钟定时"));
    setWindowTitle(QStringLiteral("闹钟定时"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("闹钟超级列表框"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("提醒方式"), QStringLiteral("提示内容"), QStringLiteral("音乐"),
                             QStringLiteral("状态"), QStringLiteral("方式"), QStringLiteral("时间"),
                             QStringLiteral("分钟")});
    // One width per header label, in the order of the seven strings of AlarmTask::columns.
    const int widths[] = {185, 150, 70, 130, 36, 140, 40};
    for (int i = 0; i < 7; ++i)
        m_list->setColumnWidth(i, widths[i]);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("提醒方式组合框"));
    for (const char* name : kAlarmKindNames)
        m_kind->addItem(QString::fromUtf8(name));
    // Index -1 leaves no kind chosen, so the placeholder shows and add receives kindIndex -1 until
    // the user picks one.
    m_kind->setCurrentIndex(-1);
    m_kind->setPlaceholderText(QStringLiteral("请选择"));

    m_timeFrame = new QFrame(this);
    m_timeFrame->setObjectName(QStringLiteral("时间外形框"));
    m_hour = numberBox(m_timeFrame, "时编辑框", 2, 40);
    m_minute = numberBox(m_timeFrame, "分编辑框", 2, 40);
    auto* timeRow = new QHBoxLayout(m_timeFrame);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->addWidget(m_hour);
    timeRow->addWidget(new QLabel(QStringLiteral("时"), m_timeFrame));
    timeRow->addWidget(m_minute);
    timeRow->addWidget(new QLabel(QStringLiteral("分"), m_timeFrame));

    m_minutesFrame = new QFrame(this);
    m_minutesFrame->setObjectName(QStringLiteral("分钟外形框"));
    m_minutes = numberBox(m_minutesFrame, "分钟编辑框", 4, 56);
    auto* minutesRow = new QHBoxLayout(m_minutesFrame);
    minutesRow->setContentsMargins(0, 0, 0, 0);
    minutesRow->addWidget(m_minutes);
    minutesRow->addWidget(new QLabel(QStringLiteral("分钟"), m_minutesFrame));

    m_messageTick = new QCheckBox(QStringLiteral("提示信息"), this);
    m_messageTick->setObjectName(QStringLiteral("提示信息选择框"));
    m_messageTick->setChecked(true);
    m_message = new QComboBox(this);
    m_message->setObjectName(QStringLiteral("提示信息组合框"));
    m_message->setEditable(true);
    for (const char* text : kAlarmMessages)
        m_message->addItem(QString::fromUtf8(text));
    m_message->setCurrentIndex(0);
    m_message->setMinimumWidth(240);

    m_musicTick = new QCheckBox(QStringLiteral("提示音乐"), this);
    m_musicTick->setObjectName(QStringLiteral("提示音乐选择框"));
    m_music = new QLineEdit(this);
    m_music->setObjectName(QStringLiteral("播放音乐编辑框"));
    // The music box is read-only: chooseMusic fills it, and the event filter installed below
    // clears it on a double-click.
    m_music->setReadOnly(true);
    m_music->setPlaceholderText(QStringLiteral("双击清除"));
    m_music->installEventFilter(this);
    m_choose = button(this, "选择音乐", "选择音乐按钮");
    m_preview = button(this, "预听", "预听按钮");
    // Preview, delete and clear start disabled; chooseMusic enables preview, and showRows sets
    // delete and clear from the rows and the selection.
    m_preview->setEnabled(false);

    QPushButton* add = button(this, "添加", "添加按钮");
    m_delete = button(this, "删除", "删除按钮");
    m_clear = button(this, "清空", "清空按钮");
    QPushButton* hide = button(this, "隐藏", "隐藏按钮");
    m_delete->setEnabled(false);
    m_clear->setEnabled(false);

    m_now = new QLabel(this);
    m_now->setObjectName(QStringLiteral("现在时间标签"));
    m_uptime = new QLabel(this);
    m_uptime->setObjectName(QStringLiteral("起动时间标签"));
    auto* hint = new QLabel(
        QStringLiteral("提示：本窗口所添加的闹钟任务为临时的，其他更多功能请在日程安排窗口中添加"), this);
    hint->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("提醒方式："), this), 0, 0);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kind);
    kindRow->addWidget(m_timeFrame);
    kindRow->addWidget(m_minutesFrame);
    kindRow->addStretch(1);
    grid->addLayout(kindRow, 0, 1);
    grid->addWidget(m_messageTick, 1, 0);
    grid->addWidget(m_message, 1, 1);
    grid->addWidget(m_musicTick, 2, 0);
    auto* musicRow = new QHBoxLayout;
    musicRow->addWidget(m_music, 1);
    musicRow->addWidget(m_choose);
    musicRow->addWidget(m_preview);
    grid->addLayout(musicRow, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, m_delete, m_clear, hide})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* clocks = new QVBoxLayout;
    clocks->addWidget(m_now);
    clocks->addWidget(m_uptime);
    buttons->addLayout(clocks);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    resize(790, 440);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &AlarmWindow::kindChosen);
    connect(add, &QPushButton::clicked, this, &AlarmWindow::addAlarm);
    connect(m_delete, &QPushButton::clicked, this, &AlarmWindow::deleteAlarm);
    connect(m_clear, &QPushButton::clicked, this, &AlarmWindow::clearAlarms);
    connect(hide, &QPushButton::clicked, this, &AlarmWindow::hideOrClose);
    connect(m_choose, &QPushButton::clicked, this, &AlarmWindow::chooseMusic);
    connect(m_preview, &QPushButton::clicked, this, &AlarmWindow::togglePreview);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_delete->setEnabled(!m_list->selectedItems().isEmpty()); });
    // The session owns the alarms and announces changes; this is the only path by which the list
    // view follows them.
    connect(&m_session, &ReminderSession::alarmsChanged, this, &AlarmWindow::showRows);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("现在时间时钟"));
    connect(m_clockTimer, &QTimer::timeout, this, &AlarmWindow::showClock);
    // The timer only repaints the clock labels. The three direct calls set the frames for no kind,
    // fill the labels before the first timeout, and fill the list.
    m_clockTimer->start(1000);
    kindChosen(-1);
    showClock();
    showRows();
}

// alarmKindFields decides which of the hour-and-minute frame and the minutes frame a kind shows;
// the boxes keep their text while hidden.
void AlarmWindow::kindChosen(int kind) {
    const AlarmKindFields fields = alarmKindFields(kind);
    m_timeFrame->setVisible(fields.time);
    m_minutesFrame->setVisible(fields.minutes);
}

// The wall time comes from the session's clock reading, the same source the alarms use. Both
// labels print numbers unpadded, and the uptime is split as hours, minutes, seconds: 3725 seconds
// gives 1小时2分钟5秒钟.
void AlarmWindow::showClock() {
    const LocalDateTime now = civilTime(m_session.readClock().wall);
    m_now->setText(QStringLiteral(" 现在时间：%1时 %2分 %3秒").arg(now.hour).arg(now.minute).arg(now.second));
    const std::int64_t up = secondsSinceBoot();
    m_uptime->setText(
        QStringLiteral(" 计算机运行时间：%1小时%2分钟%3秒钟").arg(up / 3600).arg(up / 60 % 60).arg(up % 60));
}

// Existing items are reused: the view is trimmed from the end or padded with blank items until it
// has rowCount items, then only the cells whose text differs are rewritten, so unchanged cells
// keep their state.
void AlarmWindow::showRows() {
    const AlarmList& alarms = m_session.alarms();
    // The remembered row is -1 unless there is both a current index and some selected item, since
    // the current item can remain after the selection is cleared.
    const int selected = m_list->currentIndex().isValid() && !m_list->selectedItems().isEmpty()
                             ? m_list->indexOfTopLevelItem(m_list->currentItem())
                             : -1;
    while (m_list->topLevelItemCount() > alarms.rowCount())
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    while (m_list->topLevelItemCount() < alarms.rowCount())
        m_list->addTopLevelItem(new QTreeWidgetItem);
    for (int row = 0; row < alarms.rowCount(); ++row) {
        const auto columns = alarms.row(row).columns();
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        for (int c = 0; c < 7; ++c) {
            if (item->text(c) != qs(columns[static_cast<size_t>(c)]))
                item->setText(c, qs(columns[static_cast<size_t>(c)]));
        }
    }
    // A remembered row that lies past the new end loses the selection: with 3 rows, row 2 selected
    // and one row removed, 2 >= 2 clears it.
    if (selected >= alarms.rowCount())
        m_list->clearSelection();
    m_clear->setEnabled(alarms.rowCount() > 0);
    m_delete->setEnabled(alarms.rowCount() > 0 && !m_list->selectedItems().isEmpty());
}

// Maps a refusal's field to the widget that takes the focus. Music maps to the 选择音乐 button because
// the music box is read-only.
QWidget* AlarmWindow::fieldWidget(AlarmField field) const {
    switch (field) {
    case AlarmField::Kind:
        return m_kind;
    case AlarmField::Hour:
        return m_hour;
    case AlarmField::Minute:
        return m_minute;
    case AlarmField::Minutes:
        return m_minutes;
    case AlarmField::Message:
        return m_message;
    case AlarmField::Music:
        return m_choose;
    }
    return nullptr;
}

void AlarmWindow::addAlarm() {
    AlarmInput in;
    in.kindIndex = m_kind->currentIndex();
    in.hour = m_hour->text().toStdString();
    in.minute = m_minute->text().toStdString();
    in.minutes = m_minutes->text().toStdString();
    in.messageTicked = m_messageTick->isChecked();
    in.message = m_message->currentText().toStdString();
    in.musicTicked = m_musicTick->isChecked();
    in.music = m_music->text().toStdString();
    // A single clock reading supplies both the wall time and the time since boot for the new task.
    const auto result = m_session.alarms().add(in, m_session.readClock());
    if (const auto* refusal = std::get_if<AlarmRefusal>(&result)) {
        tell(m_ctx.ui, *refusal, this);
        if (refusal->focus)
            fieldWidget(*refusal->focus)->setFocus();
        return;
    }
    const AlarmAdded added = std::get<AlarmAdded>(result);
    if (added.clearTime) {
        m_hour->clear();
        m_minute->clear();
    }
    if (added.clearMinutes)
        m_minutes->clear();
    // The preview plays the file named in the music box, so it is stopped before that box is
    // cleared.
    stopPreview();
    m_music->clear();
    m_preview->setEnabled(false);
    // The session is told after the model changed; the new row is then selected and scrolled into
    // view by its index added.row.
    m_session.alarmsEdited();
    QTreeWidgetItem* item = m_list->topLevelItem(added.row);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_ctx.ui.info(QStringLiteral("添加成功！"), {}, this);
}

// The row index of the current item is passed to AlarmList::remove, which works because showRows
// keeps view item i for list row i.
void AlarmWindow::deleteAlarm() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || m_list->selectedItems().isEmpty())
        return;
    if (!m_ctx.ui.ask(QStringLiteral("你真的要停止并删除当前任务吗？"), QStringLiteral("删除"),
                      MsgIcon::Warning, this))
        return;
    m_session.alarms().remove(m_list->indexOfTopLevelItem(item));
    m_list->clearSelection();
    m_session.alarmsEdited();
    m_ctx.ui.info(QStringLiteral("删除成功！"), {}, this);
}

// Goes through the session's dropAllAlarms rather than AlarmList::clear directly; showRows then
// follows through the session.
void AlarmWindow::clearAlarms() {
    if (!m_ctx.ui.ask(QStringLiteral("你真的要停止并清空全部任务吗？"), QStringLiteral("全部删除"),
                      MsgIcon::Warning, this))
        return;
    m_session.dropAllAlarms();
    m_ctx.ui.info(QStringLiteral("清空成功！"), {}, this);
}

// While any row runs, the window only hides and the alarms keep ticking in the session. Otherwise
// it stops the preview, drops the alarms, and sets m_closing so that closeEvent lets close()
// through, which then deletes the window.
void AlarmWindow::hideOrClose() {
    if (m_session.alarms().hasRunning()) {
        hide();
        return;
    }
    stopPreview();
    m_session.dropAllAlarms();
    m_closing = true;
    close();
}

// Does nothing unless the caption says a preview runs. It restores the caption and re-enables the
// chooser and the music box, which togglePreview disabled.
void AlarmWindow::stopPreview() {
    if (m_preview->text() != QStringLiteral("停止"))
        return;
    m_session.music().stop();
    m_preview->setText(QStringLiteral("预听"));
    m_choose->setEnabled(true);
    m_music->setEnabled(true);
}

// An empty box does nothing and a second press stops the preview. No preview starts while the
// session's player is busy or when play fails, and in both cases the caption stays 预听.
void AlarmWindow::togglePreview() {
    if (m_music->text().isEmpty())
        return;
    if (m_preview->text() == QStringLiteral("停止")) {
        stopPreview();
        return;
    }
    // The preview plays through the shared player but is no reminder: the flag stays as it is.
    if (m_session.musicPlaying() || !m_session.music().play(m_music->text()))
        return;
    m_preview->setText(QStringLiteral("停止"));
    m_choose->setEnabled(false);
    m_music->setEnabled(false);
}

// The dialog opens in the home folder; a cancelled dialog leaves the box and the preview button as
// they were.
void AlarmWindow::chooseMusic() {
    const auto path = m_ctx.ui.openFile({QStringLiteral("选择音乐"),
                                         QString::fromUtf8(kMusicFilter),
                                         QString::fromStdString(m_ctx.paths.home),
                                         {}},
                                        this);
    if (!path)
        return;
    m_music->setText(*path);
    m_preview->setEnabled(true);
}

// Unless hideOrClose asked for it, the close is ignored and routed to hideOrClose, which may hide
// instead.
void AlarmWindow::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    hideOrClose();
}

// A minimise is undone, and hideOrClose is queued with a zero-delay single shot, so it runs from
// the event loop after this state change has been handled.
void AlarmWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        QTimer::singleShot(0, this, &AlarmWindow::hideOrClose);
    }
}

// Returning true consumes the double-click so the line edit does not act on it. The isEnabled
// check keeps the box from being cleared while a preview has it disabled.
bool AlarmWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_music && event->type() == QEvent::MouseButtonDblClick && m_music->isEnabled()) {
        m_music->clear();
        m_preview->setEnabled(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bramblet
