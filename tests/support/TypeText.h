#pragma once
// Types text into a widget as a user would: Latin characters as key presses, and Chinese (any
// character beyond Latin-1) as an input method hands it over, a committed string.

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest>

namespace bramblet::test {

inline void typeText(QWidget* widget, const QString& text) {
    QString composed;
    auto commit = [&] {
        if (composed.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(composed);
        QApplication::sendEvent(widget, &event);
        composed.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            commit();
            QTest::keyClick(widget, c.toLatin1());
        } else {
            composed += c;
        }
    }
    commit();
}

} // namespace bramblet::test
