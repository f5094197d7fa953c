/*
 * Checks Ed25519 detached signatures with libsodium. The library is initialised lazily, once,
 * before the first verification. Public keys arrive as base64 and are accepted only at exactly 32
 * bytes. A file is verified from a memory map, or from a full read when mapping fails.
 */
#include "modules/net/Signature.h"

#include <QFile>

#include <sodium.h>

namespace bramblet::net {
namespace {

// sodium_init returns 0 or 1 on success and -1 on failure. A failure is remembered, so every later
// verification returns false.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString builtInReleaseKey() {
    // Made with `bramblet-update-sign keygen`; its secret half signs the releases.
    return QStringLiteral("kIlyXd66Qq1okSO64UYLxdL2EYAMU9ipfJvLO3Cv+Fg=");
}

// trimmed drops surrounding blanks and line ends of a settings value. Any invalid base64 character
// aborts decoding, and a well-formed key of 31 or 33 bytes is rejected too.
std::optional<QByteArray> decodePublicKey(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeyBytes)
        return std::nullopt;
    return decoded.decoded;
}

// crypto_sign_verify_detached reads a fixed 64 and 32 bytes from the pointers, so the sizes are
// checked first. It returns 0 only for a valid signature.
bool verifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    if (!sodiumReady() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

bool verifyDetached(const QString& filePath, const QByteArray& signature, const QByteArray& publicKey) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Update files are a few megabytes; mapping avoids a second copy in memory.
    const qint64 size = file.size();
    // An empty file is checked as an empty message without mapping zero bytes.
    if (size == 0)
        return verifyDetached(QByteArray(), signature, publicKey);
    uchar* mapped = file.map(0, size);
    if (!mapped)
        return verifyDetached(file.readAll(), signature, publicKey);
    // fromRawData wraps the mapped bytes without copying, so the mapping may only be undone after
    // the verification has returned.
    const bool ok = verifyDetached(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size),
                                   signature, publicKey);
    file.unmap(mapped);
    return ok;
}

} // namespace bramblet::net
