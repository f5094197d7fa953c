#pragma once
// What a module's tests need: a new data file in a temporary home opened as the program opens
// it, a context on the scripted toolkit, today fixed, the shell's services as stand-ins (the login
// gate answers `unlocked`; relockIfIdle is counted) and counters for the events. A module's
// window test installs the module into `ctx` and drives it through its commands and services,
// or makes its windows directly.

#include "data/Clock.h"
#include "data/DataFile.h"
#include "host/AppContext.h"
#include "support/DataFixtures.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bramblet::test {

class ModuleFixture {
public:
    explicit ModuleFixture(LocalDateTime today = {2009, 5, 20, 10, 0, 0, 3}) {
        setClock(std::make_shared<FixedClock>(today));
        ctx.paths = HomePaths::at(dir.file("home"));
        opened = openNewDataFile(ctx.paths.home, ctx.db);
        ctx.services.loginGate.provide([this] {
            ++calls["loginGate"];
            return unlocked;
        });
        ctx.services.relockIfIdle.provide([this](const QWidget*) { ++calls["relockIfIdle"]; });
        QObject::connect(&ctx.events, &HostEvents::marksChanged, [this](MarkKind kind) {
            ++calls["marksChanged"];
            changedMarks.push_back(kind);
        });
        QObject::connect(&ctx.events, &HostEvents::settingsReloaded, [this] { ++calls["settingsReloaded"]; });
    }
    ~ModuleFixture() { setClock(nullptr); }
    ModuleFixture(const ModuleFixture&) = delete;
    ModuleFixture& operator=(const ModuleFixture&) = delete;

    /// How often a stand-in service ran or an event came.
    int count(const std::string& name) const {
        const auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }

    TempDir dir;
    FakeUi ui;
    AppContext ctx{ui};
    bool opened = false;
    /// What the stand-in login gate answers.
    bool unlocked = true;
    std::map<std::string, int> calls;
    /// The kinds of every marksChanged in order.
    std::vector<MarkKind> changedMarks;
};

} // namespace bramblet::test
