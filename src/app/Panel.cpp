#include "app/Panel.h"

#include "app/Application.h"
#include "app/LoginGate.h"
#include "app/PanelParts.h"
#include "app/PanelRules.h"
#include "artwork/Artwork.h"
#include "ui/Ui.h"

#include <QAudioDevice>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLinearGradient>
#include <QMediaDevices>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSoundEffect>
#include <QToolButton>
#include <QWindow>

namespace bramblet {
namespace {

namespace art = bramblet::artwork;

constexpr int kHeaderHeight = 52;
constexpr int kMargin = 6;
constexpr int kStrip = 5;
constexpr int kGrip = 8;
/// The clock is polled more often than once a second so that no second is ever skipped (the
/// announcement falls on exact seconds); each second is handled once.
constexpr int kClockPollMs = 250;
constexpr int kDockMs = 200;
/// A moving panel saves its position once it has rested this long.
constexpr int kSaveAfterMs = 300;

const QColor kHeaderTop(133, 73, 168);
const QColor kHeaderBottom(79, 36, 104);
const QColor kBody(247, 245, 239);

QLabel* headerLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                    const char* colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

QToolButton* headerButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool sameDate(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool sameSecond(const LocalDateTime& a, const LocalDateTime& b) {
    return sameDate(a, b) && a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

} // namespace

Panel::Panel(Application& app, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), m_app(app),
      m_ctx(app.context()) {
    setObjectName(QStringLiteral("window"));
    setWindowTitle(panelTitle());
    setWindowIcon(art::appIcon());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kPanelDesignedWidth, kStartHeight);

    buildHeader();
    m_menu = new RollUpMenu(this);
    m_list = new CommandList(m_menu);
    m_displays = new PanelDisplays(m_menu);
    m_displays->hide();
    connect(m_menu, &RollUpMenu::groupClicked, this, &Panel::openGroup);
    connect(m_menu, &RollUpMenu::trayMenuRequested, this, &Panel::popUpTrayMenu);
    connect(m_list, &CommandList::trayMenuRequested, this, &Panel::popUpTrayMenu);
    connect(m_list, &CommandList::runRequested, this, [this](int command) { m_app.commands().run(command); });
    buildEdges();

    m_app.commands().setHandler(19, [this] { changeStyle(); });
    // Today's mark and the display follow the marks, the calendar settings and a restore.
    for (auto event : {&HostEvents::calendarSettingsChanged, &HostEvents::settingsReloaded})
        connect(&m_ctx.events, event, this, &Panel::refreshToday);
    connect(&m_ctx.events, &HostEvents::marksChanged, this, &Panel::refreshToday);

    connect(&m_clock, &QTimer::timeout, this, [this] { clockTick(clock().now()); });
    m_clock.start(kClockPollMs);
    connect(&m_dock, &QTimer::timeout, this, [this] { dockTick(QCursor::pos()); });
    m_dock.setInterval(kDockMs);
    m_saveMoves.setSingleShot(true);
    m_saveMoves.setInterval(kSaveAfterMs);
    connect(&m_saveMoves, &QTimer::timeout, this, &Panel::savePosition);

    // The start-up fill of the open group is silent: no click while the program starts.
    openGroup(0);
    m_clickOnSwitch = true;
}

Panel::~Panel() {
    savePosition();
}

void Panel::buildHeader() {
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("图标标签"));
    m_iconLabel->setPixmap(art::appIcon().pixmap(QSize(32, 32), devicePixelRatioF()));
    m_name = headerLabel(this, "名称标签", QStringLiteral("Bramblet"), pixelFont(16, true), "#ffffff");
    m_version = headerLabel(this, "版本标签", versionLabelText(), pixelFont(11, true), "#dcb8ec");
    m_title = headerLabel(this, "标题标签", QStringLiteral("万年历助手"), pixelFont(12), "#f7f5ef");
    auto* drag = new WindowDragFilter(this);
    for (QWidget* label : {static_cast<QWidget*>(m_iconLabel), static_cast<QWidget*>(m_name),
                           static_cast<QWidget*>(m_version), static_cast<QWidget*>(m_title)})
        drag->watch(label);

