#pragma once
// The rules speak UTF-8 std::string; the windows speak QString. One conversion for all of them.

#include <QString>

#include <string_view>

namespace bramblet {

/// `text` (UTF-8) as a QString.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace bramblet
