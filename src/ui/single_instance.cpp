#include "ui/single_instance.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"
#include "ui/runtime_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>

namespace {
constexpr char kShowRequest[] = "show\n";
}

SingleInstance::SingleInstance()
{
    path_ = QDir(RuntimeDirectory()).filePath(QStringLiteral("corvena.lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale
    acquired_ = lock_->tryLock(0);
    if (acquired_)
        listen();
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const
{
    return QDir(QFileInfo(path_).path()).filePath(QStringLiteral("corvena.socket"));
}

void SingleInstance::listen()
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket left there belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath()))
        return;  // no socket: a second start is still refused, only not shown the window
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                // Only the one short request is understood; anything else is dropped.
                const QByteArray request = client->read(sizeof kShowRequest);
                if (request == kShowRequest && onShowRequested_)
                    onShowRequested_();
                client->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunningToShow(int milliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(milliseconds))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(milliseconds);
    socket.disconnectFromServer();
    return sent;
}

void ShowAlreadyRunningNotice(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(texts::kProductName),
                    VniToUnicode(texts::kAlreadyRunning), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("already_running"));
    box.setWindowIcon(pictures::AppIcon());
    box.exec();
}