    m_padlock = new QLabel(this);
    m_padlock->setObjectName(QStringLiteral("画板2"));
    m_padlock->setFixedSize(24, 24);
    new ClickFilter(m_padlock, [this] { padlockClicked(); });
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("画板1"));
    m_mark->setFixedSize(18, 18);
    m_mark->setToolTip(QStringLiteral("今日有安排或记事"));
    m_mark->setCursor(Qt::PointingHandCursor);
    m_mark->hide();
    new ClickFilter(m_mark, [this] { todayMarkClicked(); });

    m_hide = headerButton(this, "最小按钮", QStringLiteral("－"), QStringLiteral("隐藏"));
    m_close = headerButton(this, "关闭按钮", QStringLiteral("×"), QStringLiteral("关闭"));
    const QString buttonStyle = QStringLiteral("QToolButton { color: #ffffff; border: none; border-radius: "
                                               "3px; font-weight: bold; font-size: 15px; }"
                                               "QToolButton:hover { background: rgba(255, 255, 255, 70); }"
                                               "QToolButton:pressed { background: rgba(0, 0, 0, 60); }");
    m_hide->setStyleSheet(buttonStyle);
    m_close->setStyleSheet(buttonStyle + QStringLiteral("QToolButton:hover { background: #d9423a; }"));
    connect(m_hide, &QToolButton::clicked, &m_app, &Application::hidePanel);
    connect(m_close, &QToolButton::clicked, &m_app, &Application::closeFromWindow);
}

void Panel::buildEdges() {
    struct Edge {
        Qt::Edges edges;
        const char* name;
    };
    const Edge edges[] = {
        {Qt::LeftEdge, "左箭头"},
        {Qt::RightEdge, "右箭头"},
        {Qt::TopEdge, "上箭头"},
        {Qt::BottomEdge, "下箭头"},
        {Qt::TopEdge | Qt::LeftEdge, "左上窗口尺寸调节钮"},
        {Qt::TopEdge | Qt::RightEdge, "右上窗口尺寸调节钮"},
        {Qt::BottomEdge | Qt::LeftEdge, "左下窗口尺寸调节钮"},
        {Qt::BottomEdge | Qt::RightEdge, "右下窗口尺寸调节钮"},
    };
    for (const Edge& edge : edges)
        m_edges.push_back(new EdgeGrip(edge.edges, edge.name, this));
}

void Panel::layoutContent() {
    const int w = width();
    const int h = height();
    m_iconLabel->setGeometry(8, 10, 32, 32);
    m_name->adjustSize();
    m_name->move(46, 7);
    m_title->adjustSize();
    m_title->move(46, 29);
    m_version->adjustSize();
    m_version->move(m_title->geometry().right() + 6, 31);
    m_close->setGeometry(w - 25, 5, 19, 19);
    m_hide->setGeometry(w - 45, 5, 19, 19);
    m_padlock->move(w - 31, 26);
    m_mark->move(w - 53, 29);

    m_menu->setGeometry(kMargin, kHeaderHeight, w - 2 * kMargin, h - kHeaderHeight - kMargin);
    const QRect listRect = m_menu->listRect();
    m_list->setGeometry(listRect);
    const int rows = m_list->count() * CommandList::kRowHeight;
    m_displays->setGeometry(listRect.adjusted(0, rows, 0, 0));
    m_displays->raise();

    const QRect strips[] = {
        {0, kGrip, kStrip, h - 2 * kGrip},
        {w - kStrip, kGrip, kStrip, h - 2 * kGrip},
        {kGrip, 0, w - 2 * kGrip, kStrip},
        {kGrip, h - kStrip, w - 2 * kGrip, kStrip},
        {0, 0, kGrip, kGrip},
        {w - kGrip, 0, kGrip, kGrip},
        {0, h - kGrip, kGrip, kGrip},
        {w - kGrip, h - kGrip, kGrip, kGrip},
    };
    for (size_t i = 0; i < m_edges.size(); ++i) {
        m_edges[i]->setGeometry(strips[i]);
        m_edges[i]->raise();
    }
}

