#pragma once
// Ed25519 detached signatures of the update files (libsodium). A file is accepted only
// when its "<name>.sig" (the 64 signature bytes) verifies against the release key.

#include <QByteArray>
#include <QString>

#include <optional>

namespace bramblet::net {

inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSignatureBytes = 64;

/// The public half of the project's release key (base64), used unless the settings name
/// another one.
QString builtInReleaseKey();

/// A base64 public key as the 32 bytes libsodium needs; empty when it is not one.
std::optional<QByteArray> decodePublicKey(const QString& base64);

/// Whether `signature` (exactly 64 bytes) is a valid signature of the file's bytes.
bool verifyDetached(const QString& filePath, const QByteArray& signature, const QByteArray& publicKey);
bool verifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

} // namespace bramblet::net
