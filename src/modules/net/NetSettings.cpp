/*
 * Reads and writes the network module's settings as an INI file through QSettings, starting from
 * built-in defaults. Each key carries a group prefix, so it lands in its own section: weather,
 * time, update or network. load lays whatever keys the file holds over the defaults, and save
 * writes every field back.
 */
#include "modules/net/NetSettings.h"

#include "modules/net/Signature.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace bramblet::net {
namespace {

const QString kServiceHost = QStringLiteral("weather/serviceHost");
const QString kPageHost = QStringLiteral("weather/pageHost");
const QString kDaytime = QStringLiteral("time/daytimeServers");
const QString kSntp = QStringLiteral("time/sntpServers");
const QString kUpdateHost = QStringLiteral("update/host");
const QString kReleaseKey = QStringLiteral("update/releaseKey");
const QString kSystemProxy = QStringLiteral("network/useSystemProxy");

// Trims each entry and drops empty ones, keeping order and duplicates: {" a ", "", "b"} becomes
// {"a", "b"}.
QStringList trimmedEntries(const QStringList& list) {
    QStringList out;
    for (const QString& entry : list) {
        const QString t = entry.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

// Fields not set here keep their declared defaults: no weather page host, no update host, no
// system proxy.
NetSettings NetSettings::defaults() {
    NetSettings s;
    s.weatherServiceHost = QStringLiteral("ws.webxml.com.cn");
    // NIST Internet Time Service servers that answer Daytime in the NIST format, from NIST's
    // published list "NIST Internet Time Servers" (tf.nist.gov/tf-cgi/servers.cgi):
    // time-a/b/c/d/e-g.nist.gov (Gaithersburg), time-a/b/c-wwv.nist.gov (Fort Collins),
    // time-a/b-b.nist.gov (Boulder).
    s.daytimeServers = {QStringLiteral("129.6.15.28"),  QStringLiteral("129.6.15.29"),
                        QStringLiteral("129.6.15.30"),  QStringLiteral("129.6.15.27"),
                        QStringLiteral("129.6.15.26"),  QStringLiteral("132.163.97.1"),
                        QStringLiteral("132.163.97.2"), QStringLiteral("132.163.97.3"),
                        QStringLiteral("132.163.96.1"), QStringLiteral("132.163.96.2")};
    // The NTP pool's China zone, China's National Time Service Center, and NIST.
    s.sntpServers = {QStringLiteral("cn.pool.ntp.org"), QStringLiteral("ntp.ntsc.ac.cn"),
                     QStringLiteral("time.nist.gov")};
    s.releaseKey = builtInReleaseKey();
    return s;
}

NetSettings NetSettings::load(const QString& file) {
    NetSettings s = defaults();
    // A missing file yields the defaults and is not created.
    if (!QFileInfo::exists(file))
        return s;
    QSettings ini(file, QSettings::IniFormat);
    // A key present with an empty value overrides the default; whitespace around host values is
    // dropped.
    s.weatherServiceHost = ini.value(kServiceHost, s.weatherServiceHost).toString().trimmed();
    s.weatherPageHost = ini.value(kPageHost, s.weatherPageHost).toString().trimmed();
    // A server list is replaced whole whenever its key exists, even by an empty list, which leaves
    // that time check with no servers; without the key the defaults stay.
    if (ini.contains(kDaytime))
        s.daytimeServers = trimmedEntries(ini.value(kDaytime).toStringList());
    if (ini.contains(kSntp))
        s.sntpServers = trimmedEntries(ini.value(kSntp).toStringList());
    s.updateHost = ini.value(kUpdateHost, s.updateHost).toString().trimmed();
    // An empty or blank value keeps the built-in release key, so the file can replace the key but
    // not remove it.
    const QString key = ini.value(kReleaseKey).toString().trimmed();
    if (!key.isEmpty())
        s.releaseKey = key;
    s.useSystemProxy = ini.value(kSystemProxy, false).toBool();
    return s;
}

// Creates the folder first, and returns false when QSettings reports an access or format error
// after sync.
bool NetSettings::save(const QString& file) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(kServiceHost, weatherServiceHost);
    ini.setValue(kPageHost, weatherPageHost);
    ini.setValue(kDaytime, daytimeServers);
    ini.setValue(kSntp, sntpServers);
    ini.setValue(kUpdateHost, updateHost);
    ini.setValue(kReleaseKey, releaseKey);
    ini.setValue(kSystemProxy, useSystemProxy);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// Plain concatenation: "/h" gives "/h/Data/network.ini".
QString netSettingsFile(const QString& home) {
    return home + QStringLiteral("/Data/network.ini");
}

} // namespace bramblet::net
