#pragma once
// The check the shell and window tests share: what the last toolkit call showed.

#include "support/FakeUi.h"

#include <QtTest>

namespace bramblet::test {

/// The last call showed `text` under `title` with `icon`; when `kind` is given it was that kind
/// of call ("message", "ask", "notice", ...).
inline void expectLastCall(const FakeUi& ui, const QString& text, const QString& title, MsgIcon icon,
                           const QString& kind = {}) {
    QVERIFY(ui.last());
    if (!kind.isEmpty())
        QCOMPARE(ui.last()->kind, kind);
    QCOMPARE(ui.last()->text, text);
    QCOMPARE(ui.last()->title, title);
    QCOMPARE(int(ui.last()->icon), int(icon));
}

} // namespace bramblet::test
