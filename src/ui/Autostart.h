#pragma once
// Start-up's check of the autostart entry (~/.config/autostart/bramblet.desktop, whose Exec
// line names this executable followed by "/s"; data/DesktopLaunchers.h writes and reads it).

#include <QString>
#include <QStringList>

#include <optional>

namespace bramblet {

class Ui;

/// The words of the entry's Exec line in the session's XDG places; empty optional when there
/// is no entry or it has no Exec line.
std::optional<QStringList> readAutostartCommand();

/// When an entry exists but does not name this executable with "/s" (one without "/s" is
/// completed silently), asks whether to change it; on Yes it is written anew, or the startup
/// shortcut is made when the entry cannot be written.
void runAutostartCheck(Ui& ui, const QString& executablePath);

} // namespace bramblet
