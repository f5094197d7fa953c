#pragma once
// What an input check that failed tells the user: the message, its icon and title, and the
// field that gets the focus. Rules classes return it; windows show it through the Ui port
// and move the focus, so the checks and their order are testable without widgets.

#include "app/toolkit/Ui.h"

#include <optional>

namespace bramblet {

template <typename Field> struct Refusal {
    const char* text = "";
    MsgIcon icon = MsgIcon::Warning;
    const char* title = "";
    std::optional<Field> focus;

    QString message() const { return QString::fromUtf8(text); }
    QString caption() const { return QString::fromUtf8(title); }
};

/// What a window says when a statement that changes the data file fails (the stored
/// design never checks most of them; we do not claim a change that did not happen).
inline constexpr const char* kDatabaseWriteFailed = "数据库写入失败，修改没有保存！";
inline constexpr const char* kErrorTitle = "错误";

/// Shows a refusal's message box.
template <typename Field> void tell(Ui& ui, const Refusal<Field>& refusal, QWidget* owner = nullptr) {
    ui.message(refusal.message(), refusal.caption(), refusal.icon, owner);
}

} // namespace bramblet
