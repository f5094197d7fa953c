#pragma once
// One resident copy per user. The first copy listens on a local socket; a later start
// connects, sends its executable path and learns whether the first copy (same
// executable) showed its panel, or is another installation, or does not answer as this
// version does.

#include <QObject>
#include <QString>

class QLocalServer;

namespace bramblet {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Primary,      ///< no other copy: this one now listens
        ShownOther,   ///< the same executable runs and has shown its panel
        OtherPath,    ///< a copy from another path runs
        OtherVersion, ///< something listens but does not answer as this version
    };

    /// `name`: the socket name (a full path or a bare name); `executablePath`: this
    /// executable, compared exactly with the running copy's.
    SingleInstance(QString name, QString executablePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket name for this user: $XDG_RUNTIME_DIR/bramblet-instance when that
    /// folder is set, else "Bramblet-" + user id in the temp folder; overridden by
    /// $BRAMBLET_INSTANCE_NAME (tests run side by side with a real copy).
    static QString defaultName();

    Claim claim(int timeoutMs = 3000);
    /// Stops listening, so that a copy started next becomes the primary.
    void release();
    bool isPrimary() const;

signals:
    /// Another start of the same executable asked to show the panel.
    void showRequested();

private:
    enum class Ask { NoServer, Shown, Other, Unknown };
    Ask askRunning(int timeoutMs);
    bool listen();
    void serve();

    QString m_name;
    QString m_executablePath;
    QLocalServer* m_server = nullptr;
};

} // namespace bramblet
