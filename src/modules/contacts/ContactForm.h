#pragma once
// The fields of one contact, as the detail panel of 通讯簿 shows them (read-only) and as the
// dialog 通讯簿管理 edits them: name, sex, birthday kind and date, phones, addresses, mail, home
// pages, QQ numbers, remark and the photo box 像片图片框. Each control carries its design name.

#include "modules/contacts/Contact.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace bramblet {

class DateEdit;

namespace contacts {

class ContactForm : public QWidget {
    Q_OBJECT
public:
    ContactForm(bool editable, QWidget* parent = nullptr);

    /// Shows a contact (its birthday date, or today's when it has none that reads).
    void showContact(const Contact& contact);
    /// All texts empty, no sex and no birthday kind, the date box on today, no photo.
    void clear();
    /// The contact the fields describe (ID and group are not the form's).
    Contact contact() const;

    void setPhoto(const Bytes& photo);
    const Bytes& photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.empty(); }
    QLabel* photoBox() const { return m_photoBox; }
    QLineEdit* nameEdit() const { return m_name; }

signals:
    /// The right mouse button was pressed on the photo box.
    void photoMenuWanted(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPhoto();

    bool m_editable = false;
    QLineEdit* m_name = nullptr;
    QComboBox* m_sex = nullptr;
    QComboBox* m_birthdayKind = nullptr;
    DateEdit* m_birthday = nullptr;
    std::vector<std::pair<const ContactColumn*, QLineEdit*>> m_texts;
    QPlainTextEdit* m_remark = nullptr;
    QLabel* m_photoBox = nullptr;
    Bytes m_photo;
};

} // namespace contacts
} // namespace bramblet
