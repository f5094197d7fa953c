#include "app/SingleInstance.h"

#include "data/Version.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <memory>

namespace bramblet {
namespace {

// The greeting of a second start names the version: another version answers differently.
const QByteArray kRequest = QByteArrayLiteral("BRAMBLET-SHOW ") + kProgramVersionText + '\n';
constexpr char kShown[] = "SHOWN\n";
constexpr char kOther[] = "OTHER\n";

} // namespace

SingleInstance::SingleInstance(QString name, QString executablePath, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_executablePath(std::move(executablePath)) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultName() {
    const QString overridden = qEnvironmentVariable("BRAMBLET_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/bramblet-instance");
    return QStringLiteral("Bramblet-") + QString::number(::getuid());
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (askRunning(timeoutMs)) {
        case Ask::Shown:
            return Claim::ShownOther;
        case Ask::Other:
            return Claim::OtherPath;
        case Ask::Unknown:
            return Claim::OtherVersion;
        case Ask::NoServer:
            break;
        }
        if (listen())
            return Claim::Primary;
        // The name is taken: either a copy that started at the same moment (ask it on
        // the next round) or a socket file left by a killed copy (removed below).
        if (attempt == 1)
            break;
    }
    QLocalServer::removeServer(m_name);
    return listen() ? Claim::Primary : Claim::OtherVersion;
}

SingleInstance::Ask SingleInstance::askRunning(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return Ask::NoServer;
    socket.write(kRequest);
    socket.write(m_executablePath.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return Ask::Unknown;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    if (reply == kShown)
        return Ask::Shown;
    if (reply == kOther)
        return Ask::Other;
    return Ask::Unknown;
}

bool SingleInstance::listen() {
    auto* server = new QLocalServer(this);
    if (!server->listen(m_name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->count('\n') < 2) {
                if (buffer->size() > 8192)
                    socket->abort();
                return;
            }
            const QList<QByteArray> lines = buffer->split('\n');
            const bool sameExecutable =
                lines.value(0) + '\n' == kRequest && QString::fromUtf8(lines.value(1)) == m_executablePath;
            socket->write(sameExecutable ? kShown : kOther);
            socket->flush();
            socket->disconnectFromServer();
            if (sameExecutable)
                emit showRequested();
        });
    }
}

void SingleInstance::release() {
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

bool SingleInstance::isPrimary() const {
    return m_server != nullptr;
}

} // namespace bramblet
