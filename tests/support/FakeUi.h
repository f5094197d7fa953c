#pragma once
// A scripted toolkit port for tests: records every call and answers from queues.
// A question, input or dialog with no scripted answer is recorded as unscripted and
// answered "No"/cancel, so a test fails (check unscripted()) instead of blocking.

#include "ui/Ui.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace bramblet::test {

struct UiCall {
    QString kind; ///< "message", "ask", "notice", "input", "openFile", "saveFile", "chooseFolder"
    QString text; ///< message text, prompt, or dialog title
    QString title;
    MsgIcon icon = MsgIcon::None;
    bool masked = false;
    FileDialogRequest dialog;
};

class FakeUi : public Ui {
public:
    void message(const QString& text, const QString& title, MsgIcon icon, QWidget* owner = nullptr) override;
    bool ask(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question,
             QWidget* owner = nullptr) override;
    void notice(const QString& text, const QString& title, MsgIcon icon, int milliseconds,
                QWidget* owner = nullptr) override;
    std::optional<QString> input(const QString& prompt, const QString& title, bool masked,
                                 const QString& initial = {}, QWidget* owner = nullptr) override;
    std::optional<QString> openFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> saveFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> chooseFolder(const QString& prompt, const QString& initialFolder = {},
                                        QWidget* owner = nullptr) override;

    // Scripting: answers are taken in order by kind.
    void answerAsk(bool yes) { m_asks.push_back(yes); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    /// For openFile, saveFile and chooseFolder alike.
    void answerPath(std::optional<QString> path) { m_paths.push_back(std::move(path)); }

    const std::vector<UiCall>& calls() const { return m_calls; }
    /// Texts of every call in order (messages, questions, prompts).
    QStringList texts() const;
    const UiCall* last() const { return m_calls.empty() ? nullptr : &m_calls.back(); }
    /// Calls that found no scripted answer; empty in a passing test.
    const QStringList& unscripted() const { return m_unscripted; }
    /// Answers queued but never taken; also empty in a passing test.
    int pendingAnswers() const { return int(m_asks.size() + m_inputs.size() + m_paths.size()); }
    void clear();

private:
    std::optional<QString> takePath(const QString& kind, const FileDialogRequest& request);

    std::vector<UiCall> m_calls;
    std::deque<bool> m_asks;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_paths;
    QStringList m_unscripted;
};

} // namespace bramblet::test
