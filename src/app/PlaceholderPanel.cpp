#include "app/PlaceholderPanel.h"

#include "artwork/Artwork.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramblet {
namespace {

const QColor kHeader(46, 125, 50);
const QColor kBackground(244, 248, 240);

QPixmap padlockPixmap(bool locked) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2.5));
    // The shackle swings open when unlocked.
    p.drawArc(QRectF(locked ? 6 : 11, 2, 12, 14), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(locked ? QColor(200, 150, 20) : QColor(120, 170, 90));
    p.drawRoundedRect(QRectF(3, 10, 18, 13), 2, 2);
    return pixmap;
}

} // namespace

QIcon brambletIcon() {
    return artwork::appIcon();
}

PlaceholderPanel::PlaceholderPanel(const CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), m_commands(commands) {
    setObjectName(QStringLiteral("window"));
    setWindowTitle(panelTitle());
    setWindowIcon(brambletIcon());
    setMinimumSize(195, 472);
    resize(kPanelDesignedWidth, kPanelDesignedHeight);

    auto* name = new QLabel(QStringLiteral("Bramblet"));
    name->setObjectName(QStringLiteral("名称标签"));
    auto* version = new QLabel(versionLabelText());
    version->setObjectName(QStringLiteral("版本标签"));
    for (QLabel* label : {name, version})
        label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_padlock = new QLabel;
    m_padlock->setObjectName(QStringLiteral("画板2"));
    m_padlock->setFixedSize(24, 24);
    auto* hide = new QToolButton;
    hide->setObjectName(QStringLiteral("最小按钮"));
    hide->setText(QStringLiteral("－"));
    hide->setToolTip(QStringLiteral("隐藏"));
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("关闭按钮"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭"));
    connect(hide, &QToolButton::clicked, this, &PlaceholderPanel::hideRequested);
    connect(close, &QToolButton::clicked, this, &PlaceholderPanel::closeRequested);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 4, 6);
    header->addWidget(name);
    header->addWidget(version);
    header->addStretch();
    header->addWidget(m_padlock);
    header->addWidget(hide);
    header->addWidget(close);

    m_menu = new QToolBox;
    m_menu->setObjectName(QStringLiteral("卷帘式菜单1"));
    auto* notice = new QLabel(QStringLiteral("面板正在建设中"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: #777;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addLayout(header);
    layout->addWidget(m_menu, 1);
    layout->addWidget(notice);
    refreshCommands();
    m_menu->setCurrentIndex(1);
}

void PlaceholderPanel::refreshCommands() {
    const int open = m_menu->currentIndex();
    while (m_menu->count() > 0) {
        QWidget* page = m_menu->widget(0);
        m_menu->removeItem(0);
        delete page;
    }
    for (int group = 0; group < static_cast<int>(kGroupCaptions.size()); ++group) {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("选择列表框1"));
        list->setFrameShape(QFrame::NoFrame);
        for (const auto& command : commandTable()) {
            if (command.group != group)
                continue;
            auto* item = new QListWidgetItem(QString::fromUtf8(command.caption), list);
            item->setData(Qt::UserRole, command.number);
            item->setSizeHint(QSize(0, 41));
            if (!m_commands.has(command.number))
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { m_commands.run(item->data(Qt::UserRole).toInt()); });
        m_menu->addItem(list, QString::fromUtf8(kGroupCaptions[static_cast<size_t>(group)]));
    }
    if (open >= 0)
        m_menu->setCurrentIndex(open);
}

void PlaceholderPanel::showLockState(LockState state, bool hasPassword) {
    if (!hasPassword) {
        m_padlock->clear();
        return;
    }
    m_padlock->setPixmap(padlockPixmap(state == LockState::Locked));
}

void PlaceholderPanel::closeEvent(QCloseEvent* event) {
    // The program ends only through its own shutdown; the application decides.
    event->ignore();
    emit closeRequested();
}

void PlaceholderPanel::showEvent(QShowEvent* event) {
    refreshCommands(); // handlers may have been added since
    QWidget::showEvent(event);
}

void PlaceholderPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.fillRect(QRect(0, 0, width(), 36), kHeader);
}

} // namespace bramblet
