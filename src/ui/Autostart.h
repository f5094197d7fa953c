#pragma once
// The autostart entry: the XDG autostart file ~/.config/autostart/bramblet.desktop
// ($XDG_CONFIG_HOME honoured) whose Exec line names this executable followed by "/s".

#include <QString>
#include <QStringList>

#include <optional>

namespace bramblet {

class Ui;

/// The entry's path.
QString autostartEntryPath();
/// The words of the entry's Exec line (desktop-entry quoting undone); empty optional
/// when there is no entry or it has no Exec line.
std::optional<QStringList> readAutostartCommand();
/// Writes the entry (atomically) with Exec = the executable and "/s".
bool writeAutostartEntry(const QString& executablePath);
/// Removes the entry; true when it is gone.
bool deleteAutostartEntry();

/// Whether the entry exists and names this executable with "/s". An entry naming the
/// executable without "/s" is silently completed first.
bool checkAutostart(const QString& executablePath);

/// Start-up's autostart check: when an entry exists but does not name this executable
/// with "/s", ask whether to change it, and repair it on Yes.
void runAutostartCheck(Ui& ui, const QString& executablePath);

/// Splits an Exec value into words (quotes and backslash escapes of the desktop-entry
/// format); quoteExecWord is its inverse for one word.
QStringList splitExecLine(const QString& exec);
QString quoteExecWord(const QString& word);

} // namespace bramblet
