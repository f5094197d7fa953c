/*
 * Builds and runs the two vault dialogs: VaultDialog, whose constructor builds a group page or a
 * record page by mode and routes the default button to confirm, and VaultPasswordDialog, which
 * sets or changes the vault password. confirm dispatches to confirmGroup or confirmRecord. Each
 * hands the typed values to the window's PasswordBox and lets tellRefusal report a refusal or a
 * failed write. On success it updates the window's tree or shown record in place and leaves the
 * dialog open for the next entry. Both dialogs are deleted once closed and block the whole
 * application while shown.
 */
#include "modules/vault/VaultDialog.h"
#include "ui/FixedSize.h"
#include "ui/QtText.h"

#include "host/AppContext.h"
#include "modules/vault/VaultPassword.h"
#include "modules/vault/VaultWidgets.h"
#include "modules/vault/VaultWindow.h"
#include "ui/GroupTreeWidget.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bramblet {
namespace {

using Kind = ui::GroupTreeWidget::NodeKind;
using Mode = VaultDialogMode;

// Adds the default button with the given caption and a 退出 button that closes the dialog, both
// pushed right by the leading stretch. The new default button goes out through `ok` so the caller
// can connect it, and both buttons are parented to the dialog.
QHBoxLayout* buttonRow(QDialog* dialog, const QString& okCaption, QPushButton** ok) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    *ok = new QPushButton(okCaption, dialog);
    (*ok)->setObjectName(QStringLiteral("确定"));
    (*ok)->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), dialog);
    quit->setObjectName(QStringLiteral("退出"));
    row->addWidget(*ok);
    row->addWidget(quit);
    QObject::connect(quit, &QPushButton::clicked, dialog, &QDialog::close);
    return row;
}

} // namespace

VaultDialog::VaultDialog(AppContext& ctx, VaultWindow& window, VaultDialogMode mode, VaultBook book,
                         std::int64_t target, const std::string& kind)
    : QDialog(&window), m_ctx(ctx), m_window(window), m_mode(mode), m_book(book), m_target(target),
      m_kind(kind) {
    setObjectName(QStringLiteral("备忘录管理"));
    setWindowTitle(mode == Mode::AddGroup    ? QStringLiteral("添加分组")
                   : mode == Mode::AddRecord ? QStringLiteral("添加记录")
                                             : QStringLiteral("修改记录"));
    // The dialog is deleted once it closes, whether by 退出 or by close(), so a pointer to it kept
    // elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // The build functions create m_ok through buttonRow, so the connect below must come after
    // them; connecting first would use a null sender.
    if (mode == Mode::AddGroup)
        buildGroupPage();
    else
        buildRecordPage();
    connect(m_ok, &QPushButton::clicked, this, &VaultDialog::confirm);
}

void VaultDialog::buildGroupPage() {
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_bookBox = new QComboBox(this);
    m_bookBox->setObjectName(QStringLiteral("目录类别"));
    m_bookBox->addItems({QStringLiteral("密码箱"), QStringLiteral("备忘录")});
    // Index 0 is 密码箱 and index 1 is 备忘录, in the order just added; confirmGroup reads the index
    // back with the same mapping.
    m_bookBox->setCurrentIndex(m_book == VaultBook::Passwords ? 0 : 1);
    m_typeBox = new QComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("目录类型"));
    for (const char* type : kVaultGroupTypes)
        m_typeBox->addItem(qs(type));
    // With index -1, confirmGroup sends no type unless the user picks one.
    m_typeBox->setCurrentIndex(-1); // starts without a choice
    m_groupName = new QLineEdit(this);
    m_groupName->setObjectName(QStringLiteral("目录名称"));
    form->addRow(QStringLiteral("目 录 类 别"), m_bookBox);
    form->addRow(QStringLiteral("目 录 类 型"), m_typeBox);
    form->addRow(QStringLiteral("目 录 名 称"), m_groupName);
    column->addLayout(form);
    column->addLayout(buttonRow(this, QStringLiteral("添加"), &m_ok));
    // Called once by hand because setCurrentIndex ran before the connect below, so the initial
    // book never reaches bookChosen through the signal.
    bookChosen(m_bookBox->currentIndex());
    connect(m_bookBox, &QComboBox::currentIndexChanged, this, &VaultDialog::bookChosen);
    resize(320, 150);
    keepFixedSize(*this);
    m_groupName->setFocus();
}

void VaultDialog::bookChosen(int index) {
    // Only 密码箱 groups take a type. For 备忘录 (index 1) the type box is disabled, and confirmGroup
    // then sends no type even if one was picked earlier.
    m_typeBox->setEnabled(index == 0);
}

