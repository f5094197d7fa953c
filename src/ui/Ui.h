#pragma once
// The toolkit port: every message box, question, input box and file or folder dialog
// of the program goes through this interface. Windows take a Ui& so that tests can
// script the answers and check the exact texts (see tests/support/FakeUi.h).

#include "data/Refusal.h"

#include <QString>

#include <optional>

class QWidget;

namespace bramblet {

/// What a file dialog shows. The filter uses the stored "描述|模式|描述|模式|" form
/// (e.g. "万年历数据备份文件(*.bbk)|*.bbk|"); the Qt port converts it.
struct FileDialogRequest {
    QString title;
    QString filter;
    QString initialFolder;
    QString defaultName;
};

class Ui {
public:
    virtual ~Ui() = default;

    /// A box with an OK button.
    virtual void message(const QString& text, const QString& title, MsgIcon icon, QWidget* owner = nullptr) = 0;
    /// A Yes/No question with No preselected; true when Yes was chosen.
    virtual bool ask(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question,
                     QWidget* owner = nullptr) = 0;
    /// A box that closes itself after `milliseconds` (and earlier on OK).
    virtual void notice(const QString& text, const QString& title, MsgIcon icon, int milliseconds,
                        QWidget* owner = nullptr) = 0;
    /// A one-line input box; empty optional when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, bool masked,
                                         const QString& initial = {}, QWidget* owner = nullptr) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request, QWidget* owner = nullptr) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request, QWidget* owner = nullptr) = 0;
    virtual std::optional<QString> chooseFolder(const QString& prompt, const QString& initialFolder = {},
                                                QWidget* owner = nullptr) = 0;

    void info(const QString& text, const QString& title, QWidget* owner = nullptr) {
        message(text, title, MsgIcon::Information, owner);
    }
    void warn(const QString& text, const QString& title, QWidget* owner = nullptr) {
        message(text, title, MsgIcon::Warning, owner);
    }
};

/// Shows a refusal of a rules class (data/Refusal.h) as its message box; the window moves the
/// focus itself.
template <typename Field> void tell(Ui& ui, const Refusal<Field>& refusal, QWidget* owner = nullptr) {
    ui.message(QString::fromUtf8(refusal.text), QString::fromUtf8(refusal.title), refusal.icon, owner);
}

/// Converts a "描述|模式|…" filter into Qt's "描述 (模式);;…" form.
QString qtFilterFromStored(const QString& stored);

} // namespace bramblet
