#pragma once
// The password-field cipher of 密码箱.密码 and 设置.密码: the text's GBK bytes, RC4 with
// the password-field key, each resulting byte written as its decimal value followed by
// "?". The stored format is shared with existing data, so it stays as it is.

#include <string>
#include <string_view>

namespace bramblet {

/// Enciphers a UTF-8 text with the key bytes; an empty text gives an empty text.
std::string encipherPasswordField(std::string_view plain, std::string_view keyBytes);
/// Deciphers a stored text; the result ends at the first zero byte. Pieces that are not
/// numbers read as 0 (and so end the text), as the stored format's reader did.
std::string decipherPasswordField(std::string_view stored, std::string_view keyBytes);

/// The same with the key in force (dataKeys()).
std::string encipherPasswordField(std::string_view plain);
std::string decipherPasswordField(std::string_view stored);

} // namespace bramblet
