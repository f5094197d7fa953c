#pragma once
// A stand-in for the main panel until the real one lands: the window "window" titled
// "Brambletv1.6" with the version label, the padlock canvas 画板2, the close and hide
// buttons and the roll-up menu 卷帘式菜单1 whose lists run the commands by double click.

#include "app/Commands.h"
#include "app/PanelView.h"

#include <QWidget>

class QLabel;
class QToolBox;

namespace bramblet {

class PlaceholderPanel : public QWidget, public PanelView {
    Q_OBJECT
public:
    explicit PlaceholderPanel(const CommandRegistry& commands, QWidget* parent = nullptr);

    QWidget* window() override { return this; }
    void applyStyle(int style) override { m_style = style; }
    void showLockState(LockState state, bool hasPassword) override;

    /// Rebuilds the command lists (handlers may be added after construction).
    void refreshCommands();
    int style() const { return m_style; }

signals:
    /// The close button or a close request of the window system.
    void closeRequested();
    /// The hide button.
    void hideRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const CommandRegistry& m_commands;
    QToolBox* m_menu = nullptr;
    QLabel* m_padlock = nullptr;
    int m_style = 0;
};

/// The program's icon, drawn here until the artwork arrives.
QIcon brambletIcon();

} // namespace bramblet