void VaultDialog::buildRecordPage() {
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const VaultLayout& layout = vaultLayout(m_kind);
    const auto line = [&](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(qs(name));
        return edit;
    };
    m_title = line("标题框");
    m_user = line("用户名称框");
    m_password = new RevealLineEdit(this);
    m_password->setObjectName(QStringLiteral("密码框"));
    m_password->setToolTip(QStringLiteral("按住鼠标左键可看到密码"));
    m_link = line("网络链接框");
    m_mail = line("邮箱地址框");
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("备注信息框"));
    // Pairs each label of the remembered kind's layout with its field, so one loop places all five
    // rows.
    const std::pair<const char*, QWidget*> rows[] = {{layout.title, m_title},
                                                     {layout.user, m_user},
                                                     {layout.password, m_password},
                                                     {layout.link, m_link},
                                                     {layout.mail, m_mail}};
    for (const auto& [label, field] : rows) {
        // A row with no label in this kind is hidden rather than left out, so typedRecord still
        // reads it (empty unless filled below for 修改记录).
        if (label)
            form->addRow(qs(label), field);
        else
            field->hide();
    }
    column->addLayout(form);
    column->addWidget(new QLabel(qs(layout.text), this));
    column->addWidget(m_text, 1);
    column->addLayout(
        buttonRow(this, m_mode == Mode::AddRecord ? QStringLiteral("添加") : QStringLiteral("修改"), &m_ok));
    // For 修改记录 the fields start from the record the window currently shows; nothing is loaded by
    // m_target here.
    if (m_mode == Mode::ChangeRecord) {
        const VaultRecord shown = m_window.shownRecord();
        m_title->setText(qs(shown.title));
        m_user->setText(qs(shown.user));
        m_password->setText(qs(shown.password));
        m_link->setText(qs(shown.link));
        m_mail->setText(qs(shown.mail));
        m_text->setPlainText(qs(shown.text));
    }
    // Kinds with a link row get the taller size: 420×340 against 420×280.
    resize(420, layout.link ? 340 : 280);
    m_title->setFocus();
}

// Collects all six fields in the order title, user, password, link, mail, text, hidden ones
// included; toStdString converts each QString to UTF-8.
VaultRecord VaultDialog::typedRecord() const {
    return {m_title->text().toStdString(), m_user->text().toStdString(), m_password->text().toStdString(),
            m_link->text().toStdString(),  m_mail->text().toStdString(), m_text->toPlainText().toStdString()};
}

// Returns true when the caller must stop. A refusal is shown and focus moves to the field it
// names, where no field counts as Tree and moves nothing. A failed write shows the database error.
// False means success, and the caller goes on.
bool VaultDialog::tellRefusal(const PasswordBox::Result& result) {
    if (result.refusal) {
        tell(m_ctx.ui, *result.refusal, this);
        switch (result.refusal->focus.value_or(VaultField::Tree)) {
        case VaultField::Type:
            m_typeBox->setFocus();
            break;
        case VaultField::GroupName:
            m_groupName->setFocus();
            m_groupName->selectAll();
            break;
        case VaultField::Title:
            m_title->setFocus();
            break;
        case VaultField::Book:
        case VaultField::Tree:
            break;
        }
        return true;
    }
    if (result.failed) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return true;
    }
    return false;
}

void VaultDialog::confirm() {
    if (m_mode == Mode::AddGroup)
        confirmGroup();
    else
        confirmRecord();
}

void VaultDialog::confirmGroup() {
    // Index 1 means 备忘录; any other index, including -1, means 密码箱.
    const VaultBook book = m_bookBox->currentIndex() == 1 ? VaultBook::Memos : VaultBook::Passwords;
    std::optional<int> type;
    // A type is sent only from an enabled box with a real choice. A disabled box (备忘录) or index -1
    // leaves it empty.
    if (m_typeBox->isEnabled() && m_typeBox->currentIndex() >= 0)
        type = m_typeBox->currentIndex();
    const auto result = m_window.box().addGroup(book, type, m_groupName->text().toStdString());
    if (tellRefusal(result))
        return;
    // The new group is looked up again among the book's groups by the id the box returned, so its
    // node is built from the stored row. When no row matches, the tree is left unchanged.
    const auto row = m_window.box().groups(book);
    for (const TreeRow& g : row) {
        if (g.id == result.id) {
            m_window.tree()->setCurrentItem(m_window.addGroupNode(book, g));
            break;
        }
    }
    // The dialog stays open; selecting the name lets the next group be typed over it.
    m_ctx.ui.info(qs(kVaultAddedText), QString(), this);
    m_groupName->setFocus();
    m_groupName->selectAll();
}

