/*
 * Builds the grid of one contact's fields and moves a Contact into and out of it. The
 * constructor's line helper makes each plain text field and pairs the edit with its ContactColumn
 * in m_texts. showContact and contact both walk that list and reach the Contact's string through
 * the column's member pointer, so neither names the fields one by one. The photo is kept as raw
 * bytes in m_photo, and the box shows only a scaled copy; a right click on the box is caught by
 * eventFilter and passed on as photoMenuWanted. The constructor ends with clear, so a new form
 * already shows the empty state.
 */
#include "modules/contacts/ContactForm.h"
#include "ui/QtText.h"

#include "data/Clock.h"
#include "modules/contacts/Birthday.h"
#include "ui/DateEdit.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

namespace bramblet::contacts {
namespace {

// Finds the kContactTexts entry whose column text equals name; nullptr when none does.
const ContactColumn* column(const char* name) {
    for (const ContactColumn& c : kContactTexts) {
        if (std::string_view(c.column) == name)
            return &c;
    }
    return nullptr;
}

// The photo box's size: a passport photo's proportions.
constexpr QSize kPhotoSize(112, 140);

} // namespace

ContactForm::ContactForm(bool editable, QWidget* parent) : QWidget(parent), m_editable(editable) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    // Makes one edit for a stored text column and records it with its column in m_texts, so a
    // field added here is carried by both showContact and contact.
    auto line = [&](const char* columnName) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(columnName) + QStringLiteral("编辑框"));
        edit->setReadOnly(!editable);
        m_texts.emplace_back(column(columnName), edit);
        return edit;
    };
    auto combo = [&](const char* name, const char* first, const char* second) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromUtf8(name));
        box->addItems({QString::fromUtf8(first), QString::fromUtf8(second)});
        // Index -1 leaves neither item chosen, and contact then reads that back as -1.
        box->setCurrentIndex(-1);
        box->setEnabled(editable);
        return box;
    };

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("姓名编辑框"));
    m_name->setReadOnly(!editable);
    m_sex = combo("性别组合框", "男", "女");
    m_birthdayKind = combo("生日组合框", "公历", "农历");
    m_birthday = new DateEdit(this);
    m_birthday->setObjectName(QStringLiteral("生日日期框"));
    m_birthday->setReadOnly(!editable);
    if (!editable)
        m_birthday->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* birthdayRow = new QHBoxLayout;
    birthdayRow->setSpacing(4);
    birthdayRow->addWidget(m_birthdayKind);
    birthdayRow->addWidget(m_birthday, 1);

    // Two columns of label and field; the long texts span both.
    int row = 0;
    // Fills one row of the four grid columns and advances the row counter the lambdas share; a
    // null right widget leaves columns 2 and 3 of that row empty.
    auto pair = [&](const char* leftLabel, QWidget* left, const char* rightLabel, QWidget* right) {
        grid->addWidget(label(leftLabel), row, 0);
        grid->addWidget(left, row, 1);
        if (right) {
            grid->addWidget(label(rightLabel), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };
    auto wide = [&](const char* text, QWidget* field) {
        grid->addWidget(label(text), row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    pair(" 姓  名", m_name, "性别", m_sex);
    // The birthday row is placed by hand because its left side is a layout holding the kind box
    // and the date box, and pair takes only widgets.
    grid->addWidget(label(" 生  日"), row, 0);
    grid->addLayout(birthdayRow, row, 1);
    grid->addWidget(label(" 手  机"), row, 2);
    grid->addWidget(line("手机"), row, 3);
    ++row;
    pair(" 传  真", line("传真"), "家庭电话", line("家庭电话"));
    wide("家庭住址", line("家庭住址"));
    pair("住址邮编", line("住址邮编"), "单位名称", line("单位名称"));
    wide("单位地址", line("单位地址"));
    pair("单位电话", line("单位电话"), "单位邮编", line("单位邮编"));
    pair(" 邮  箱", line("邮箱1"), "备用邮箱", line("邮箱2"));
    pair(" QQ  号", line("QQ号1"), "备用QQ号", line("QQ号2"));
    pair(" 主页 1", line("主页1"), " 主页 2", line("主页2"));
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("备注编辑框"));
    m_remark->setReadOnly(!editable);
    m_remark->setMinimumHeight(48);
    m_remark->setTabChangesFocus(true);
    grid->addWidget(label(" 备  注"), row, 0, Qt::AlignTop);
    grid->addWidget(m_remark, row, 1, 1, 3);
    grid->setRowStretch(row, 1);

    m_photoBox = new QLabel(this);
    m_photoBox->setObjectName(QStringLiteral("像片图片框"));
    m_photoBox->setFixedSize(kPhotoSize);
    m_photoBox->setAlignment(Qt::AlignCenter);
    m_photoBox->setFrameShape(QFrame::StyledPanel);
    m_photoBox->setFrameShadow(QFrame::Sunken);
    m_photoBox->setToolTip(QStringLiteral("右键单击可添加、删除或导出像片"));
    m_photoBox->installEventFilter(this);
    // The photo box sits in column 4 across rows 0 to 5, beside the fields rather than among them.
    grid->addWidget(m_photoBox, 0, 4, 6, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    clear();
}

void ContactForm::showContact(const Contact& c) {
    m_name->setText(qs(c.name));
    m_sex->setCurrentIndex(c.sex);
    m_birthdayKind->setCurrentIndex(c.birthdayKind);
    const LocalDateTime now = clock().now();
    // A birthday without a year is shown in the current year; one that does not parse at all is
    // shown as today's date.
    const auto date = parseBirthday(c.birthday);
    if (date)
        m_birthday->setDate(date->year.value_or(now.year), date->month, date->day);
    else
        m_birthday->setDate(now.year, now.month, now.day);
    for (const auto& [column, edit] : m_texts)
        edit->setText(qs(c.*column->member));
    m_remark->setPlainText(qs(c.remark));
    setPhoto(c.photo);
}

void ContactForm::clear() {
    Contact empty;
    showContact(empty);
}

// Reads the controls back into a fresh Contact; its ID and group keep their defaults for the
// caller to fill.
Contact ContactForm::contact() const {
    Contact c;
    c.name = m_name->text().toStdString();
    c.sex = m_sex->currentIndex();
    c.birthdayKind = m_birthdayKind->currentIndex();
    // The date box's day is the birthday's text whatever the kind, as the stored design keeps it.
    c.birthday = birthdayText({m_birthday->year(), m_birthday->month(), m_birthday->day()});
    for (const auto& [column, edit] : m_texts)
        c.*column->member = edit->text().toStdString();
    c.remark = m_remark->toPlainText().toStdString();
    // The photo comes from m_photo, the bytes last set, not from the scaled picture in the box.
    c.photo = m_photo;
    return c;
}

void ContactForm::setPhoto(const Bytes& photo) {
    m_photo = photo;
    showPhoto();
}

// Decodes m_photo for display only. When the bytes are empty, the box shows nothing; when they do
// not decode, it shows （无法显示）. Otherwise the picture is fitted inside the box's frame at its own
// proportions; for example, a 400×300 picture becomes as wide as the inner area and three quarters
// as tall.
void ContactForm::showPhoto() {
    QPixmap picture;
    if (!m_photo.empty())
        picture.loadFromData(m_photo.data(), static_cast<uint>(m_photo.size()));
    if (picture.isNull()) {
        m_photoBox->setPixmap({});
        m_photoBox->setText(m_photo.empty() ? QString() : QStringLiteral("（无法显示）"));
        return;
    }
    const QSize inner = m_photoBox->contentsRect().size();
    m_photoBox->setPixmap(picture.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool ContactForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_photoBox && event->type() == QEvent::ContextMenu) {
        emit photoMenuWanted(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true consumes the event, so it goes no further than this filter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bramblet::contacts
