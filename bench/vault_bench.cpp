// Timings of the password box with 1 000 account records: deriving the key of a vault
// password (Argon2id at the cost new vaults get), reading every record with its password
// in the older form and sealed, and setting the vault password (every record re-written in
// one transaction), and opening the window 密码箱与备忘录 (offscreen) over the 1 000 records,
// without and with the vault password. Median of several runs, in milliseconds; the goal for
// opening is under 200 ms.
// Run: build/bench/vault_bench [runs]

#include "BenchTiming.h"
#include "data/PasswordCipher.h"
#include "modules/vault/PasswordBox.h"
#include "modules/vault/VaultPassword.h"
#include "modules/vault/VaultWidgets.h"
#include "modules/vault/VaultWindow.h"
#include "support/DataFixtures.h"
#include "support/ModuleFixture.h"
#include "support/TempDir.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace bramblet;
using bench::medianTiming;
using bench::Timing;

namespace {

constexpr int kRecords = 1000;

bool seed(Database& db) {
    PasswordBox box(db);
    if (!box.prepare())
        return false;
    const auto groups = box.groups(VaultBook::Passwords);
    Transaction tx(db);
    for (int i = 0; i < kRecords; ++i) {
        const std::int64_t group = groups[i % groups.size()].id;
        if (!db.execute("insert into 密码箱(路径,类别,标题,用户名称,密码,网络地址,邮箱,备注,图片) "
                        "values (?,'1',?,?,?,?,?,?,'3')",
                        {std::to_string(group), "账户" + std::to_string(i), "user" + std::to_string(i),
                         encipherPasswordField("密码Pass" + std::to_string(i * 7919)),
                         "https://site" + std::to_string(i) + ".example/", "me@example.com", "备注"}))
            return false;
    }
    return tx.commit();
}

int readAll(Database& db, const VaultKey* key) {
    PasswordBox box(db, key);
    int readable = 0;
    for (const TreeRow& g : box.groups(VaultBook::Passwords))
        for (const TreeRow& r : box.records(VaultBook::Passwords, g.id))
            readable += box.record(VaultBook::Passwords, r.id)->passwordReadable ? 1 : 0;
    return readable;
}

void print(const char* what, const Timing& t) {
    std::printf("%-58s %7.1f ms (CPU %.1f ms)\n", what, t.wallMs, t.cpuMs);
}

} // namespace

/// Opening the window as the panel's command does once the box is unlocked; `unlock` gives the
/// key in force (it runs before each opening, untimed).
Timing timeOpening(int runs, AppContext& ctx, const std::function<std::optional<VaultKey>()>& unlock,
                   PasswordClipboard& clipboard) {
    std::unique_ptr<VaultWindow> window;
    std::optional<VaultKey> key;
    return medianTiming(
        runs,
        [&] {
            window.reset();
            key = unlock();
        },
        [&] {
            window = std::make_unique<VaultWindow>(ctx, std::move(key), clipboard);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            QApplication::processEvents();
        });
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::ModuleFixture fx;
    Database& db = fx.ctx.db;
    PasswordClipboard clipboard;
    if (!fx.opened || !seed(db)) {
        std::fprintf(stderr, "could not make the data file\n");
        return 1;
    }
    int readable = 0;
    print("reading 1000 records, passwords in the older form",
          medianTiming(runs, {}, [&] { readable = readAll(db, nullptr); }));
    print("opening the window, no vault password", timeOpening(
                                                       runs, fx.ctx, [] { return std::nullopt; }, clipboard));

    std::optional<VaultKey> key;
    const Timing set = medianTiming(
        1, {}, [&] { key = std::move(changeVaultPassword(db, nullptr, "一个口令 passphrase").key); });
    print("setting a vault password (key + 1000 records re-written)", set);
    print("unlocking (Argon2id, 3 passes over 64 MiB)", medianTiming(runs, {}, [&] {
              VaultGate gate;
              gate.tryUnlock(db, "一个口令 passphrase", std::chrono::steady_clock::now());
          }));
    print("reading 1000 records, passwords sealed",
          medianTiming(runs, {}, [&] { readable = readAll(db, key ? &*key : nullptr); }));
    print("opening the window with the vault password (key given)",
          timeOpening(
              runs, fx.ctx,
              [&] {
                  VaultGate gate;
                  return gate.tryUnlock(db, "一个口令 passphrase", std::chrono::steady_clock::now()).key;
              },
              clipboard));
    std::printf("(%d of %d passwords read)\n", readable, kRecords);
    return 0;
}
