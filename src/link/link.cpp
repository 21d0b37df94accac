/*
 * Filters what the serial port received before it becomes a reply, and times the waits and sends
 * around it. The filter's state outlives each call, so an identification or a probe's "OK" may
 * arrive split over several reads. Polls check for a stop and for silence first, and block briefly
 * on the port when nothing came. Bytes read while only the identification was wanted sit in held_
 * and lead the next read.
 */
#include "link/link.h"

#include "base/data_buffer.h"
#include "link/block_protocol.h"
#include "link/interruption.h"
#include "link/transfer_mark.h"

#include <algorithm>
#include <utility>

Link::Link(SerialPort& port, Clock& clock, EventPump& pump, SessionState& state)
    : port_(port), clock_(clock), pump_(pump), state_(state)
{
    lastActivity_ = clock_.now();
}

// Each turn of the loop takes one thing off the front and starts over: outside a handshake, " OK
// OKY" comes out as "Y".
QByteArray Link::withoutProbeAnswers(QByteArray received)
{
    qsizetype at = 0;
    for (;;) {
        while (at < received.size() && received[at] == ' ' && !inIdentity_)
            ++at;
        if (inIdentity_) {
            // The rest of an identification.
            while (at < received.size() && received[at] != '}') {
                const char c = received[at];
                // A byte outside printable ASCII, or an 81st character, ends the attempt. That
                // byte is not consumed, so the outer loop looks at it again as the start of an
                // answer.
                if (c < 0x20 || c > 0x7E || identityText_.size() >= kMaxIdentity) {
                    // No identification after all: what it took is dropped.
                    inIdentity_ = false;
                    answerSeen();
                    break;
                }
                identityText_ += c;
                ++at;
                identityHeardAt_ = clock_.now();
            }
            if (!inIdentity_)
                continue;
            // Out of bytes before the "}": inIdentity_ stays set and the next call goes on from
            // here.
            if (at == received.size())
                break;
            ++at;  // the "}"
            inIdentity_ = false;
            answerSeen();
            if (!identityText_.isEmpty())
                identity_ = QString::fromLatin1(identityText_);
            continue;
        }
        if (at == received.size())
            break;
        if (identityExpected_ && received[at] == '{') {
            inIdentity_ = true;
            identityText_.clear();
            identityHeardAt_ = clock_.now();
            ++at;
            continue;
        }
        if (handshakeMode_)
            break;
        // The flag holds for one byte only: after a lone "O", a next read of "KY" gives "Y", while
        // "N" stays whole.
        if (halfProbeAnswer_) {
            halfProbeAnswer_ = false;
            if (received[at] == 'K') {
                ++at;
                continue;
            }
        }
        if (received.mid(at, 2) == "OK") {
            at += 2;
            continue;
        }
        if (at == received.size() - 1 && received[at] == 'O') {
            halfProbeAnswer_ = true;
            ++at;
            break;
        }
        // Another answer came first: "Y" got none.
        answerSeen();
        break;
    }
    return received.mid(at);
}

QByteArray Link::received()
{
    // A port seen to go from closed to open may have another programmer on it, so name, serial
    // clock and held bytes go before anything is read.
    if (port_.isOpen() && !sawPortOpen_)
        forgetProgrammer();
    sawPortOpen_ = port_.isOpen();
    QByteArray got = std::exchange(held_, QByteArray());
    if (port_.isOpen())
        got += port_.takeReceived();
    return withoutProbeAnswers(std::move(got));
}

void Link::take()
{
    if (!port_.isOpen() && !handshakeMode_) {
        QString reason = port_.errorText();
        if (reason.isEmpty())
            reason = QStringLiteral("port %1 closed").arg(port_.portNumber());
        throw PortLost(reason.toStdString());
    }
    state_.replyText = TrimSpaces(received());
}

void Link::discardReceived()
{
    if (!port_.isOpen())
        return;
    const QByteArray dropped = TrimSpaces(received());
    // When received() already took a lone "O", nothing is left here and the flag it set stands. A
    // tail of "NO" is the start of "NOK", whose "K" belongs to no probe.
    if (!dropped.isEmpty())
        halfProbeAnswer_ = !handshakeMode_ && dropped.endsWith('O') && !dropped.endsWith("NO");
    state_.replyText.clear();
}

// Any answer settles the first "Y", whether it names the programmer or not; decided_ then keeps
// later "Y"s from opening the window again.
void Link::answerSeen()
{
    identityExpected_ = false;
    if (firstAnswerPending_) {
        firstAnswerPending_ = false;
        decided_ = true;
    }
}

void Link::identificationAsked()
{
    identityExpected_ = true;
    if (!programmerNamed() && !decided_) {
        firstAnswerPending_ = true;
        identityAskedAt_ = clock_.now();
    }
}

