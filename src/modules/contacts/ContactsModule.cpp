#include "modules/contacts/ContactsModule.h"

#include "host/AppContext.h"
#include "modules/contacts/AddressBookWindow.h"
#include "ui/GroupTreeWidget.h"
#include "ui/SingleWindow.h"

#include <QTreeWidget>

namespace bramblet {
namespace {

using contacts::AddressBookWindow;

SingleWindow<AddressBookWindow> g_book;

// The window, made (and not shown) for a test command.
AddressBookWindow* bookForTest(AppContext& ctx) {
    return g_book.ensure([&ctx] { return new AddressBookWindow(ctx); });
}

// Chooses the group named by the words (GROUP[:SUBGROUP]; none: the root 全部记录) in the
// window's tree; false when there is no such group.
bool chooseGroup(AddressBookWindow& window, const QStringList& words) {
    ui::GroupTreeWidget* tree = window.tree();
    QTreeWidgetItem* node = tree->topLevelItem(0);
    if (!words.value(0).isEmpty()) {
        node = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !node; ++i) {
            if (tree->topLevelItem(i)->text(0) == words.value(0))
                node = tree->topLevelItem(i);
        }
        if (node && !words.value(1).isEmpty()) {
            QTreeWidgetItem* parent = node;
            node = nullptr;
            for (int i = 0; i < parent->childCount() && !node; ++i) {
                if (parent->child(i)->text(0) == words.value(1))
                    node = parent->child(i);
            }
        }
    }
    if (!node)
        return false;
    tree->setCurrentItem(node);
    return true;
}

// Chooses the group of the words, then the first listed contact named by the last word.
bool chooseContact(AddressBookWindow& window, const QStringList& words) {
    if (words.isEmpty() || !chooseGroup(window, words.mid(0, words.size() - 1)))
        return false;
    QTreeWidget* list = window.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == words.last()) {
            list->setCurrentItem(list->topLevelItem(i));
            list->topLevelItem(i)->setSelected(true);
            return true;
        }
    }
    return false;
}

void addCommand(AppContext& ctx, const char* name, bool (*choose)(AddressBookWindow&, const QStringList&),
                void (AddressBookWindow::*run)()) {
    ctx.testCommands.add(QString::fromUtf8(name), {[&ctx, choose, run](const QStringList& words) {
                                                      AddressBookWindow* window = bookForTest(ctx);
                                                      if (!window || (choose && !choose(*window, words)))
                                                          return false;
                                                      (window->*run)();
                                                      return true;
                                                  }});
}

} // namespace

void installContacts(AppContext& ctx) {
    ctx.commands.setHandler(3, behindLoginGate(ctx, [&ctx] { openAddressBook(ctx); }));

    // Imports: the file is the one the file dialog answers (BRAMBLET_TEST_PATH). vCard cards
    // without a group go into GROUP[:SUBGROUP] when named.
    addCommand(ctx, "contacts-import-text", nullptr, &AddressBookWindow::importText);
    addCommand(ctx, "contacts-import-workbook", nullptr, &AddressBookWindow::importWorkbook);
    addCommand(ctx, "contacts-import-vcard", chooseGroup, &AddressBookWindow::importVCard);
    // Exports of a group (GROUP[:SUBGROUP]; none: every contact) and of one contact
    // ([GROUP[:SUBGROUP]:]NAME), into the file the save dialog answers.
    addCommand(ctx, "contacts-export-text", chooseGroup, &AddressBookWindow::exportGroupText);
    addCommand(ctx, "contacts-export-workbook", chooseGroup, &AddressBookWindow::exportGroupWorkbook);
    ctx.testCommands.add(QStringLiteral("contacts-export-vcard"), {[&ctx](const QStringList& words) {
                             AddressBookWindow* window = bookForTest(ctx);
                             const bool four = words.value(0) == QStringLiteral("4.0");
                             if (!window || !chooseGroup(*window, four ? words.mid(1) : words))
                                 return false;
                             window->exportGroupVCard(four ? contacts::VCardVersion::V4 : contacts::VCardVersion::V3);
                             return true;
                         }});
    addCommand(ctx, "contacts-export-selected-text", chooseContact, &AddressBookWindow::exportSelectedText);
    addCommand(ctx, "contacts-export-selected-workbook", chooseContact, &AddressBookWindow::exportSelectedWorkbook);
    addCommand(ctx, "contacts-export-selected-vcard", chooseContact, &AddressBookWindow::exportSelectedVCard);
    // A contact's photo from the file the open dialog answers, and to the file the save dialog answers.
    addCommand(ctx, "contacts-photo-add", chooseContact, &AddressBookWindow::addPhoto);
    addCommand(ctx, "contacts-photo-export", chooseContact, &AddressBookWindow::exportPhoto);
    // The window on a group and a contact, for screenshots; it keeps running.
    ctx.testCommands.add(QStringLiteral("show-contacts"), {[&ctx](const QStringList& words) {
                                                               AddressBookWindow* window = openAddressBook(ctx);
                                                               if (!words.isEmpty() && !chooseContact(*window, words))
                                                                   chooseGroup(*window, words);
                                                               traceLine(QStringLiteral("CONTACTS-SHOWN"));
                                                               return true;
                                                           },
                                                           true});
}

contacts::AddressBookWindow* openAddressBook(AppContext& ctx) {
    return g_book.open([&ctx] { return new AddressBookWindow(ctx); });
}

contacts::AddressBookWindow* openedAddressBook() {
    return g_book.opened();
}

} // namespace bramblet
