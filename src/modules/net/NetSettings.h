#pragma once
// The network module's settings: the hosts it talks to, the time servers, the release key
// and the proxy choice. They live in Data/network.ini in the home directory (UTF-8 INI, one
// key a line), so a user or an administrator can point the program at other servers; a
// missing file or key stands for the default below.

#include <QString>
#include <QStringList>

namespace bramblet::net {

struct NetSettings {
    /// Host (optionally ":port") of the weather web service.
    QString weatherServiceHost;
    /// Host of the weather page fallback; empty = no fallback.
    QString weatherPageHost;
    /// Daytime (RFC 867) servers, "address" or "address:port"; the first five are asked.
    QStringList daytimeServers;
    /// SNTP (RFC 4330) servers, asked in turn when no Daytime server answers.
    QStringList sntpServers;
    /// Host of the update list and files; empty = no update server.
    QString updateHost;
    /// The release key (base64 Ed25519 public key) that update files must be signed with.
    QString releaseKey;
    /// false: always connect directly; true: use the desktop's proxy (http_proxy and the like).
    bool useSystemProxy = false;

    static NetSettings defaults();
    /// The settings in `file`, each missing key taking its default.
    static NetSettings load(const QString& file);
    /// Writes every key (through a temporary file renamed into place).
    bool save(const QString& file) const;
};

/// home + "/Data/network.ini".
QString netSettingsFile(const QString& home);

} // namespace bramblet::net