// --- PanelView ----------------------------------------------------------------------------

void Panel::applyStyle(int style) {
    if (openGroupIndex() == kDisplayGroup)
        m_displays->drawPanelStyle(style, today());
}

void Panel::showLockState(LockState state, bool hasPassword) {
    if (!hasPassword) {
        m_padlock->clear();
        return;
    }
    m_padlock->setPixmap(art::pixmap(state == LockState::Locked ? art::kPadlockLocked : art::kPadlockUnlocked,
                                     QSize(24, 24), devicePixelRatioF()));
}

void Panel::refreshToday() {
    m_today = computeToday(clock().now(), m_ctx.settings.marks, displaySettings());
    drawTodayMark();
    if (openGroupIndex() == kDisplayGroup)
        drawDisplay();
}

const TodayCalendar& Panel::today() {
    if (!m_today)
        m_today = computeToday(clock().now(), m_ctx.settings.marks, displaySettings());
    return *m_today;
}

DisplaySettings Panel::displaySettings() const {
    DisplaySettings settings;
    if (!m_ctx.db.isOpen())
        return settings;
    if (const auto record = SettingsRecord::read(m_ctx.db)) {
        if (record->value("显示提示区") == "1")
            settings.sexagenaryMode = calendar::SexagenaryMode::ByLunarYear;
        settings.smallNewYear = record->raw("小年");
    }
    return settings;
}

void Panel::drawTodayMark() {
    const QString picture = todayMarkPicture(today().record());
    if (picture.isEmpty()) {
        m_mark->hide();
        return;
    }
    m_mark->setPixmap(art::pixmap(picture, QSize(18, 18), devicePixelRatioF()));
    m_mark->show();
}

void Panel::drawDisplay() {
    m_displays->drawPanelStyle(m_ctx.settings.panelStyle, today());
}

// --- Roll-up menu and commands ------------------------------------------------------------

int Panel::openGroupIndex() const {
    return m_menu->openGroup();
}

void Panel::openGroup(int group) {
    m_menu->setOpenGroup(group);
    m_list->fill(m_menu->openGroup(), m_app.commands());
    layoutContent();
    if (m_menu->openGroup() == kDisplayGroup) {
        drawDisplay();
        m_displays->show();
    } else {
        m_displays->hide();
    }
    if (m_clickOnSwitch)
        playClick();
}

void Panel::playClick() {
    if (!m_soundChecked) {
        m_soundChecked = true;
        // No audio device (a server, a test run): stay silent rather than report errors.
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            m_click = new QSoundEffect(this);
            m_click->setSource(art::clickSoundUrl());
        }
    }
    if (m_click)
        m_click->play();
}

void Panel::popUpTrayMenu(const QPoint& globalPos) {
    m_app.trayMenu().popup(globalPos);
}

void Panel::changeStyle() {
    const int style = nextPanelStyle(m_ctx.settings.panelStyle);
    // The style is kept for the next start; one that could not be stored is not shown either.
    if (!SettingsRecord::write(
            m_ctx.db, {{"小窗口式样", std::to_string(style)}, {"小窗口左边", ""}, {"小窗口顶边", ""}})) {
        m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
        return;
    }
    m_ctx.settings.panelStyle = style;
    applyStyle(style);
}

void Panel::padlockClicked() {
    if (m_ctx.settings.lockState == LockState::Locked)
        loginGate(m_ctx);
    else if (m_ctx.hasLoginPassword())
        lockPanel(m_ctx);
    else
        showLockState(LockState::Unlocked, false);
}

