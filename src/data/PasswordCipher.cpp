#include "data/PasswordCipher.h"

#include "data/DataKeys.h"
#include "data/ScrambleVfs.h"
#include "data/TextCodec.h"

namespace bramblet {

std::string encipherPasswordField(std::string_view plain, std::string_view keyBytes) {
    const std::string bytes = rc4Transform(utf8ToGbk(plain), keyBytes);
    std::string out;
    for (char c : bytes) {
        out += std::to_string(static_cast<unsigned char>(c));
        out += '?';
    }
    return out;
}

std::string decipherPasswordField(std::string_view stored, std::string_view keyBytes) {
    std::string bytes;
    size_t start = 0;
    while (start < stored.size()) {
        size_t end = stored.find('?', start);
        if (end == std::string_view::npos)
            end = stored.size();
        bytes +=
            static_cast<char>(static_cast<unsigned char>(leadingInteger(stored.substr(start, end - start))));
        start = end + 1;
    }
    std::string plain = rc4Transform(bytes, keyBytes);
    if (const size_t zero = plain.find('\0'); zero != std::string::npos)
        plain.resize(zero);
    return gbkToUtf8(plain);
}

std::string encipherPasswordField(std::string_view plain) {
    return encipherPasswordField(plain, dataKeys().fieldKeyBytes());
}

std::string decipherPasswordField(std::string_view stored) {
    return decipherPasswordField(stored, dataKeys().fieldKeyBytes());
}

} // namespace bramblet
