#include "link/link.h"

#include "base/data_buffer.h"
#include "link/interruption.h"
#include "link/transfer_mark.h"

#include <algorithm>

Link::Link(SerialPort& port, Clock& clock, EventPump& pump, SessionState& state)
    : port_(port), clock_(clock), pump_(pump), state_(state)
{
    lastActivity_ = clock_.now();
}

QByteArray Link::withoutProbeAnswers(QByteArray received)
{
    qsizetype at = 0;
    for (;;) {
        while (at < received.size() && received[at] == ' ')
            ++at;
        if (halfProbeAnswer_) {
            if (at == received.size())
                break;
            halfProbeAnswer_ = false;
            if (received[at] == 'K') {
                ++at;
                continue;
            }
            break;
        }
        if (received.mid(at, 2) == "OK") {
            at += 2;
            continue;
        }
        if (at == received.size() - 1 && received[at] == 'O') {
            halfProbeAnswer_ = true;
            ++at;
        }
        break;
    }
    return received.mid(at);
}

void Link::take()
{
    if (!port_.isOpen() && !handshakeMode_) {
        QString reason = port_.errorText();
        if (reason.isEmpty())
            reason = QStringLiteral("port %1 closed").arg(port_.portNumber());
        throw PortLost(reason.toStdString());
    }
    QByteArray received = port_.isOpen() ? port_.takeReceived() : QByteArray();
    if (!handshakeMode_)
        received = withoutProbeAnswers(std::move(received));
    state_.replyText = TrimSpaces(received);
}

void Link::discardReceived()
{
    if (!port_.isOpen())
        return;
    const QByteArray dropped = TrimSpaces(port_.takeReceived());
    if (!dropped.isEmpty())
        halfProbeAnswer_ = !handshakeMode_ && dropped.endsWith('O') && !dropped.endsWith("NO");
    state_.replyText.clear();
}

void Link::setHandshakeMode(bool on)
{
    handshakeMode_ = on;
    halfProbeAnswer_ = false;
}

void Link::askIfSilentTooLong()
{
    if (interruption::Requested() && !transferOpen_)
        throw OperationStopped();
    if (!watch_ || !askStop_)
        return;
    if (clock_.now() - lastActivity_ < silenceLimit_)
        return;
    if (askStop_())
        throw OperationStopped();
    noteActivity();
}

void Link::idleAfterEmptyPoll()
{
    if (port_.isOpen())
        port_.waitForReceived(kIdleSliceMs);
}

// The watchdog asks at the start of a poll: a wait polls again only when it
// did not accept what the last poll gave, so an answer that has just come is
// never met by the question.
void Link::readReply()
{
    askIfSilentTooLong();
    pump_.processPending();
    take();
    if (state_.replyText.isEmpty())
        idleAfterEmptyPoll();
}

void Link::readReplyBusy()
{
    askIfSilentTooLong();
    take();
    if (!state_.replyText.isEmpty())
        return;
    idleAfterEmptyPoll();
    // A silent programmer must not freeze the window's painting.
    const double now = clock_.now();
    if (now - lastActivity_ > 0.2 && now - lastPaint_ > 0.1) {
        lastPaint_ = now;
        pump_.processPending();
    }
}

void Link::awaitReply(Poll poll, const std::function<bool(const QByteArray&)>& accepts)
{
    for (;;) {
        if (poll == Poll::Busy)
            readReplyBusy();
        else
            readReply();
        if (accepts(state_.replyText)) {
            acceptAnswer();
            return;
        }
    }
}

void Link::send(const QByteArray& bytes)
{
    if (!port_.isOpen() || !port_.send(bytes))
        throw PortLost(port_.errorText().toStdString());
    noteActivity();
    lastSent_ = clock_.now();
}

void Link::setTransferOpen(bool open)
{
    if (open == transferOpen_)
        return;
    transferOpen_ = open;
    if (open)
        transfer_mark::Set(port_.deviceName());
    else
        transfer_mark::Clear(port_.deviceName());
}

void Link::settleTransferLeftByOthers()
{
    if (transferOpen_ || !transfer_mark::IsSet(port_.deviceName()))
        return;
    transferOpen_ = true;
    lastSent_ = clock_.now();
    settleOpenTransfer();
}

void Link::settleOpenTransfer()
{
    if (!transferOpen_)
        return;
    const double until = lastSent_ + kProgrammerGivesUpSeconds;
    for (double now = clock_.now(); now < until; now = clock_.now()) {
        wait(std::min(0.05, until - now));
        if (port_.isOpen())
            port_.takeReceived();
    }
    state_.replyText.clear();
    setTransferOpen(false);
}

void Link::sendByte(int value)
{
    send(QByteArray(1, static_cast<char>(value & 0xFF)));
}

void Link::setRts(bool on)
{
    if (port_.isOpen())
        port_.setRts(on);
}

void Link::setDtr(bool on)
{
    if (port_.isOpen())
        port_.setDtr(on);
}

void Link::wait(double seconds)
{
    pump_.waitUntil(clock_, clock_.now() + seconds);
}

void Link::setSilenceHandler(std::function<bool()> askStop, double limitSeconds)
{
    askStop_ = std::move(askStop);
    silenceLimit_ = limitSeconds;
}

void Link::setWatchSilence(bool on)
{
    watch_ = on;
}

void Link::noteActivity()
{
    lastActivity_ = clock_.now();
}
