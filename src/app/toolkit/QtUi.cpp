#include "app/toolkit/QtUi.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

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

QString startPath(const FileDialogSpec& spec) {
    if (spec.defaultName.isEmpty())
        return spec.initialFolder;
    if (spec.initialFolder.isEmpty())
        return spec.defaultName;
    return QDir(spec.initialFolder).filePath(spec.defaultName);
}

std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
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
    bool ok = false;
    const QString text = QInputDialog::getText(
        owner, title, prompt, masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUi::openFile(const FileDialogSpec& spec, QWidget* owner) {
    return chosen(
        QFileDialog::getOpenFileName(owner, spec.title, startPath(spec), qtFilterFromStored(spec.filter)));
}

std::optional<QString> QtUi::saveFile(const FileDialogSpec& spec, QWidget* owner) {
    return chosen(
        QFileDialog::getSaveFileName(owner, spec.title, startPath(spec), qtFilterFromStored(spec.filter)));
}

std::optional<QString> QtUi::chooseFolder(const QString& prompt, const QString& initialFolder,
                                          QWidget* owner) {
    return chosen(QFileDialog::getExistingDirectory(owner, prompt, initialFolder));
}

} // namespace bramblet
