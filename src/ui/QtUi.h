#pragma once
// The real toolkit port over QMessageBox, QInputDialog and QFileDialog.

#include "ui/Ui.h"

namespace bramblet {

class QtUi : public Ui {
public:
    void message(const QString& text, const QString& title, MsgIcon icon, QWidget* owner = nullptr) override;
    bool ask(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question,
             QWidget* owner = nullptr) override;
    void notice(const QString& text, const QString& title, MsgIcon icon, int milliseconds,
                QWidget* owner = nullptr) override;
    std::optional<QString> input(const QString& prompt, const QString& title, bool masked,
                                 const QString& initial = {}, QWidget* owner = nullptr) override;
    std::optional<QString> openFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> saveFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> chooseFolder(const QString& prompt, const QString& initialFolder = {},
                                        QWidget* owner = nullptr) override;
};

} // namespace bramblet
