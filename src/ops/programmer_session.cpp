#include "ops/programmer_session.h"

#include "ops/connect_handshake.h"
#include "ops/line_rate_agreement.h"
#include "link/port_label.h"
#include "ops/operation_runner.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <cmath>
#include <utility>

ProgrammerSession::ProgrammerSession(SerialPort& port, Clock& clock, EventPump& pump)
    : clock_(clock),
      lentPump_(pump),
      reconnection_(
          clock, [this] { handshake(); },
          [this](bool pending) {
              if (front_) {
                  SessionEvent event;
                  event.kind = SessionEvent::Kind::ReconnectPending;
                  event.on = pending;
                  front_->show(event);
              }
              if (pending && idleReconnect_) {
                  // Rounded up so the timer does not fire before the reconnect is due: 0.0301 s
                  // left gives 31 ms. A time already past gives 0, the next turn of the event
                  // loop.
                  const double wait = std::max(0.0, reconnection_.due() - clock_.now());
                  idleTimer_.start(int(std::ceil(wait * 1000)));
              } else if (!pending) {
                  idleTimer_.stop();
              }
              tellReady();
          }),
      link_(port, clock, pump_, state_)
{
    idleTimer_.setSingleShot(true);
    identityTimer_.setSingleShot(true);
    QObject::connect(&identityTimer_, &QTimer::timeout, [this] {
        // A running operation has the link to itself; run() shows the identification when it ends.
        if (busy() || !front_)
            return;
        try {
            link_.collectIdentification();
        } catch (const std::exception&) {
            return;  // the port failed: the next operation says so
        }
        showProgrammer();
    });
    // Inside an operation the reconnect runs in its waits, from the session's
    // own pump; the timer is for the time in between.
    QObject::connect(&idleTimer_, &QTimer::timeout, [this] {
        if (!busy() && reconnectPending())
            connect();
    });
    // The device vanished while nothing ran (a running operation fails on
    // its next send and ends through RunOperation): closed, told, and
    // reconnected by the handshake, which reopens it at each attempt.
    QObject::connect(&port, &SerialPort::lost, &idleTimer_, [this, &port] {
        if (running_ || !front_)
            return;
        // Read before close(), so the message describes the port as it was when lost.
        const int number = port.portNumber();
        const QString device = port.deviceName();
        const QString reason = port.errorText();
        port.close();
        front_->show(SessionEvent(SessionEvent::Kind::Status, PortLostText(number, device, reason)));
        reconnection_.later();
    });
}

ProgrammerSession::~ProgrammerSession()
{
    idleTimer_.stop();
}

void ProgrammerSession::attach(FrontEnd& front, std::optional<double> silenceSeconds)
{
    front_ = &front;
    selection_.setFrontEnd(&front);
    // The context refers to the session's own records: what an operation changes in its buffer is
    // what buffer() returns.
    context_ = std::unique_ptr<OperationContext>(new OperationContext{
        link_, front, selection_, reconnection_, state_, buffer_, chipConfig_, fuses_});
    if (!silenceSeconds)
        return;
    link_.setSilenceHandler([this, &front] { return front.askStopWaiting(link_.silenceLimit()); }, *silenceSeconds);
}

namespace {

// Sets a flag for a scope, however it is left, and calls `changed` at both
// ends.
class FlagScope {
public:
    FlagScope(bool& flag, const std::function<void()>& changed) : flag_(flag), changed_(changed)
    {
        // The flag changes before the call, here and in the destructor, so the observer already
        // sees the new state.
        flag_ = true;
        changed_();
    }
    ~FlagScope()
    {
        flag_ = false;
        changed_();
    }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    const std::function<void()>& changed_;
};

} // namespace

void ProgrammerSession::tellReady()
{
    if (readyObserver_)
        readyObserver_();
}

std::optional<OperationResult> ProgrammerSession::run(const Operation& operation)
{
    if (busy() || !context_)
        return std::nullopt;
    // A named local declared before the scope, because FlagScope keeps only a reference and calls
    // it again on destruction.
    const std::function<void()> changed = [this] { tellReady(); };
    FlagScope scope(running_, changed);
    std::optional<OperationResult> result = RunOperation(*context_, operation);
    // Still inside the scope: a front end that reacts to this event cannot start another
    // operation.
    showProgrammer();
    return result;
}

void ProgrammerSession::showProgrammer()
{
    QString identity = link_.programmerIdentity();
    identity.replace(QLatin1Char(';'), QLatin1String("; "));
    // Which way transfers go with it.
    if (!identity.isEmpty())
        identity += QLatin1String("; ")
                    + VniToUnicode(link_.blockTransfers() ? texts::kTransfersInBlocks : texts::kTransfersByByte);
    if (!identity.isEmpty())
        identity += QLatin1String("; ") + VniToUnicode(texts::kLineRateShown).arg(link_.port().baudRate());
    if (!identity.isEmpty() && link_.serialClockKhz() > 0)
        identity += QLatin1String("; ") + VniToUnicode(texts::kSerialClockShown).arg(link_.serialClockKhz());
    if (!front_ || identity == shownIdentity_)
        return;
    shownIdentity_ = identity;
    front_->show(SessionEvent(SessionEvent::Kind::ProgrammerNamed, identity));
}

void ProgrammerSession::handshake()
{
    if (!context_ || connecting())
        return;
    struct Running {
        ProgrammerSession& session;
        explicit Running(ProgrammerSession& s) : session(s)
        {
            session.reconnection_.setHandshakeRunning(true);
            session.tellReady();
        }
        ~Running()
        {
            session.reconnection_.setHandshakeRunning(false);
            session.tellReady();
        }
    } running(*this);
    ConnectHandshake(*context_);
    agreeLineRate();
    showProgrammer();
    if (!link_.programmerNamed())
        identityTimer_.start(int(Link::kIdentityWindow * 1000) + 20);
}

void ProgrammerSession::agreeLineRate()
{
    const QString device = link_.port().deviceName();
    if (slowLines_.count(device))
        return;
    LineRateOutcome outcome;
    try {
        outcome = AgreeLineRate(link_);
    } catch (const PortLost&) {
        return;  // the next operation, or the handshake after it, finds out
    }
    if (!outcome.failedBaud)
        return;
    slowLines_.insert(device);
    context_->questions.showMessage(VniToUnicode(texts::kWarningCaption),
                                    VniToUnicode(texts::kLineRateNotHeard)
                                        .arg(outcome.failedBaud)
                                        .arg(link_.port().baudRate()));
}

bool ProgrammerSession::connect()
{
    if (!context_ || connecting())
        return false;
    handshake();
    // True means the handshake was run, not that a programmer answered.
    return true;
}

void ProgrammerSession::settle()
{
    if (!reconnectPending() || busy())
        return;
    // Waits on the lent pump, not on pump_, which would run the reconnect from within the wait.
    if (clock_.now() < reconnection_.due())
        lentPump_.waitUntil(clock_, reconnection_.due());
    // Asked again because events handled during the wait may have reconnected already or started
    // an operation.
    if (reconnectPending() && !busy())
        connect();
}

QString ProgrammerSession::takePendingFile()
{
    // Leaves the path empty, so a file is taken once.
    return std::exchange(pendingFile_, QString());
}