void Link::forgetProgrammer()
{
    serialClockKhz_ = 0;
    identity_.clear();
    identityText_.clear();
    identityExpected_ = false;
    inIdentity_ = false;
    firstAnswerPending_ = false;
    decided_ = false;
    held_.clear();
    sawPortOpen_ = port_.isOpen();
    unspoken_ = true;
}

void Link::collectIdentification()
{
    if (!port_.isOpen())
        return;
    // received() empties held_ and puts its bytes first, so this assignment loses nothing and
    // keeps the order.
    held_ = received();
}

bool Link::leavesModemLines()
{
    if (!port_.isOpen())
        return true;
    awaitIdentification();
    return programmerNamed();
}

void Link::awaitIdentification()
{
    if (!port_.isOpen())
        return;
    // The first answer to "Y" on this port may still be on its way, or on
    // its way in (an identification goes on while its characters keep
    // coming). Each pass takes a character at least or waits out the rest
    // of the window, so the passes are bounded too (a port whose waits
    // return early cannot keep this loop going).
    for (int pass = 0; pass < kMaxIdentity + 8 && firstAnswerPending_ && !programmerNamed(); ++pass) {
        collectIdentification();
        // With "Y" sent at 10.00 s and the last identification character heard at 10.04 s, the
        // wait runs to 10.09 s.
        const double from = inIdentity_ ? std::max(identityAskedAt_, identityHeardAt_) : identityAskedAt_;
        const double left = from + kIdentityWindow - clock_.now();
        if (!firstAnswerPending_ || left <= 0)
            break;
        port_.waitForReceived(std::max(1, int(left * 1000)));
    }
    // No answer came in time, so modem line changes stop waiting for one. identityExpected_ stays
    // set, and a late identification is still recognised.
    if (firstAnswerPending_) {
        firstAnswerPending_ = false;
        decided_ = true;
    }
}

void Link::setHandshakeMode(bool on)
{
    handshakeMode_ = on;
    halfProbeAnswer_ = false;
}

void Link::askIfSilentTooLong()
{
    // Comes before the watchdog's own test, so an interruption also ends polls that have no
    // silence handler.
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
    // Window events run at most about ten times a second here, and only after 0.2 s without
    // progress.
    if (now - lastActivity_ > 0.2 && now - lastPaint_ > 0.1) {
        lastPaint_ = now;
        pump_.processPending();
    }
}

QByteArray Link::readRaw(Poll poll, bool answerStart)
{
    askIfSilentTooLong();
    if (poll == Poll::WithEvents)
        pump_.processPending();
    if (!port_.isOpen())
        throw PortLost(port_.errorText().toStdString());
    QByteArray got;
    if (answerStart) {
        got = received();
    } else {
        // Later pieces are data and may themselves begin with a space or "OK", so the filter is
        // bypassed.
        got = std::exchange(held_, QByteArray());
        got += port_.takeReceived();
    }
    if (!got.isEmpty())
        return got;
    idleAfterEmptyPoll();
    const double now = clock_.now();
    if (poll == Poll::Busy && now - lastActivity_ > 0.2 && now - lastPaint_ > 0.1) {
        lastPaint_ = now;
        pump_.processPending();
    }
    return got;
}

bool Link::blockTransfers() const
{
    return !classicProtocol_ && programmerNamed() && blocks::SpeaksBlocks(identity_);
}

// Has no time limit: it ends by acceptance or an exception. Each poll replaces replyText, so
// `accepts` sees one poll's bytes, not a reply gathered from several.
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
    // Set directly because the mark already exists. Taking now as the last send makes the wait the
    // full 3.5 s, after which settleOpenTransfer clears the mark.
    transferOpen_ = true;
    lastSent_ = clock_.now();
    settleOpenTransfer();
}

void Link::settleOpenTransfer()
{
    if (!transferOpen_)
        return;
    // If the last byte left 2 s ago, 1.5 s remain.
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
    if (!leavesModemLines())
        port_.setRts(on);
}

void Link::setDtr(bool on)
{
    if (!leavesModemLines())
        port_.setDtr(on);
}

void Link::restForCharacters(int count)
{
    // Ten bits a character, with start and stop bit: 96 characters at 57600 baud take 960 / 57600
    // s, about 16.7 ms.
    if (count > 0 && port_.isOpen())
        port_.rest(10.0 * count / std::max(1, port_.baudRate()));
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

// Does not restart the silence time; SilenceWatch calls noteActivity for that.
void Link::setWatchSilence(bool on)
{
    watch_ = on;
}

void Link::noteActivity()
{
    lastActivity_ = clock_.now();
}
