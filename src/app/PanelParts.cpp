#include "app/PanelParts.h"

#include "app/PanelRules.h"
#include "artwork/Artwork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWindow>

namespace bramblet {
namespace {

const QColor kHover(255, 231, 169);
const QColor kSelected(253, 200, 38);
const QColor kCaption(61, 68, 81);
const QColor kCaptionDisabled(152, 161, 174);
constexpr int kCommandRole = Qt::UserRole;

/// The rows of 选择列表框1: icon at the left edge, caption after it, the whole row in the hover
/// or selection colour.
class CommandRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool enabled = option.state & QStyle::State_Enabled;
        QColor background = Qt::white;
        if (option.state & QStyle::State_Selected)
            background = kSelected;
        else if (enabled && (option.state & QStyle::State_MouseOver))
            background = kHover;
        painter->save();
        painter->fillRect(option.rect, background);
        const QRect iconRect(option.rect.left() + 2, option.rect.top() + (option.rect.height() - 32) / 2, 32,
                             32);
        index.data(Qt::DecorationRole)
            .value<QIcon>()
            .paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        painter->setFont(option.font);
        painter->setPen(enabled ? kCaption : kCaptionDisabled);
        const QRect textRect = option.rect.adjusted(iconRect.right() + 8, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                            Qt::ElideRight, textRect.width()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), CommandList::kRowHeight);
    }
};

QFont songFont() {
    QFont font;
    // 宋体 where it is installed; otherwise the system's Chinese font.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")});
    // The longest caption (创建程序菜单快捷方式) still fits at the minimum width.
    font.setPixelSize(13);
    return font;
}

} // namespace

// --- CommandList --------------------------------------------------------------------------

CommandList::CommandList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("选择列表框1"));
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new CommandRowDelegate(this));
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFont(songFont());
    setStyleSheet(
        QStringLiteral("QListWidget { background: #ffffff; outline: 0; }"
                       "QScrollBar:vertical { background: #f7f5ef; width: 9px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #c5cbd4; border-radius: 4px; min-height: "
                       "24px; margin: 1px; }"
                       "QScrollBar::handle:vertical:hover { background: #98a1ae; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

void CommandList::fill(int group, const CommandRegistry& commands) {
    clear();
    for (const auto& command : commandTable()) {
        if (command.group != group)
            continue;
        auto* item = new QListWidgetItem(bramblet::commandIcon(command.number),
                                         QString::fromUtf8(command.caption), this);
        item->setData(kCommandRole, command.number);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    refreshEnabled(commands);
}

void CommandList::refreshEnabled(const CommandRegistry& commands) {
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        const bool enabled = commands.has(it->data(kCommandRole).toInt());
        it->setFlags(enabled ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags);
    }
}

void CommandList::runRow(QListWidgetItem* item) {
    if (item && (item->flags() & Qt::ItemIsEnabled))
        emit runRequested(item->data(kCommandRole).toInt());
}

void CommandList::mousePressEvent(QMouseEvent* event) {
    const QListWidgetItem* under = itemAt(event->position().toPoint());
    m_pressedOnSelected = event->button() == Qt::LeftButton && under && under->isSelected();
    QListWidget::mousePressEvent(event);
}

void CommandList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    QListWidgetItem* under = itemAt(at);
    if (event->button() == Qt::RightButton) {
        if (under && (under->flags() & Qt::ItemIsSelectable))
            setCurrentItem(under);
        emit trayMenuRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressedOnSelected && under && under->isSelected() &&
        at.x() - visualItemRect(under).left() < kIconZone) {
        m_pressedOnSelected = false;
        m_iconRunCommand = under->data(kCommandRole).toInt();
        m_iconRunAt.start();
        runRow(under);
    }
}

void CommandList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QListWidgetItem* under = itemAt(event->position().toPoint());
    if (!under || !under->isSelected())
        return;
    const bool justRan = m_iconRunCommand == under->data(kCommandRole).toInt() && m_iconRunAt.isValid() &&
                         m_iconRunAt.elapsed() <= QApplication::doubleClickInterval();
    m_iconRunCommand = 0;
    if (!justRan)
        runRow(under);
}

void CommandList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runRow(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// --- RollUpMenu ---------------------------------------------------------------------------

RollUpMenu::RollUpMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("卷帘式菜单1"));
    setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #c5cbd4; border-radius: 3px; color: #3d4451; font-weight: bold;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e4e7ec); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff1b0,"
        " stop:1 #ffe066); border-color: #9c7608; }"
        "QPushButton[open=\"true\"] { color: #ffffff; border-color: #4f2468;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b27fd0, stop:1 #8549a8); }"));
    for (int group = 0; group < kGroupCount; ++group) {
        auto* header = new QPushButton(QString::fromUtf8(kGroupCaptions[static_cast<size_t>(group)]), this);
        header->setObjectName(QStringLiteral("分组%1").arg(group));
        header->setFocusPolicy(Qt::NoFocus);
        header->installEventFilter(this);
        connect(header, &QPushButton::clicked, this, [this, group] { emit groupClicked(group); });
        m_headers[static_cast<size_t>(group)] = header;
    }
    setOpenGroup(0);
}

void RollUpMenu::setOpenGroup(int group) {
    m_open = std::clamp(group, 0, kGroupCount - 1);
    for (int g = 0; g < kGroupCount; ++g) {
        QPushButton* header = m_headers[static_cast<size_t>(g)];
        header->setProperty("open", g == m_open);
        header->style()->unpolish(header);
        header->style()->polish(header);
    }
    layoutHeaders();
}

QRect RollUpMenu::listRect() const {
    return commandListRect(m_open, size());
}

void RollUpMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutHeaders();
}

void RollUpMenu::layoutHeaders() {
    for (int g = 0; g < kGroupCount; ++g)
        m_headers[static_cast<size_t>(g)]->setGeometry(0, groupHeaderTop(g, m_open, height()), width(),
                                                       kGroupHeaderHeight);
}

void RollUpMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit trayMenuRequested(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

bool RollUpMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            emit trayMenuRequested(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Moving and resizing ------------------------------------------------------------------

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

EdgeGrip::EdgeGrip(Qt::Edges edges, const char* name, QWidget* window) : QWidget(window), m_edges(edges) {
    setObjectName(QString::fromUtf8(name));
    setCursor(cursorFor(edges));
}

void EdgeGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWidget* top = window();
    if (top->windowHandle() && top->windowHandle()->startSystemResize(m_edges))
        return;
    m_following = true;
    m_pressAt = event->globalPosition().toPoint();
    m_startGeometry = top->geometry();
}

void EdgeGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_following)
        return;
    QWidget* top = window();
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    QRect g = m_startGeometry;
    const QSize minimum = top->minimumSize();
    if (m_edges & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + delta.x(), g.right() - minimum.width() + 1));
    if (m_edges & Qt::RightEdge)
        g.setRight(std::max(g.right() + delta.x(), g.left() + minimum.width() - 1));
    if (m_edges & Qt::TopEdge)
        g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
    if (m_edges & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
    top->setGeometry(g);
}

void EdgeGrip::mouseReleaseEvent(QMouseEvent*) {
    m_following = false;
}

WindowDragFilter::WindowDragFilter(QWidget* window) : QObject(window), m_window(window) {}

void WindowDragFilter::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool WindowDragFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            return true;
        m_following = true;
        m_offset = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_following) {
            m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_offset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_following = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

ClickFilter::ClickFilter(QWidget* widget, std::function<void()> onClick)
    : QObject(widget), m_onClick(std::move(onClick)) {
    widget->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) && m_onClick)
            m_onClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bramblet
