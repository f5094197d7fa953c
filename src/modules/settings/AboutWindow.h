#pragma once
// The about window in its two modes: "关于" (name and version) and "更新说明" (the same with
// the release notes and the data attributions). The mode is chosen by the command that opens
// it and switched in place when the window is already open.

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QTextBrowser;
class QPushButton;

namespace bramblet::settings {

enum class AboutMode { About, ReleaseNotes };

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    void setMode(AboutMode mode);
    AboutMode mode() const { return m_mode; }

    /// The title of a mode: "关于" or "更新说明".
    static QString titleOf(AboutMode mode);
    /// The release notes as shown (from the compiled-in changelog).
    static QString releaseNotes(); // HTML

private:
    AboutMode m_mode = AboutMode::About;
    QLabel* m_name = nullptr;
    QFrame* m_notesFrame = nullptr;
    QTextBrowser* m_notes = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace bramblet::settings
