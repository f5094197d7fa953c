/*
 * Wires the ledger into the host. Command 2 opens the accounting window through the login gate,
 * and test commands drive its imports, exports and screenshots. A single window is held in
 * g_window: openAccountingWindow creates it when needed, and every command reuses it. Test words
 * name a tree node as year, month and day numbers; nodeOfWords turns them into a LedgerNode, which
 * is selected before exporting or showing. launchCalculator stands apart and starts an external
 * desktop calculator.
 */
#include "modules/ledger/LedgerModule.h"

#include "host/AppContext.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/LedgerEntryDialog.h"
#include "modules/ledger/LedgerSettingsDialog.h"
#include "ui/SingleWindow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>

namespace bramblet::ledger {
namespace {

// Holds the one AccountingWindow; open is given a factory for building it, and opened returns the
// current one.
SingleWindow<AccountingWindow> g_window;

/// The node named by the words YEAR[:MONTH[:DAY]], the root without them.
std::optional<LedgerNode> nodeOfWords(const QStringList& words, qsizetype first) {
    std::array<int, 3> parts{};
    qsizetype count = 0;
    // Reads at most three numbers and stops at the first word that is not one: {"7","3","x"} gives
    // count 2 and a month node, while no words give the root.
    for (qsizetype i = first; i < words.size() && count < 3; ++i, ++count) {
        bool ok = false;
        parts[static_cast<std::size_t>(count)] = words[i].toInt(&ok);
        if (!ok)
            break;
    }
    switch (count) {
    case 0:
        return LedgerNode::root();
    case 1:
        return LedgerNode::ofYear(parts[0]);
    case 2:
        return LedgerNode::ofMonth(parts[0], parts[1]);
    // Count 3 is the only case left here.
    default:
        return LedgerNode::ofDay({parts[0], parts[1], parts[2]});
    }
}

/// Opens the window on a node (the words YEAR[:MONTH[:DAY]]); false when the node is not there.
AccountingWindow* windowOnNode(AppContext& ctx, const QStringList& words) {
    AccountingWindow* window = openAccountingWindow(ctx);
    const auto node = nodeOfWords(words, 0);
    // The window is opened before the node is checked, so it stays open even when nullptr is
    // returned.
    if (!node || !window->findNode(*node, true))
        return nullptr;
    window->selectNode(*node);
    return window;
}

void addTestCommands(AppContext& ctx) {
    // Imports answer their file dialog with BRAMBLET_TEST_PATH (headless toolkit).
    ctx.testCommands.add(QStringLiteral("ledger-import-text"), {[&ctx](const QStringList&) {
                             openAccountingWindow(ctx)->importText();
                             return true;
                         }});
    ctx.testCommands.add(QStringLiteral("ledger-import-workbook"), {[&ctx](const QStringList&) {
                             openAccountingWindow(ctx)->importWorkbook();
                             return true;
                         }});
    ctx.testCommands.add(QStringLiteral("ledger-export-text"), {[&ctx](const QStringList& words) {
                             AccountingWindow* window = windowOnNode(ctx, words);
                             if (window)
                                 window->exportNodeText();
                             return window != nullptr;
                         }});
    ctx.testCommands.add(QStringLiteral("ledger-export-workbook"), {[&ctx](const QStringList& words) {
                             AccountingWindow* window = windowOnNode(ctx, words);
                             if (window)
                                 window->exportNodeWorkbook();
                             return window != nullptr;
                         }});
    ctx.testCommands.add(QStringLiteral("ledger-export-query"), {[&ctx](const QStringList& words) {
                             // A query needs at least one word of keyword.
                             if (words.isEmpty())
                                 return false;
                             AccountingWindow* window = openAccountingWindow(ctx);
                             // The words are joined back with ':' so the keyword reaches the query
                             // as one string, and the query's workbook is exported straight after.
                             window->queryByKeyword(words.join(QLatin1Char(':')));
                             window->exportQueryWorkbook();
                             return true;
                         }});
    // For screenshots: the window on a node and a tab, or with one of its dialogs open.
    ctx.testCommands.add(QStringLiteral("show-ledger"),
                         {[&ctx](const QStringList& words) {
                              AccountingWindow* window = windowOnNode(ctx, words);
                              if (!window)
                                  return false;
                              // The last word names the page. When only numbers are given, it is
                              // also the last of the node's numbers.
                              const QString page = words.isEmpty() ? QString() : words.last();
                              window->showForTest(page);
                              return true;
                          },
                          true});
}

} // namespace

void installLedger(AppContext& ctx) {
    // Only the command 2 handler is gated; the test commands are registered without the gate.
    ctx.commands.setHandler(2, behindLoginGate(ctx, [&ctx] { openAccountingWindow(ctx); }));
    addTestCommands(ctx);
}

AccountingWindow* openAccountingWindow(AppContext& ctx) {
    return g_window.open([&ctx] { return new AccountingWindow(ctx); });
}

AccountingWindow* openedAccountingWindow() {
    return g_window.opened();
}

bool launchCalculator() {
    // Tries the names in order; a program that is found but fails to start moves on to the next
    // name.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return true;
    }
    return false;
}

} // namespace bramblet::ledger
