#pragma once
// One provider behind one call. A service is something exactly one part of the program does for
// the others (open the anniversary window, show today in the calendar, run the reminder pass): the
// part that does it provides it once at install time, any other part calls it. Calling a service
// nobody provides does nothing and gives the result type's empty value (false, nullptr), so a
// program built without that module simply goes without.

#include <QtGlobal>

#include <functional>
#include <utility>

namespace bramblet {

template <typename Signature> class Service;

template <typename R, typename... Args> class Service<R(Args...)> {
public:
    explicit Service(const char* name) : m_name(name) {}
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    /// Installs the provider. A second provider is a wiring fault, not a choice: it stops the
    /// program at once instead of silently replacing the first.
    void provide(std::function<R(Args...)> provider) {
        if (m_provider)
            qFatal("Service %s has a provider already", m_name);
        m_provider = std::move(provider);
    }
    /// Removes the provider (its window or object is going away; tests that swap a stand-in).
    void withdraw() { m_provider = nullptr; }
    bool available() const { return bool(m_provider); }
    const char* name() const { return m_name; }

    R operator()(Args... args) const {
        if (!m_provider) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_provider(std::forward<Args>(args)...);
    }

private:
    const char* m_name;
    std::function<R(Args...)> m_provider;
};

} // namespace bramblet
