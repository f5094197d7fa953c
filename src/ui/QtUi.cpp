#include "ui/QtUi.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

namespace bramblet {
namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Boxes without a title of their own carry the program's name, not an empty caption.
QString captionOf(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Bramblet") : title;
}

// Room beside the caption for the title bar's icon, buttons and borders.
constexpr int kTitleBarChrome = 96;

// Window managers draw the caption larger and bold; a box with a short message would cut
// its own title short ("Bra... let"), so the box is made at least as wide as its caption.
void makeRoomForTitle(QMessageBox& box) {
    QFont font = box.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.3);
    else
        font.setPixelSize(font.pixelSize() * 13 / 10);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarChrome;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
}

QString startPath(const FileDialogRequest& request) {
    if (request.defaultName.isEmpty())
        return request.initialFolder;
    if (request.initialFolder.isEmpty())
        return request.defaultName;
    return QDir(request.initialFolder).filePath(request.defaultName);
}

std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Qt's file list writes its dates in the system locale, which need not be Chinese; here they
// follow the program's locale in a short numeric form that fits the column.
class ChineseFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kDateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)),
                                          QStringLiteral("yyyy/MM/dd HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

enum class FileChoice { ExistingFile, NewFile, Folder };

std::optional<QString> runFileDialog(QWidget* owner, const QString& title, const QString& start,
                                     const QString& filter, FileChoice choice) {
    QFileDialog dialog(owner, title, start, filter);
    dialog.setObjectName(QStringLiteral("文件对话框"));
    switch (choice) {
    case FileChoice::ExistingFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChoice::NewFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileChoice::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    dialog.setProxyModel(new ChineseFileDates(&dialog));
    // Size, type and date as wide as they need, the names taking the rest.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen(dialog.selectedFiles().value(0));
}

} // namespace

QString qtFilterFromStored(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the last parentheses; make sure they are there, once: a
        // caption that already ends with its patterns keeps them in place.
        QString description = parts[i];
        const QString named = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        if (description.endsWith(named))
            description.chop(named.size());
        else
            description += QLatin1Char(' ');
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QLatin1Char('(') + pattern + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void QtUi::message(const QString& text, const QString& title, MsgIcon icon, QWidget* owner) {
    QMessageBox box(toQt(icon), captionOf(title), text, QMessageBox::Ok, owner);
    makeRoomForTitle(box);
    box.exec();
}

bool QtUi::ask(const QString& text, const QString& title, MsgIcon icon, QWidget* owner) {
    QMessageBox box(toQt(icon), captionOf(title), text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    makeRoomForTitle(box);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

void QtUi::notice(const QString& text, const QString& title, MsgIcon icon, int milliseconds, QWidget* owner) {
    QMessageBox box(toQt(icon), captionOf(title), text, QMessageBox::Ok, owner);
    makeRoomForTitle(box);
    QTimer::singleShot(milliseconds, &box, &QMessageBox::accept);
    box.exec();
}

std::optional<QString> QtUi::input(const QString& prompt, const QString& title, bool masked,
                                   const QString& initial, QWidget* owner) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(initial);
    // A prompt, a line and two buttons: nothing to gain from a larger box, so none is offered.
    // (The box lays itself out when first measured.)
    dialog.minimumSizeHint();
    if (QLayout* layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtUi::openFile(const FileDialogRequest& request, QWidget* owner) {
    return runFileDialog(owner, request.title, startPath(request), qtFilterFromStored(request.filter),
                         FileChoice::ExistingFile);
}

std::optional<QString> QtUi::saveFile(const FileDialogRequest& request, QWidget* owner) {
    return runFileDialog(owner, request.title, startPath(request), qtFilterFromStored(request.filter),
                         FileChoice::NewFile);
}

std::optional<QString> QtUi::chooseFolder(const QString& prompt, const QString& initialFolder,
                                          QWidget* owner) {
    return runFileDialog(owner, prompt, initialFolder, {}, FileChoice::Folder);
}

} // namespace bramblet
