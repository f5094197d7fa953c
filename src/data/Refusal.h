#pragma once
// What an input check that failed tells the user: the message, its icon and title, and the
// field that gets the focus. Rules classes return it; windows show it through the Ui port
// (tell() in ui/Ui.h) and move the focus, so the checks and their order are testable without
// widgets. Plain standard C++, like every rule below the windows.

#include <cstdint>
#include <optional>

namespace bramblet {

/// The icon of a message box.
enum class MsgIcon { None, Information, Warning, Question, Critical };

template <typename Field> struct Refusal {
    const char* text = "";
    MsgIcon icon = MsgIcon::Warning;
    const char* title = "";
    std::optional<Field> focus;
};

/// What a change did: refused (with the refusal), failed (a statement; nothing changed), or
/// done; `id` names the row that holds the result (a new row, a moved-to position).
template <typename Field> struct Outcome {
    std::optional<Refusal<Field>> refusal;
    bool failed = false;
    std::int64_t id = 0;
    bool unchanged = false; ///< accepted without a write (an unchanged name)
    bool done() const { return !refusal && !failed; }
};

/// What a window says when a statement that changes the data file fails (the stored
/// design never checks most of them; we do not claim a change that did not happen).
inline constexpr const char* kDatabaseWriteFailed = "数据库写入失败，修改没有保存！";
inline constexpr const char* kErrorTitle = "错误";

} // namespace bramblet
