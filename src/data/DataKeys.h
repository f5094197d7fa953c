#pragma once
// The two fixed keys of the stored format, kept as settings with our fixed defaults:
//  - the header key text, whose RC4 key stream scrambles the first 160 bytes of the data
//    file and of every backup (five double-byte characters, ten GBK bytes);
//  - the password-field key text (three ASCII letters) of encipherPasswordField.
// All installations must share them, or backups of one would not restore on another; the
// environment variables BRAMBLET_HEADER_KEY and BRAMBLET_FIELD_KEY (UTF-8) override them.

#include <string>

namespace bramblet {

struct DataKeys {
    std::string headerKeyText; ///< UTF-8
    std::string fieldKeyText;  ///< UTF-8

    /// The header key as the bytes RC4 is scheduled with (GBK).
    std::string headerKeyBytes() const;
    /// The password-field key as the bytes RC4 is scheduled with (GBK).
    std::string fieldKeyBytes() const;
};

/// Our fixed defaults.
DataKeys defaultDataKeys();

/// The keys in force: the defaults, overridden by the environment when it sets them.
const DataKeys& dataKeys();

/// Replaces the keys in force (tests); the scrambling file layer is re-keyed as well.
void setDataKeys(const DataKeys& keys);

} // namespace bramblet
