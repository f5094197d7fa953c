#include "modules/vault/VaultWindow.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "host/AppContext.h"
#include "modules/vault/VaultDialog.h"
#include "modules/vault/VaultPassword.h"
#include "modules/vault/VaultWidgets.h"
#include "ui/GroupTreeWidget.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace bramblet {
namespace {

using Kind = ui::GroupTreeWidget::NodeKind;

QIcon recordIcon(VaultBook book) {
    return artwork::icon(artwork::treeIconPath(book == VaultBook::Passwords ? QStringLiteral("key")
                                                                            : QStringLiteral("record")));
}

} // namespace

VaultWindow::VaultWindow(AppContext& ctx, std::optional<VaultKey> key, PasswordClipboard& clipboard,
                         QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_key(std::move(key)), m_box(ctx.db), m_clipboard(clipboard) {
    m_box.setKey(m_key ? &*m_key : nullptr);
    setObjectName(QStringLiteral("密码箱与备忘录"));
    setWindowTitle(QStringLiteral("密码箱与备忘录"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    buildActions();
    if (!m_box.prepare())
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
    rebuildTree();
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &VaultWindow::rebuildTree);
}

VaultWindow::~VaultWindow() = default;

void VaultWindow::buildWindow() {
    auto* split = new QSplitter(this);
    m_tree = new ui::GroupTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("备忘录树型框"));

    auto* details = new QWidget(split);
    auto* grid = new QGridLayout(details);
    const char* labelNames[] = {"标题标签",     "用户名称标签", "密码标签",
                                "网络链接标签", "邮箱地址标签", "备注信息标签"};
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(details);
        m_labels[i]->setObjectName(qs(labelNames[i]));
    }
    const auto line = [&](const char* name) {
        auto* edit = new QLineEdit(details);
        edit->setObjectName(qs(name));
        edit->setReadOnly(true);
        return edit;
    };
    m_title = line("标题框");
    m_user = line("用户名称框");
    m_password = new RevealLineEdit(details);
    m_password->setObjectName(QStringLiteral("密码框"));
    m_password->setReadOnly(true);
    m_password->setToolTip(QStringLiteral("按住鼠标左键可看到密码"));
    m_copy = new QPushButton(QStringLiteral("复制密码"), details);
    m_copy->setObjectName(QStringLiteral("复制密码"));
    m_copy->setToolTip(QStringLiteral("复制到剪贴板，30 秒后自动清除"));
    m_link = line("网络链接框");
    m_mail = line("邮箱地址框");
    m_text = new QPlainTextEdit(details);
    m_text->setObjectName(QStringLiteral("备注信息框"));
    m_text->setReadOnly(true);

    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 2);
    grid->addWidget(m_labels[1], 1, 0);
    grid->addWidget(m_user, 1, 1, 1, 2);
    grid->addWidget(m_labels[2], 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(m_copy, 2, 2);
    grid->addWidget(m_labels[3], 3, 0);
    grid->addWidget(m_link, 3, 1, 1, 2);
    grid->addWidget(m_labels[4], 4, 0);
    grid->addWidget(m_mail, 4, 1, 1, 2);
    grid->addWidget(m_labels[5], 5, 0, 1, 3);
    grid->addWidget(m_text, 6, 0, 1, 3);
    // The fields take the width; the labels keep theirs (a memo shows only spanning rows).
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    split->addWidget(m_tree);
    split->addWidget(details);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 380});
    setCentralWidget(split);
    resize(600, 430);
    statusBar();

    m_tree->setRenameCheck([this](QTreeWidgetItem* item, const QString&, const QString& typed) {
        const auto result =
            m_box.renameGroup(bookOf(item), ui::GroupTreeWidget::idOf(item), typed.toStdString());
        if (result.refusal) {
            tell(m_ctx.ui, *result.refusal, this);
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        }
        if (result.failed) {
            m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        }
        return ui::GroupTreeWidget::RenameVerdict::accept(typed.trimmed());
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &VaultWindow::selectionChanged);
    connect(m_tree, &ui::GroupTreeWidget::childrenWanted, this, &VaultWindow::loadRecords);
    connect(m_tree, &ui::GroupTreeWidget::contextMenuWanted, this,
            [this](QTreeWidgetItem*, const QPoint& at) { m_menu->popup(at); });
    connect(m_copy, &QPushButton::clicked, this, &VaultWindow::copyPassword);
}

