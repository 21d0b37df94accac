#include "ui/single_instance.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"
#include "base/runtime_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <memory>
#include <optional>

namespace {
// The requests, one line each: "show", or "open " and the file's absolute
// path in UTF-8.
constexpr char kShowRequest[] = "show";
constexpr char kOpenRequest[] = "open ";
// The longest line a request may have, its newline included.
constexpr qsizetype kMaxRequestBytes = sizeof kOpenRequest - 1 + SingleInstance::kMaxPathBytes + 1;

// The UTF-8 path of an open request, or nothing when the bytes are not
// UTF-8 (they would name another file once converted).
std::optional<QString> Utf8Path(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    const QString path = QString::fromUtf8(bytes);
    if (path.toUtf8() != bytes)
        return std::nullopt;
    return path;
}

} // namespace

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
            auto received = std::make_shared<QByteArray>();
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client, received] {
                // One line, no longer than a request can be; then the
                // connection ends, whatever it held.
                received->append(client->read(kMaxRequestBytes - received->size()));
                const qsizetype end = received->indexOf('\n');
                if (end < 0 && received->size() < kMaxRequestBytes)
                    return;
                if (end >= 0)
                    handleRequest(received->left(end));
                client->disconnectFromServer();
            });
        }
    });
}

void SingleInstance::handleRequest(const QByteArray& line)
{
    if (line == kShowRequest) {
        if (onShowRequested_)
            onShowRequested_();
        return;
    }
    if (!line.startsWith(kOpenRequest))
        return;
    const std::optional<QString> path = Utf8Path(QByteArrayView(line).sliced(sizeof kOpenRequest - 1));
    if (path && AcceptableHandOver(*path) && onOpenRequested_)
        onOpenRequested_(*path);
}

bool SingleInstance::askRunningToShow(int milliseconds) const
{
    return send(QByteArray(kShowRequest) + '\n', milliseconds);
}

bool SingleInstance::askRunningToOpen(const QString& path, int milliseconds) const
{
    if (!AcceptableHandOver(path))
        return false;
    return send(kOpenRequest + path.toUtf8() + '\n', milliseconds);
}

bool SingleInstance::send(const QByteArray& request, int milliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(milliseconds))
        return false;
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(milliseconds);
    socket.disconnectFromServer();
    return sent;
}

bool AcceptableHandOver(const QString& path)
{
    return !path.isEmpty() && path.toUtf8().size() <= SingleInstance::kMaxPathBytes && !path.contains(QLatin1Char('\n'))
           && QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
}

namespace {

void ShowNotice(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(texts::kProductName), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("already_running"));
    box.setWindowIcon(pictures::AppIcon());
    box.exec();
}

// Why `path` is not handed over, as the open button would say it.
QString RefusalReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return VniToUnicode(texts::kNotAFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return VniToUnicode(texts::kNotAFile);
}

} // namespace

void ShowAlreadyRunningNotice(QWidget* parent)
{
    ShowNotice(parent, VniToUnicode(texts::kAlreadyRunning));
}

void HandOverToRunningInstance(const SingleInstance& instance, const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (file.isEmpty()) {
        instance.askRunningToShow();
        ShowAlreadyRunningNotice();
    } else if (!AcceptableHandOver(file)) {
        instance.askRunningToShow();
        ShowNotice(nullptr, VniToUnicode(texts::kAlreadyRunning) + QLatin1Char('\n') + VniToUnicode(texts::kFileOpenFailed)
                                + shown + QLatin1Char('\n') + RefusalReason(file));
    } else if (instance.askRunningToOpen(file)) {
        ShowNotice(nullptr, VniToUnicode(texts::kAlreadyRunningOpens) + QLatin1Char('\n') + shown);
    } else {
        ShowAlreadyRunningNotice();
    }
}
