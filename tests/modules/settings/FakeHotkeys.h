#pragma once
// A hotkey registry for tests: records the grabs and refuses them all when told to.

#include "modules/settings/SettingsRules.h"

#include <map>
#include <string>

namespace bramblet::test {

class FakeHotkeys : public settings::HotkeyRegistry {
public:
    Registration registerHotkey(int modifiers, int key, const std::string& atom) override {
        if (failure != Failure::None)
            return {0, failure};
        const int id = nextId++;
        grabs[id] = {modifiers, key, atom};
        return {id, Failure::None};
    }
    void unregisterHotkey(int id) override { grabs.erase(id); }

    struct Grab {
        int modifiers;
        int key;
        std::string atom;
        bool operator==(const Grab&) const = default;
    };
    std::map<int, Grab> grabs;
    Failure failure = Failure::None;
    int nextId = 0xC000;
};

} // namespace bramblet::test
