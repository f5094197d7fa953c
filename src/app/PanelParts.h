#pragma once
// The pieces the main panel is built from: the owner-drawn command list 选择列表框1, the
// roll-up menu 卷帘式菜单1 that carries it, the invisible edge strips and corner grips that
// resize the panel, and the filter that lets labels drag it and canvases take clicks.

#include "app/Commands.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class QPushButton;

namespace bramblet {

/// 选择列表框1: one 41-pixel row per command of the open group, icon and caption, drawn on white
/// with the hover and selection colours.
class CommandList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 41;
    /// A left click this close to the row's left edge is on the icon.
    static constexpr int kIconZone = 35;

    explicit CommandList(QWidget* parent = nullptr);
    /// Fills the list with the commands of `group` in number order; a command without a handler
    /// is shown disabled.
    void fill(int group, const CommandRegistry& commands);
    /// Enables the rows whose command has a handler by now.
    void refreshEnabled(const CommandRegistry& commands);

signals:
    void runRequested(int command);
    /// Right button released: the tray menu pops up at `globalPos`.
    void trayMenuRequested(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void runRow(QListWidgetItem* item);

    bool m_pressedOnSelected = false;
    /// The icon click just ran this command: the double click that follows does not run it again.
    int m_iconRunCommand = 0;
    QElapsedTimer m_iconRunAt;
};

/// 卷帘式菜单1: four group headers; the open group's command list under its header, the later
/// headers at the bottom. `content` (the command list and the displays) is laid out by the
/// owner through listRect().
class RollUpMenu : public QWidget {
    Q_OBJECT
public:
    explicit RollUpMenu(QWidget* parent = nullptr);
    void setOpenGroup(int group);
    int openGroup() const { return m_open; }
    /// Where the command list goes for the open group.
    QRect listRect() const;

signals:
    void groupClicked(int group);
    void trayMenuRequested(const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutHeaders();

    int m_open = 0;
    std::array<QPushButton*, 4> m_headers{};
};

/// An invisible strip or corner grip along the panel's border that resizes the panel from its
/// edges (the window system's resize where it offers one, else by following the pointer).
class EdgeGrip : public QWidget {
public:
    EdgeGrip(Qt::Edges edges, const char* name, QWidget* window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges m_edges;
    bool m_following = false;
    QPoint m_pressAt;
    QRect m_startGeometry;
};

/// Makes widgets move their window when pressed (the window system's move where it offers
/// one, else by following the pointer).
class WindowDragFilter : public QObject {
public:
    explicit WindowDragFilter(QWidget* window);
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_following = false;
    QPoint m_offset;
};

/// Calls `onClick` when the left button is released over a watched widget.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* widget, std::function<void()> onClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onClick;
};

} // namespace bramblet
