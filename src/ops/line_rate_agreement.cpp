#include "ops/line_rate_agreement.h"

#include "link/line_rate.h"

#include <algorithm>

namespace {

// Answers gathered for at most `seconds`, until `done` takes them.
template <typename Done>
QByteArray Gather(Link& link, double seconds, Done done)
{
    QByteArray got;
    const double until = link.clock().now() + seconds;
    while (!done(got) && link.clock().now() < until)
        got += link.readRaw(Link::Poll::Busy, got.isEmpty());
    return got;
}

// The answer to "U": what came within kAnswerSeconds, once it holds "Y" or "N".
QByteArray RateAnswer(Link& link)
{
    return Gather(link, line_rate::kAnswerSeconds, [](const QByteArray& g) { return g.contains('Y') || g.contains('N'); });
}

// "T" every kProbeEverySeconds until an "OK" comes or `seconds` pass.
bool Probe(Link& link, double seconds)
{
    const double until = link.clock().now() + seconds;
    while (link.clock().now() < until) {
        link.send(QByteArrayLiteral("T"));
        const double left = until - link.clock().now();
        const QByteArray got = Gather(link, std::min(line_rate::kProbeEverySeconds, std::max(0.0, left)),
                                      [](const QByteArray& g) { return g.contains("OK"); });
        if (got.contains("OK"))
            return true;
    }
    return false;
}

enum class Try { Agreed, Refused, NotHeard };

Try TryRate(Link& link, int baud)
{
    SerialPort& port = link.port();
    link.discardReceived();
    link.send(line_rate::Request(baud));
    const QByteArray answer = RateAnswer(link);
    const double answeredAt = link.clock().now();
    const bool yes = answer.contains('Y');
    if (!yes && answer.contains('N'))
        return Try::Refused;  // it cannot run that rate: both stay where they are
    // No answer at all: the "Y" may have been lost with the programmer gone
    // to the new rate. Nothing more is asked until both are surely back.
    if (yes && port.setBaudRate(baud) && Probe(link, line_rate::kHostWindowSeconds)) {
        link.discardReceived();
        return Try::Agreed;
    }
    // Back at 57600; the programmer is there too once its own window has
    // passed (or at the first character it cannot read as a command).
    port.setBaudRate(SerialPort::kBaseBaud);
    const double programmerBack = answeredAt + line_rate::kProgrammerWindowSeconds + 0.1;
    if (link.clock().now() < programmerBack)
        link.wait(programmerBack - link.clock().now());
    link.discardReceived();
    Probe(link, 1.0);
    link.discardReceived();
    return Try::NotHeard;
}

// Both ends back at 57600 on request: the programmer switches once its "Y"
// has left and waits for nothing; a programmer that does not answer has
// gone back by itself or will at the host's next character.
void BackToBase(Link& link)
{
    SerialPort& port = link.port();
    link.discardReceived();
    link.send(line_rate::Request(SerialPort::kBaseBaud));
    RateAnswer(link);
    port.setBaudRate(SerialPort::kBaseBaud);
    link.discardReceived();
}

} // namespace

LineRateOutcome AgreeLineRate(Link& link)
{
    LineRateOutcome outcome;
    SerialPort& port = link.port();
    if (!port.isOpen())
        return outcome;
    outcome.baud = port.baudRate();
    SilenceWatch noWatch(link, false);
    if (outcome.baud > link.maxBaud()) {
        // Protocol 1 asked for, or a lower rate, since the rate was agreed.
        HandshakeModeScope mode(link);
        BackToBase(link);
        outcome.baud = port.baudRate();
    }
    if (link.maxBaud() <= SerialPort::kBaseBaud)
        return outcome;
    // (The identification is read outside the handshake's mode: the probes'
    // answers before it are dropped, as after any handshake.)
    link.awaitIdentification();
    if (!link.programmerNamed() || outcome.baud != SerialPort::kBaseBaud)
        return outcome;
    // The probes' answers are read here, not dropped as stale.
    HandshakeModeScope mode(link);
    for (const int baud : line_rate::OfferedRates(link.programmerIdentity())) {
        if (baud > link.maxBaud() || !port.canRunBaud(baud))
            continue;
        const Try result = TryRate(link, baud);
        if (result == Try::Agreed) {
            outcome.baud = baud;
            return outcome;
        }
        if (result == Try::NotHeard) {
            outcome.failedBaud = baud;
            return outcome;
        }
    }
    return outcome;
}