void Panel::todayMarkClicked() {
    // Nothing to show until the calendar window is there to show it.
    if (!m_ctx.services.showCalendarToday.available())
        return;
    if (loginGate(m_ctx))
        m_ctx.services.showCalendarToday();
}

// --- Timers -------------------------------------------------------------------------------

void Panel::clockTick(const LocalDateTime& now) {
    if (m_ticked && sameSecond(now, m_lastTick))
        return;
    m_ticked = true;
    m_lastTick = now;
    if (announcementDue(m_ctx.settings.announcementMode, now.minute, now.second)) {
        if (m_ctx.services.announcementRunning())
            return;
        m_ctx.services.announceTime();
    }
    if (m_today && !m_today->isSameDate(now)) { // past midnight: today's mark follows the date
        m_today = computeToday(now, m_ctx.settings.marks, displaySettings());
        drawTodayMark();
        emit m_ctx.events.dayChanged();
    }
    if (openGroupIndex() != kDisplayGroup || !isVisible())
        return;
    if (!sameDate(m_displays->drawnFor(), now)) {
        if (!m_today || !m_today->isSameDate(now))
            m_today = computeToday(now, m_ctx.settings.marks, displaySettings());
        drawDisplay();
    }
    m_displays->tickPanelClock(now);
}

void Panel::slideOut() {
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect out = slidOutOfEdge(geometry(), where->geometry());
    if (out.topLeft() == pos())
        return;
    move(out.topLeft());
    m_keptOut = true;
}

void Panel::dockTick(const QPoint& mouse) {
    const QScreen* where = screen();
    if (!where)
        return;
    // Called out by the tray, the panel waits for the pointer before it may hide again.
    if (m_keptOut) {
        if (!geometry().contains(mouse))
            return;
        m_keptOut = false;
    }
    const QRect next = dockStep(geometry(), where->geometry(), mouse);
    if (next.topLeft() != pos())
        move(next.topLeft());
}

void Panel::followDocking() {
    const QScreen* where = screen();
    const bool above = where && hiddenBehindEdge(geometry(), where->geometry());
    if (above == windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Hidden behind an edge the panel stays above everything so that its strip can be reached;
    // out in the open it is an ordinary window, so that every message, dialog and window the
    // program opens later comes up over it. The flag goes to the shown window directly:
    // setWindowFlags would hide and re-create it.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
    if (!above && isVisible())
        raise(); // slid out over the windows that are there now
}

void Panel::savePosition() {
    if (!m_movePending)
        return;
    m_saveMoves.stop();
    m_movePending = false;
    if (m_ctx.db.isOpen())
        SettingsRecord::write(m_ctx.db, {{"其他5", std::to_string(x())}, {"其他6", std::to_string(y())}});
}

// --- Events -------------------------------------------------------------------------------

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBody);
    QLinearGradient header(0, 0, 0, kHeaderHeight);
    header.setColorAt(0, kHeaderTop);
    header.setColorAt(1, kHeaderBottom);
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), header);
    p.setPen(kHeaderBottom);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
    // Only the top corners are rounded: the rounded shape reaches below the window.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width(), height() + 6), 3, 3);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void Panel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    followDocking();
    m_movePending = true;
    m_saveMoves.start();
}

void Panel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_list->refreshEnabled(m_app.commands()); // modules may have added handlers since
    m_dock.start();
    followDocking();
    if (openGroupIndex() == kDisplayGroup && !sameDate(m_displays->drawnFor(), clock().now()))
        refreshToday();
}

void Panel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_dock.stop();
    savePosition();
}

void Panel::closeEvent(QCloseEvent* event) {
    // The program ends only through its own shutdown; the application decides.
    event->ignore();
    m_app.closeFromWindow();
}

} // namespace bramblet
