// The host's contract: a service has one provider and is harmless without one, events reach every
// listener until its window goes, gated commands wait for the login gate, test commands are found
// by their name with their words.

#include "host/AppContext.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

using namespace bramblet;

TEST(Service, WithoutAProviderDoesNothingAndAnswersEmpty) {
    Service<bool(int)> gate("gate");
    Service<QObject*()> window("window");
    Service<void()> pass("pass");
    EXPECT_FALSE(gate.available());
    EXPECT_FALSE(gate(1));
    EXPECT_EQ(window(), nullptr);
    pass(); // nothing happens

    std::vector<int> seen;
    gate.provide([&](int n) {
        seen.push_back(n);
        return n > 0;
    });
    EXPECT_TRUE(gate.available());
    EXPECT_TRUE(gate(3));
    EXPECT_FALSE(gate(-1));
    EXPECT_EQ(seen, (std::vector<int>{3, -1}));
    gate.withdraw();
    EXPECT_FALSE(gate(3));
}

TEST(ServiceDeathTest, ASecondProviderStopsTheProgram) {
    Service<void()> open("openAnniversaries");
    open.provide([] {});
    EXPECT_DEATH(open.provide([] {}), "openAnniversaries has a provider already");
}

TEST(HostEvents, EveryListenerHearsUntilItsWindowGoes) {
    HostEvents events;
    std::vector<MarkKind> panel;
    int calendarRefreshes = 0;
    QObject::connect(&events, &HostEvents::marksChanged, [&](MarkKind kind) { panel.push_back(kind); });
    auto calendarWindow = std::make_unique<QObject>();
    QObject::connect(&events, &HostEvents::marksChanged, calendarWindow.get(), [&] { ++calendarRefreshes; });

    emit events.marksChanged(MarkKind::Notes);
    emit events.marksChanged(MarkKind::Anniversaries);
    EXPECT_EQ(panel, (std::vector<MarkKind>{MarkKind::Notes, MarkKind::Anniversaries}));
    EXPECT_EQ(calendarRefreshes, 2);

    calendarWindow.reset(); // the window closed: its connection went with it
    emit events.marksChanged(MarkKind::Schedules);
    EXPECT_EQ(panel.size(), 3u);
    EXPECT_EQ(calendarRefreshes, 2);
}

TEST(Commands, AGatedCommandOpensOnlyOnceTheGatePasses) {
    test::FakeUi ui;
    AppContext ctx(ui);
    bool unlocked = false;
    int gateAsked = 0;
    ctx.services.loginGate.provide([&] {
        ++gateAsked;
        return unlocked;
    });
    int opened = 0;
    ctx.commands.setHandler(1, behindLoginGate(ctx, [&] { ++opened; }));
    EXPECT_FALSE(ctx.commands.has(2));
    EXPECT_FALSE(ctx.commands.run(2));

    EXPECT_TRUE(ctx.commands.run(1));
    EXPECT_EQ(opened, 0);
    unlocked = true;
    EXPECT_TRUE(ctx.commands.run(1));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gateAsked, 2);
}

TEST(TestCommands, FoundByNameWithTheirWords) {
    TestCommandRegistry commands;
    QStringList got;
    commands.add("show-calendar", {[&](const QStringList& words) {
                                       got = words;
                                       return words.size() >= 3;
                                   },
                                   true});
    commands.add("backup", {[](const QStringList&) { return true; }});

    const TestCommand* show = commands.find("show-calendar:2024:5:20:notes");
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->keepsRunning);
    EXPECT_TRUE(show->run(TestCommandRegistry::words("show-calendar:2024:5:20:notes")));
    EXPECT_EQ(got, (QStringList{"2024", "5", "20", "notes"}));
    EXPECT_FALSE(show->run(TestCommandRegistry::words("show-calendar:2024")));

    ASSERT_NE(commands.find("backup"), nullptr);
    EXPECT_FALSE(commands.find("backup")->keepsRunning);
    EXPECT_TRUE(TestCommandRegistry::words("backup").isEmpty());
    EXPECT_EQ(commands.find("show"), nullptr);
    EXPECT_EQ(commands.find("unknown:1"), nullptr);
    EXPECT_DEATH(commands.add("backup", {}), "registered already");
}
