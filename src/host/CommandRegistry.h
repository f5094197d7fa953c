#pragma once
// The panel's commands by number (1..22: 记事, 记账, …; the captions and icons are the shell's).
// A module attaches the handler of its command at install time; the roll-up menu, the tray menu
// and the test driver run commands by number and show a command without a handler disabled.

#include <functional>
#include <map>

namespace bramblet {

struct AppContext;

class CommandRegistry {
public:
    void setHandler(int number, std::function<void()> handler) { m_handlers[number] = std::move(handler); }
    bool has(int number) const { return m_handlers.count(number) > 0; }
    /// Runs the command; false when it has no handler.
    bool run(int number) const;

private:
    std::map<int, std::function<void()>> m_handlers;
};

/// A handler that runs `open` only once the login gate passes (the personal modules' commands).
std::function<void()> behindLoginGate(AppContext& ctx, std::function<void()> open);

} // namespace bramblet
