#pragma once
#include "link/serial_port.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

// A serial port that records what the program does to it and hands out
// scripted received bytes. Each take returns the next queued chunk (so a
// test decides what one poll finds); waitForReceived never sleeps.
class RecordingPort final : public SerialPort {
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    // ---- Script --------------------------------------------------------------
    bool openOk = true;    // open() succeeds
    bool sendOk = true;    // send() succeeds (false: a bridge unplugged)
    QString failureText = QStringLiteral("scripted failure");
    QString device;        // what deviceName() says
    // Why open() fails while openOk is false.
    OpenProblem refusal{OpenFailure::Other, QString(), QString()};
    // Called after every successful send with the bytes sent, e.g. to queue
    // the programmer's answer.
    std::function<void(const QByteArray&)> onSend;
    // A handshake's probe "T" is answered "OK" (queued after whatever waits),
    // as a programmer that is there answers it.
    bool answerProbes = true;

    // The next take returns `chunk` (chunks queue up in order).
    void queueReceive(const QByteArray& chunk) { received_.push_back(chunk); }
    qsizetype queuedChunks() const { return qsizetype(received_.size()); }
    // The line fails underneath: the port closes and lost() is emitted.
    void loseLine(const QString& reason);

    // ---- Record --------------------------------------------------------------
    QByteArray sent;           // every byte sent, in order
    QList<QByteArray> sends;   // one entry per send() call
    // One entry per call, in order: "open 3", "close", "send 41",
    // "take 4F4B" (hex of what the take returned; "take" when empty),
    // "rts 1", "dtr 0".
    QStringList trace;
    int takes = 0;
    bool rts = false;
    bool dtr = false;

    // ---- SerialPort -----------------------------------------------------------
    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int portNumber() const override { return number_; }
    QString deviceName() const override { return device; }
    bool send(const QByteArray& bytes) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int milliseconds) override;
    void setRts(bool on) override;
    void setDtr(bool on) override;
    QString errorText() const override { return error_; }
    OpenProblem openProblem() const override { return problem_; }

private:
    std::deque<QByteArray> received_;
    bool open_ = false;
    int number_ = 1;
    QString error_;
    OpenProblem problem_;
};
