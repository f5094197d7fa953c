#pragma once
// What a module's window test needs: a new data file in a temporary home opened as the
// program opens it, an AppContext on the scripted toolkit, today fixed, and counters for
// the hooks the windows call (refreshing the calendar window and today's mark, relocking).

#include "app/AppContext.h"
#include "data/Clock.h"
#include "data/DataFile.h"
#include "support/DataFixtures.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <map>
#include <memory>
#include <string>

namespace bramblet::test {

class ModuleFixture {
public:
    explicit ModuleFixture(LocalDateTime today = {2009, 5, 20, 10, 0, 0, 3}) {
        setClock(std::make_shared<FixedClock>(today));
        ctx.paths = HomePaths::at(dir.file("home"));
        opened = openNewDataFile(ctx.paths.home, ctx.db);
        ctx.hooks.refreshCalendarWindow = [this](AppContext&) { ++calls["refreshCalendarWindow"]; };
        ctx.hooks.refreshTodayMark = [this](AppContext&) { ++calls["refreshTodayMark"]; };
        ctx.hooks.relockIfIdle = [this](AppContext&) { ++calls["relockIfIdle"]; };
    }
    ~ModuleFixture() { setClock(nullptr); }
    ModuleFixture(const ModuleFixture&) = delete;
    ModuleFixture& operator=(const ModuleFixture&) = delete;

    /// How often a hook ran.
    int count(const std::string& hook) const {
        const auto it = calls.find(hook);
        return it == calls.end() ? 0 : it->second;
    }

    TempDir dir;
    FakeUi ui;
    AppContext ctx{ui};
    bool opened = false;
    std::map<std::string, int> calls;
};

} // namespace bramblet::test