void VaultDialog::confirmRecord() {
    PasswordBox& box = m_window.box();
    ui::GroupTreeWidget* tree = m_window.tree();
    // Taken once, so the stored change, the tree title and the shown record all use the same
    // values.
    const VaultRecord record = typedRecord();
    if (m_mode == Mode::ChangeRecord) {
        if (tellRefusal(box.changeRecord(m_book, m_target, m_kind, record)))
            return;
        // Only the title column of the node changes. When the record has no node in the tree, only
        // the store and the shown record are updated.
        if (QTreeWidgetItem* item = tree->findNode(m_target, Kind::Record))
            item->setText(0, m_title->text());
        m_window.showRecord(record);
        m_ctx.ui.info(qs(kVaultChangedText), QString(), this);
        return;
    }
    // Without the group's node in the tree, the record is still stored, but no node is added for
    // it.
    QTreeWidgetItem* group = tree->findNode(m_target, Kind::Group);
    // The group's records are loaded before the new one joins them.
    if (group)
        m_window.ensureLoaded(group);
    const auto result = box.addRecord(m_book, m_target, m_kind, record);
    if (tellRefusal(result))
        return;
    if (group) {
        // The tree row is made here from the new id, the parent group's id as text and the typed
        // title, not read back from the store.
        QTreeWidgetItem* item = m_window.addRecordNode(
            m_book, group, {result.id, std::to_string(m_target), "1", record.title, "3"});
        // Expands the group and selects the new node so it is visible at once.
        group->setExpanded(true);
        tree->setCurrentItem(item);
    }
    m_ctx.ui.info(qs(kVaultAddedText), QString(), this);
    // Focus returns to the title for the next record; the fields keep what was typed.
    m_title->setFocus();
}

// ---- 密码箱口令 -------------------------------------------------------------------------

VaultPasswordDialog::VaultPasswordDialog(AppContext& ctx, VaultWindow& window)
    : QDialog(&window), m_ctx(ctx), m_window(window) {
    setObjectName(QStringLiteral("密码箱口令"));
    setWindowTitle(QStringLiteral("密码箱口令"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    auto* note =
        new QLabel(QStringLiteral("设置口令后，密码箱中的密码用由口令导出的密钥加密保存，"
                                  "打开密码箱时须输入口令。\n请记住口令：忘记它就再也读不出这些密码。"),
                   this);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* form = new QFormLayout;
    m_first = new RevealLineEdit(this);
    m_first->setObjectName(QStringLiteral("新口令"));
    m_second = new RevealLineEdit(this);
    m_second->setObjectName(QStringLiteral("再次输入"));
    form->addRow(QStringLiteral("新的口令："), m_first);
    form->addRow(QStringLiteral("再次输入："), m_second);
    column->addLayout(form);
    // The button stays local, because confirm needs no later access to it.
    QPushButton* ok = nullptr;
    column->addLayout(buttonRow(this, QStringLiteral("确定"), &ok));
    connect(ok, &QPushButton::clicked, this, &VaultPasswordDialog::confirm);
    resize(380, 170);
    keepFixedSize(*this);
    m_first->setFocus();
}

// Checks for an empty password first, then for a mismatch. Only after both pass is the password
// taken out, and the edits are cleared before changeKey runs.
void VaultPasswordDialog::confirm() {
    const QString title = QStringLiteral("密码箱口令");
    if (m_first->text().isEmpty()) {
        m_ctx.ui.warn(QStringLiteral("口令不能为空！"), title, this);
        m_first->setFocus();
        return;
    }
    // On a mismatch the second entry is cleared and the first is selected, so both are typed
    // again.
    if (m_first->text() != m_second->text()) {
        m_ctx.ui.warn(QStringLiteral("两次输入的口令不相同，请重新输入！"), title, this);
        m_second->clear();
        m_first->setFocus();
        m_first->selectAll();
        return;
    }
    std::string password = m_first->text().toStdString();
    m_first->clear();
    m_second->clear();
    // Read before changeKey, which may install a key, so the message tells a first setting from a
    // change by the state beforehand.
    const bool changing = m_window.hasKey();
    const VaultPasswordChange change = m_window.changeKey(password);
    // Overwrites the local copy once changeKey has used it.
    std::fill(password.begin(), password.end(), ' ');
    using Status = VaultPasswordChange::Status;
    switch (change.status) {
    // %1 is the count of re-written password fields. Only this status closes the dialog; every
    // other one leaves it open for another try.
    case Status::Done:
        m_ctx.ui.info((changing ? QStringLiteral("密码箱口令已更改，%1个密码已用新口令重新加密。")
                                : QStringLiteral("密码箱口令已设置，%1个密码已用新口令重新加密。"))
                          .arg(change.records),
                      title, this);
        close();
        return;
    case Status::UnreadableRecord:
        m_ctx.ui.warn(
            QStringLiteral("有一条记录（ID %1）的密码无法解密，口令没有更改！").arg(change.recordId), title,
            this);
        return;
    case Status::KeyFailed:
        m_ctx.ui.warn(QStringLiteral("无法由口令生成密钥（内存不足），口令没有更改！"), title, this);
        return;
    // Both fall through to the generic database-write warning below.
    case Status::NotUnlocked:
    case Status::WriteFailed:
        break;
    }
    m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
}

} // namespace bramblet
