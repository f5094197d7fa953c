#pragma once
// The dialog "备忘录管理" in its three modes, named by its caption: 添加分组 (the book, the
// type of a password-box group, the name), 添加记录 and 修改记录 (the six fields with the labels
// of the remembered kind). "确定" is captioned 添加 or 修改; the dialog stays open after a
// success; "退出" closes it. Also the dialog "密码箱口令" that sets or changes the vault password.

#include "modules/vault/PasswordBox.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bramblet {

struct AppContext;
class RevealLineEdit;
class VaultWindow;

enum class VaultDialogMode { AddGroup, AddRecord, ChangeRecord };

class VaultDialog : public QDialog {
    Q_OBJECT
public:
    /// `book` and `target`: the selection's book and row (the group to add to, the record to
    /// change); `kind` the remembered layout kind.
    VaultDialog(AppContext& ctx, VaultWindow& window, VaultDialogMode mode, VaultBook book,
                std::int64_t target, const std::string& kind);

    VaultDialogMode mode() const { return m_mode; }
    void confirm();

private:
    void buildGroupPage();
    void buildRecordPage();
    void bookChosen(int index);
    void confirmGroup();
    void confirmRecord();
    bool tellRefusal(const PasswordBox::Result& result);
    VaultRecord typedRecord() const;

    AppContext& m_ctx;
    VaultWindow& m_window;
    VaultDialogMode m_mode;
    VaultBook m_book;
    std::int64_t m_target;
    std::string m_kind;

    QComboBox* m_bookBox = nullptr;
    QComboBox* m_typeBox = nullptr;
    QLineEdit* m_groupName = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_user = nullptr;
    RevealLineEdit* m_password = nullptr;
    QLineEdit* m_link = nullptr;
    QLineEdit* m_mail = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

/// "密码箱口令": the new vault password twice; on "确定" every record is re-written with it.
class VaultPasswordDialog : public QDialog {
    Q_OBJECT
public:
    VaultPasswordDialog(AppContext& ctx, VaultWindow& window);
    void confirm();

private:
    AppContext& m_ctx;
    VaultWindow& m_window;
    RevealLineEdit* m_first = nullptr;
    RevealLineEdit* m_second = nullptr;
};

} // namespace bramblet
