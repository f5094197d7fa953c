#include "data/DataKeys.h"

#include "data/ScrambleVfs.h"
#include "data/TextCodec.h"

#include <cstdlib>
#include <optional>

namespace bramblet {
namespace {

std::optional<DataKeys>& current() {
    static std::optional<DataKeys> keys;
    return keys;
}

std::string fromEnvironment(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    if (value && *value)
        return value;
    return fallback;
}

} // namespace

std::string DataKeys::headerKeyBytes() const {
    return utf8ToGbk(headerKeyText);
}

std::string DataKeys::fieldKeyBytes() const {
    return utf8ToGbk(fieldKeyText);
}

DataKeys defaultDataKeys() {
    return {"荆棘丛中路", "brm"};
}

const DataKeys& dataKeys() {
    auto& keys = current();
    if (!keys) {
        const DataKeys defaults = defaultDataKeys();
        keys = DataKeys{fromEnvironment("BRAMBLET_HEADER_KEY", defaults.headerKeyText),
                        fromEnvironment("BRAMBLET_FIELD_KEY", defaults.fieldKeyText)};
    }
    return *keys;
}

void setDataKeys(const DataKeys& keys) {
    current() = keys;
    installScrambleVfs(keys.headerKeyBytes());
}

} // namespace bramblet
