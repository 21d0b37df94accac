#include "ops/connect_handshake.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/open_problem_text.h"
#include "link/port_label.h"
#include "link/transfer_mark.h"

namespace {

void Tell(FrontEnd& front, SessionEvent::Kind kind, const QString& text = {})
{
    SessionEvent event;
    event.kind = kind;
    event.text = text;
    front.show(event);
}

// A probe's answer from a programmer that named itself, awaited for up to
// kPromptAnswerSeconds: "OK" as soon as it is whole, whatever else as it
// came (the attempt failed), empty when nothing came.
QByteArray PromptAnswer(Link& link)
{
    SessionState& state = link.state();
    Clock& clock = link.clock();
    const double until = clock.now() + kPromptAnswerSeconds;
    QByteArray answer;
    for (;;) {
        link.readReply();
        answer += state.replyText;
        if ((!answer.isEmpty() && answer != "O") || clock.now() >= until)
            break;
    }
    return answer;
}

} // namespace

void ConnectHandshake(OperationContext& ctx)
{
    Link& link = ctx.link;
    ProgressDisplay& progress = ctx.progress;
    SessionState& state = link.state();
    SerialPort& port = link.port();
    // Attempts have their own pacing and limit; no silence prompt here.
    SilenceWatch noWatch(link, false);
    HandshakeModeScope mode(link);

    link.setRts(false);
    link.setDtr(false);
    Tell(ctx.frontEnd, SessionEvent::Kind::Connecting);
    state.retryCount = 0;
    // A programmer left inside a transfer would write the probes into the
    // chip: nothing is sent until it has given the transfer up.
    if (link.transferOpen()) {
        progress.setStatus(VniToUnicode(texts::kWaitingForProgrammer));
        link.settleOpenTransfer();
    }

    bool reportedPortFailure = false;
    bool lookedForMark = false;
    QString openProblem;  // why the port would not open, as last shown
    int fastAttempts = 0;  // unanswered at a rate agreed earlier
    // A programmer that named itself on this port, still open, is asked at
    // once and its answer awaited within that first attempt: it answers a
    // probe in a few milliseconds, and each operation's handshake costs that
    // instead of two attempts' pacing. Every other attempt, and any other
    // programmer, is paced as it always was, its answer taken by the next
    // attempt.
    bool prompt = link.blockTransfers() && port.isOpen();
    for (bool firstAttempt = true;; firstAttempt = false) {
        prompt = prompt && firstAttempt;
        if (!prompt)
            link.wait(0.1);
        // A programmer that was reset, or went back by itself, listens at
        // 57600 again: after two probes at the agreed rate, the line goes
        // back (what the last one may have brought is dropped first).
        if (port.isOpen() && port.baudRate() != SerialPort::kBaseBaud && fastAttempts >= 2) {
            link.discardReceived();
            port.setBaudRate(SerialPort::kBaseBaud);
        }
        state.retryCount += 1;
        if (state.retryCount == 10) {
            state.retryCount = 0;
            QString text = VniToUnicode(texts::kNoConnection);
            if (!openProblem.isEmpty())
                text += QLatin1Char('\r') + openProblem;
            Tell(ctx.frontEnd, SessionEvent::Kind::NoConnection, text);
        }

        if (!port.isOpen()) {
            // The device may have come back, under its number, since the last attempt.
            port.refreshPorts();
            if (!port.open(port.portNumber())) {
                const QString why = OpenProblemText(port.portNumber(), port.openProblem(), port.errorText());
                if (why != openProblem)
                    progress.setStatus(why);
                openProblem = why;
                reportedPortFailure = true;
                state.replyText.clear();
                continue;
            }
            openProblem.clear();
            reportedPortFailure = false;
            link.forgetProgrammer();
        }
        if (!reportedPortFailure)
            progress.setStatus(VniToUnicode(texts::kIdentifyingProgrammer));

        // Another program may have ended inside a transfer on this
        // programmer: nothing is sent until the programmer gave it up.
        if (!lookedForMark) {
            lookedForMark = true;
            if (transfer_mark::IsSet(port.deviceName())) {
                progress.setStatus(VniToUnicode(texts::kWaitingForProgrammer));
                link.settleTransferLeftByOthers();
            }
        }
        // Before the first probe on a port opened afresh nothing received
        // can be its answer: an "OK" the last program left would connect
        // to a board still in its bootloader.
        if (link.lineUnspoken()) {
            link.discardReceived();
            link.lineSpoken();
        }
        state.replyText.clear();
        if (port.baudRate() != SerialPort::kBaseBaud)
            ++fastAttempts;
        if (!port.send(QByteArrayLiteral("T"))) {
            // The device vanished under us: close it and try to reopen it on
            // the next attempt.
            progress.setStatus(PortLostText(port.portNumber(), port.deviceName(), port.errorText()));
            reportedPortFailure = true;
            port.close();
            continue;
        }
        if (prompt)
            state.replyText = PromptAnswer(link);
        else
            link.readReply();
        if (state.replyText == "OK")
            break;
    }

    // The programmer answered: no transfer is open on it any more.
    transfer_mark::Clear(port.deviceName());
    // The no-programmer message goes before the programmer is let on.
    Tell(ctx.frontEnd, SessionEvent::Kind::Connected, VniToUnicode(texts::kConnected));
    port.send(QByteArrayLiteral("Y"));
    link.identificationAsked();
    ctx.reconnect.cancel();
}
