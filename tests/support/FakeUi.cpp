#include "support/FakeUi.h"

namespace bramblet::test {

void FakeUi::message(const QString& text, const QString& title, MsgIcon icon, QWidget*) {
    m_calls.push_back({QStringLiteral("message"), text, title, icon, false, {}});
}

bool FakeUi::ask(const QString& text, const QString& title, MsgIcon icon, QWidget*) {
    m_calls.push_back({QStringLiteral("ask"), text, title, icon, false, {}});
    if (m_asks.empty()) {
        m_unscripted << QStringLiteral("ask: ") + text;
        return false;
    }
    const bool yes = m_asks.front();
    m_asks.pop_front();
    return yes;
}

void FakeUi::notice(const QString& text, const QString& title, MsgIcon icon, int, QWidget*) {
    m_calls.push_back({QStringLiteral("notice"), text, title, icon, false, {}});
}

std::optional<QString> FakeUi::input(const QString& prompt, const QString& title, bool masked, const QString&,
                                     QWidget*) {
    m_calls.push_back({QStringLiteral("input"), prompt, title, MsgIcon::None, masked, {}});
    if (m_inputs.empty()) {
        m_unscripted << QStringLiteral("input: ") + title;
        return std::nullopt;
    }
    auto answer = m_inputs.front();
    m_inputs.pop_front();
    return answer;
}

std::optional<QString> FakeUi::takePath(const QString& kind, const FileDialogRequest& request) {
    m_calls.push_back({kind, request.title, request.title, MsgIcon::None, false, request});
    if (m_paths.empty()) {
        m_unscripted << kind + QStringLiteral(": ") + request.title;
        return std::nullopt;
    }
    auto answer = m_paths.front();
    m_paths.pop_front();
    return answer;
}

std::optional<QString> FakeUi::openFile(const FileDialogRequest& request, QWidget*) {
    return takePath(QStringLiteral("openFile"), request);
}

std::optional<QString> FakeUi::saveFile(const FileDialogRequest& request, QWidget*) {
    return takePath(QStringLiteral("saveFile"), request);
}

std::optional<QString> FakeUi::chooseFolder(const QString& prompt, const QString& initialFolder, QWidget*) {
    return takePath(QStringLiteral("chooseFolder"), {prompt, {}, initialFolder, {}});
}

QStringList FakeUi::texts() const {
    QStringList out;
    for (const auto& c : m_calls)
        out << c.text;
    return out;
}

void FakeUi::clear() {
    m_calls.clear();
    m_asks.clear();
    m_inputs.clear();
    m_paths.clear();
    m_unscripted.clear();
}

} // namespace bramblet::test
