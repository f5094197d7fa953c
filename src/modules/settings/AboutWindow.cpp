/*
 * Builds one about dialog that serves both 关于 and 更新说明: an icon, the name, two text labels, a
 * framed text browser holding the release notes rendered from the changelog resource, and an OK
 * button that closes it. setMode shows or hides the notes frame, sets the title and fixes the
 * height to fit, so switching modes on an open window reshapes it in place. The window deletes
 * itself when closed.
 */
#include "modules/settings/AboutWindow.h"

#include "artwork/Artwork.h"
#include "modules/settings/ReleaseNotes.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet::settings {
namespace {

// The width is fixed here; the height is fixed in setMode, after the mode decides what is visible.
constexpr int kWidth = 460;
constexpr int kNotesHeight = 300;

} // namespace

QString AboutWindow::titleOf(AboutMode mode) {
    return mode == AboutMode::About ? QStringLiteral("关于") : QStringLiteral("更新说明");
}

QString AboutWindow::releaseNotes() {
    QFile changelog(QStringLiteral(":/text/changelog"));
    // If the resource cannot be opened the text is empty, parseChangelog yields no releases, and
    // the box still shows the 数据来源 list.
    const QByteArray text = changelog.open(QIODevice::ReadOnly) ? changelog.readAll() : QByteArray();
    return QString::fromStdString(releaseNotesHtml(parseChangelog(text.toStdString())));
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("关于"));
    // Closing, including through OK, deletes the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(kWidth);

    auto* icon = new QLabel(this);
    // Drawn at the device pixel ratio, so the 64×64 icon stays sharp on high-density screens.
    icon->setPixmap(artwork::pixmap(artwork::kAppIconSvg, QSize(64, 64), devicePixelRatioF()));
    m_name = new QLabel(QStringLiteral("Brambletv1.6"), this);
    m_name->setObjectName(QStringLiteral("标签1"));
    QFont big = m_name->font();
    // The name is 1.6 times the default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_name->setFont(big);
    auto* subtitle = new QLabel(QStringLiteral("万年历助手：万年历、记事、日程提醒、记账、通讯簿、收藏夹与密码箱"), this);
    subtitle->setWordWrap(true);
    auto* details = new QLabel(QStringLiteral("公元前 4600 年至公元 10000 年的公历与农历。\n"
                                              "本程序用 C++ 与 Qt 6 写成，数据保存在 SQLite 数据文件中。"),
                               this);
    details->setWordWrap(true);
    // PlaceholderText gives the details a dimmer colour than the subtitle.
    details->setForegroundRole(QPalette::PlaceholderText);

    auto* text = new QVBoxLayout;
    text->addWidget(m_name);
    text->addWidget(subtitle);
    text->addWidget(details);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addSpacing(12);
    head->addLayout(text, 1);

    m_notesFrame = new QFrame(this);
    m_notesFrame->setObjectName(QStringLiteral("外形框1"));
    m_notesFrame->setFrameShape(QFrame::StyledPanel);
    m_notes = new QTextBrowser(m_notesFrame);
    m_notes->setObjectName(QStringLiteral("更新说明编辑框"));
    m_notes->setHtml(releaseNotes());
    // A fixed notes height keeps the 更新说明 window's total height fixed as well, whatever the length
    // of the notes.
    m_notes->setFixedHeight(kNotesHeight);
    auto* notesLayout = new QVBoxLayout(m_notesFrame);
    notesLayout->setContentsMargins(2, 2, 2, 2);
    notesLayout->addWidget(m_notes);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("确定"));
    // As the default button, OK takes Enter.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(head);
    layout->addWidget(m_notesFrame);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    // The window starts in About mode; the opener calls setMode again for the mode it wants.
    setMode(AboutMode::About);
}

void AboutWindow::setMode(AboutMode mode) {
    m_mode = mode;
    setWindowTitle(titleOf(mode));
    // 关于: the notes hidden and the button just under the name; 更新说明: the notes between.
    m_notesFrame->setVisible(mode == AboutMode::ReleaseNotes);
    // The frame's visibility has to change before adjustSize, so that sizeHint accounts for it;
    // fixing the height then stops vertical resizing and shrinks the window back when the notes
    // are hidden.
    adjustSize();
    setFixedHeight(sizeHint().height());
    m_ok->setFocus();
}

} // namespace bramblet::settings
