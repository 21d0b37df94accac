#pragma once

// What any local program could send to Corvena's single-instance socket.

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QTest>

// Sends `bytes` and returns once the listening side has ended the
// connection: it has read the request and acted on it. The listener runs in
// this thread, so the wait keeps its events going.
inline bool SendAndWaitForClose(const QString& socketPath, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(bytes);
    return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000);
}