void VaultWindow::buildActions() {
    const auto action = [this](const char* text, const char* name, auto run) {
        auto* a = new QAction(qs(text), this);
        a->setObjectName(qs(name));
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    m_addGroup = action("添加分组(&P)", "添加分组", &VaultWindow::addGroup);
    m_deleteGroup = action("删除分组(&O)", "删除分组", &VaultWindow::deleteGroup);
    m_rename = action("分组重命名(&N)", "分组重命名", &VaultWindow::renameGroup);
    m_add = action("添加(&A)", "添加", &VaultWindow::addRecord);
    m_change = action("修改(&R)", "修改", &VaultWindow::changeRecord);
    m_delete = action("删除(&D)", "删除", &VaultWindow::deleteRecord);
    m_menu = menuBar()->addMenu(QStringLiteral("记录管理(&M)"));
    m_menu->setObjectName(QStringLiteral("备忘录右键"));
    for (QAction* a : {m_addGroup, m_deleteGroup, m_rename, m_add, m_change, m_delete})
        m_menu->addAction(a);

    QMenu* vault = menuBar()->addMenu(QStringLiteral("口令(&K)"));
    vault->setObjectName(QStringLiteral("口令"));
    m_setVault = action("设置密码箱口令(&S)…", "设置密码箱口令", &VaultWindow::setVaultPassword);
    m_removeVault = action("取消密码箱口令(&C)…", "取消密码箱口令", &VaultWindow::removeVaultPassword);
    vault->addAction(m_setVault);
    vault->addAction(m_removeVault);

    // Buttons 1 to 7 (4 a gap); button 1 is captioned 添加组.
    QToolBar* bar = addToolBar(QStringLiteral("工具条"));
    bar->setObjectName(QStringLiteral("工具条"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    const struct {
        QAction* action;
        int number;
        const char* caption;
        const char* icon;
    } buttons[] = {
        {m_addGroup, 1, "添加组", "add-group"},
        {m_rename, 2, "重命名", "rename"},
        {m_deleteGroup, 3, "删除组", "delete"},
        {nullptr, 4, "", ""},
        {m_add, 5, "添加", "add"},
        {m_change, 6, "修改", "modify"},
        {m_delete, 7, "删除", "delete"},
    };
    for (const auto& b : buttons) {
        if (!b.action) {
            bar->addSeparator();
            continue;
        }
        const QIcon icon = artwork::icon(artwork::toolbarIconPath(qs(b.icon)));
        b.action->setIcon(icon);
        auto* button = new QToolButton(bar);
        button->setIcon(icon);
        button->setText(qs(b.caption));
        button->setToolTip(b.action->text().remove(QStringLiteral("&")).section(QLatin1Char('('), 0, 0));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setObjectName(QStringLiteral("工具条按钮%1").arg(b.number));
        QAction* command = b.action;
        // The buttons stay enabled whatever is selected; their commands say what is wrong.
        connect(button, &QToolButton::clicked, this, [command] {
            const bool enabled = command->isEnabled();
            command->setEnabled(true);
            command->trigger();
            command->setEnabled(enabled);
        });
        bar->addWidget(button);
    }
}

// ---- The tree ---------------------------------------------------------------------------

QTreeWidgetItem* VaultWindow::addGroupNode(VaultBook book, const TreeRow& group) {
    QTreeWidgetItem* item = m_tree->addNode(rootOf(book), group, book == VaultBook::Passwords ? 1 : 2);
    if (m_box.hasRecords(book, group.id))
        m_tree->setLazyChildren(item);
    return item;
}

QTreeWidgetItem* VaultWindow::addRecordNode(VaultBook book, QTreeWidgetItem* group, const TreeRow& record) {
    QTreeWidgetItem* item = m_tree->addNode(group, qs(record.name), record.id, Kind::Record, 3);
    item->setIcon(0, recordIcon(book));
    return item;
}

void VaultWindow::rebuildTree() {
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    for (VaultBook book : {VaultBook::Passwords, VaultBook::Memos}) {
        QTreeWidgetItem* root = m_tree->addNode(
            nullptr, book == VaultBook::Passwords ? QStringLiteral("密码箱") : QStringLiteral("备忘录"), 0,
            Kind::Root, 0);
        root->setIcon(0, artwork::icon(artwork::treeIconPath(QStringLiteral("all"))));
        for (const TreeRow& g : m_box.groups(book))
            addGroupNode(book, g);
        root->setExpanded(true);
    }
    m_tree->setUpdatesEnabled(true);
    selectionChanged();
}

void VaultWindow::loadRecords(QTreeWidgetItem* group) {
    const VaultBook book = bookOf(group);
    for (const TreeRow& r : m_box.records(book, ui::GroupTreeWidget::idOf(group)))
        addRecordNode(book, group, r);
}

void VaultWindow::ensureLoaded(QTreeWidgetItem* group) {
    m_tree->loadChildren(group);
}

QTreeWidgetItem* VaultWindow::rootOf(VaultBook book) const {
    return m_tree->topLevelItem(book == VaultBook::Passwords ? 0 : 1);
}

VaultBook VaultWindow::bookOf(const QTreeWidgetItem* item) const {
    while (item && item->parent())
        item = item->parent();
    return item && m_tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) == 1
               ? VaultBook::Memos
               : VaultBook::Passwords;
}

VaultSelection VaultWindow::selection() const {
    VaultSelection s;
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->isSelected())
        return s;
    s.book = bookOf(item);
    s.id = ui::GroupTreeWidget::idOf(item);
    switch (ui::GroupTreeWidget::kindOf(item)) {
    case Kind::Root:
        s.kind = VaultSelection::Kind::Root;
        break;
    case Kind::Group:
        s.kind = VaultSelection::Kind::Group;
        break;
    case Kind::Record:
        s.kind = VaultSelection::Kind::Record;
        break;
    }
    return s;
}

bool VaultWindow::selectNode(VaultBook book, const QString& group, const QString& record) {
    QTreeWidgetItem* root = rootOf(book);
    if (group.isEmpty()) {
        m_tree->setCurrentItem(root);
        return true;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* g = root->child(i);
        if (g->text(0) != group)
            continue;
        if (record.isEmpty()) {
            m_tree->setCurrentItem(g);
            return true;
        }
        ensureLoaded(g);
        g->setExpanded(true);
        for (int k = 0; k < g->childCount(); ++k) {
            if (g->child(k)->text(0) == record) {
                m_tree->setCurrentItem(g->child(k));
                return true;
            }
        }
    }
    return false;
}

// ---- The details ------------------------------------------------------------------------

void VaultWindow::applyLayout(const std::string& kind) {
    m_kind = kind;
    const VaultLayout& layout = vaultLayout(kind);
    const char* labels[] = {layout.title, layout.user, layout.password,
                            layout.link,  layout.mail, layout.text};
    QWidget* fields[] = {m_title, m_user, m_password, m_link, m_mail, m_text};
    for (int i = 0; i < 6; ++i) {
        m_labels[i]->setText(labels[i] ? qs(labels[i]) : QString());
        m_labels[i]->setVisible(labels[i] != nullptr);
        fields[i]->setVisible(labels[i] != nullptr);
    }
    // Hidden rows give their place to the text box, which sits right below the last shown row.
    m_copy->setVisible(layout.password != nullptr);
}

void VaultWindow::emptyDetails() {
    for (QLineEdit* e : {m_title, m_user, static_cast<QLineEdit*>(m_password), m_link, m_mail})
        e->clear();
    m_password->setPlaceholderText(QString());
    m_text->clear();
}

VaultRecord VaultWindow::shownRecord() const {
    return {m_title->text().toStdString(), m_user->text().toStdString(), m_password->text().toStdString(),
            m_link->text().toStdString(),  m_mail->text().toStdString(), m_text->toPlainText().toStdString()};
}

void VaultWindow::showRecord(const VaultRecord& record) {
    m_title->setText(qs(record.title));
    m_user->setText(qs(record.user));
    m_password->setText(qs(record.password));
    m_link->setText(qs(record.link));
    m_mail->setText(qs(record.mail));
    m_text->setPlainText(qs(record.text));
    for (QLineEdit* e : {m_title, m_user, m_link, m_mail})
        e->setCursorPosition(0);
}

void VaultWindow::selectionChanged() {
    emptyDetails();
    for (QAction* a : {m_addGroup, m_deleteGroup, m_rename, m_add, m_change, m_delete})
        a->setEnabled(false);
    const VaultSelection s = selection();
    switch (s.kind) {
    case VaultSelection::Kind::None:
        break;
    case VaultSelection::Kind::Root:
        applyLayout(s.book == VaultBook::Passwords ? kWebAccountKind : kMemoKind);
        m_addGroup->setEnabled(true);
        break;
    case VaultSelection::Kind::Group:
        for (QAction* a : {m_addGroup, m_deleteGroup, m_rename, m_add})
            a->setEnabled(true);
        applyLayout(m_box.kindOf(s.book, s.id));
        break;
    case VaultSelection::Kind::Record: {
        for (QAction* a : {m_add, m_delete, m_change})
            a->setEnabled(true);
        const auto read = m_box.record(s.book, s.id);
        applyLayout(m_box.kindOf(s.book, read ? read->group : 0));
        if (read) {
            showRecord(read->record);
            if (!read->passwordReadable)
                m_password->setPlaceholderText(QStringLiteral("（无法解密）"));
        }
        break;
    }
    }
    m_copy->setEnabled(s.kind == VaultSelection::Kind::Record && !m_password->text().isEmpty());
    m_setVault->setText(hasVaultPassword(m_ctx.db) ? QStringLiteral("更改密码箱口令(&S)…")
                                                   : QStringLiteral("设置密码箱口令(&S)…"));
    m_removeVault->setEnabled(hasVaultPassword(m_ctx.db));
}

// ---- Commands ---------------------------------------------------------------------------

bool VaultWindow::refused(VaultCommand command, bool* nothingToDo) {
    if (const auto refusal = checkVaultCommand(command, selection(), nothingToDo)) {
        tell(m_ctx.ui, *refusal, this);
        return true;
    }
    return nothingToDo && *nothingToDo;
}

VaultDialog* VaultWindow::openDialog(VaultDialogMode mode) {
    if (m_dialog)
        m_dialog->close();
    const VaultSelection s = selection();
    QTreeWidgetItem* item = m_tree->currentItem();
    std::int64_t target = s.id;
    if (mode == VaultDialogMode::AddRecord && s.kind == VaultSelection::Kind::Record)
        target = ui::GroupTreeWidget::idOf(item->parent());
    m_dialog = new VaultDialog(m_ctx, *this, mode, s.book, target, m_kind);
    m_dialog->show();
    return m_dialog;
}

VaultDialog* VaultWindow::openDialogUnlessRefused(VaultCommand command, VaultDialogMode mode) {
    return refused(command) ? nullptr : openDialog(mode);
}

VaultDialog* VaultWindow::addGroup() {
    return openDialogUnlessRefused(VaultCommand::AddGroup, VaultDialogMode::AddGroup);
}

void VaultWindow::renameGroup() {
    bool nothingToDo = false;
    if (refused(VaultCommand::RenameGroup, &nothingToDo))
        return;
    m_tree->startRename(m_tree->currentItem());
}

void VaultWindow::deleteGroup() {
    bool nothingToDo = false;
    if (refused(VaultCommand::DeleteGroup, &nothingToDo))
        return;
    const VaultSelection s = selection();
    if (!m_ctx.ui.ask(qs(kVaultAskDeleteGroup), qs(kVaultDeleteTitle), MsgIcon::Warning, this))
        return;
    if (!m_box.deleteGroup(s.book, s.id)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    delete m_tree->currentItem();
    m_ctx.ui.info(qs(kVaultDeletedText), QString(), this);
}

VaultDialog* VaultWindow::addRecord() {
    return openDialogUnlessRefused(VaultCommand::AddRecord, VaultDialogMode::AddRecord);
}

VaultDialog* VaultWindow::changeRecord() {
    return openDialogUnlessRefused(VaultCommand::ChangeRecord, VaultDialogMode::ChangeRecord);
}

void VaultWindow::deleteRecord() {
    if (refused(VaultCommand::DeleteRecord))
        return;
    const VaultSelection s = selection();
    if (!m_ctx.ui.ask(qs(kVaultAskDeleteRecord), qs(kVaultDeleteTitle), MsgIcon::Warning, this))
        return;
    if (!m_box.deleteRecord(s.book, s.id)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    delete m_tree->currentItem();
    m_ctx.ui.info(qs(kVaultDeletedText), QString(), this);
}

void VaultWindow::copyPassword() {
    if (selection().kind != VaultSelection::Kind::Record || m_password->text().isEmpty())
        return;
    m_clipboard.copy(m_password->text());
    statusBar()->showMessage(QStringLiteral("密码已复制到剪贴板，30 秒后自动清除。"),
                             PasswordClipboard::kHoldMs);
}

QDialog* VaultWindow::setVaultPassword() {
    auto* dialog = new VaultPasswordDialog(m_ctx, *this);
    dialog->show();
    return dialog;
}

void VaultWindow::removeVaultPassword() {
    if (!hasVaultPassword(m_ctx.db))
        return;
    if (!m_ctx.ui.ask(QStringLiteral("取消密码箱口令后，密码箱中的密码只以旧的方式保存，"
                                     "任何拿到数据文件的人都能读出。\n确定要取消密码箱口令吗？"),
                      QStringLiteral("密码箱口令"), MsgIcon::Warning, this))
        return;
    VaultPasswordChange change = changeVaultPassword(m_ctx.db, m_key ? &*m_key : nullptr, "", m_kdfCost);
    if (change.status != VaultPasswordChange::Status::Done) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    useKey(std::nullopt);
    m_ctx.ui.info(QStringLiteral("密码箱口令已取消。"), QStringLiteral("密码箱口令"), this);
}

VaultPasswordChange VaultWindow::changeKey(const std::string& newPassword) {
    VaultPasswordChange change =
        changeVaultPassword(m_ctx.db, m_key ? &*m_key : nullptr, newPassword, m_kdfCost);
    if (change.status == VaultPasswordChange::Status::Done)
        useKey(std::move(change.key));
    return change;
}

void VaultWindow::useKey(std::optional<VaultKey> key) {
    m_key = std::move(key);
    m_box.setKey(m_key ? &*m_key : nullptr);
    selectionChanged();
}

void VaultWindow::closeEvent(QCloseEvent* event) {
    if (m_dialog)
        m_dialog->close();
    emptyDetails();
    QMainWindow::closeEvent(event);
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet
