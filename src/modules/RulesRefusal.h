#pragma once
// What a failed input check of the favourites and password-box rules tells the user: the
// message, its icon and title, and the field that gets the focus. Plain standard C++, so
// the rules stay free of any toolkit; the windows show it through the Ui port.

#include <optional>

namespace bramblet::rules {

enum class MsgIcon { None, Information, Warning, Question, Critical };

template <typename Field> struct Refusal {
    const char* text = "";
    MsgIcon icon = MsgIcon::Warning;
    const char* title = "";
    std::optional<Field> focus;
};

} // namespace bramblet::rules
