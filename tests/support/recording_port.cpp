/*
 * Open and send write their trace line before the outcome is decided, so refused calls show up
 * there too, while `sent` and `sends` grow only on success. Received chunks wait in one queue,
 * filled at the back and emptied from the front, which closing the port leaves as it is.
 */
#include "support/recording_port.h"

void RecordingPort::loseLine(const QString& reason)
{
    const bool wasOpen = open_;
    open_ = false;
    error_ = reason;
    trace << QStringLiteral("lost");
    // Emitted last, so slots already see a closed port and the new error text; a port that was not
    // open only records the loss.
    if (wasOpen)
        emit lost();
}

bool RecordingPort::open(int portNumber)
{
    number_ = portNumber;
    trace << QStringLiteral("open %1").arg(portNumber);
    if (!openOk) {
        error_ = failureText;
        problem_ = refusal;
        return false;
    }
    open_ = true;
    error_.clear();
    problem_ = {};
    rts = dtr = false;
    return true;
}

void RecordingPort::close()
{
    trace << QStringLiteral("close");
    open_ = false;
}

bool RecordingPort::send(const QByteArray& bytes)
{
    trace << QStringLiteral("send ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
    if (!open_ || !sendOk) {
        error_ = open_ ? failureText : QStringLiteral("port not open");
        return false;
    }
    sent += bytes;
    sends << bytes;
    if (answerProbes && bytes == "T")
        received_.push_back(QByteArrayLiteral("OK"));
    // Runs after the probe's "OK" is queued, so chunks queued from here are taken after it.
    if (onSend)
        onSend(bytes);
    return true;
}

QByteArray RecordingPort::takeReceived()
{
    ++takes;
    QByteArray chunk;
    if (!received_.empty()) {
        chunk = received_.front();
        received_.pop_front();
    }
    trace << (chunk.isEmpty() ? QStringLiteral("take")
                              : QStringLiteral("take ") + QString::fromLatin1(chunk.toHex().toUpper()));
    return chunk;
}

bool RecordingPort::waitForReceived(int)
{
    return !received_.empty();
}

void RecordingPort::setRts(bool on)
{
    rts = on;
    trace << QStringLiteral("rts %1").arg(on ? 1 : 0);
}

void RecordingPort::setDtr(bool on)
{
    dtr = on;
    trace << QStringLiteral("dtr %1").arg(on ? 1 : 0);
}
