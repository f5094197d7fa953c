#pragma once
// What a failed input check of the favourites and password-box rules tells the user: the
// message, its icon and title, and the field that gets the focus. Plain standard C++, so
// the rules stay free of any toolkit; the windows show it through the Ui port.

#include <cstdint>
#include <optional>

namespace bramblet::rules {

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

} // namespace bramblet::rules
