#include "ops/programmer_session.h"

#include "ops/connect_handshake.h"
#include "ops/operation_runner.h"

#include <utility>

ProgrammerSession::ProgrammerSession(SerialPort& port, Clock& clock, EventPump& pump)
    : link_(port, clock, pump, state_)
{
}

ProgrammerSession::~ProgrammerSession() = default;

void ProgrammerSession::attach(Roles roles, std::optional<double> silenceSeconds)
{
    context_ = std::unique_ptr<OperationContext>(new OperationContext{
        link_, roles.selection, roles.progress, roles.questions, roles.control, state_, buffer_, chipConfig_, fuses_});
    if (!silenceSeconds)
        return;
    UserQuestions& questions = roles.questions;
    link_.setSilenceHandler([this, &questions] { return questions.askStopWaiting(link_.silenceLimit()); },
                            *silenceSeconds);
}

namespace {

// Sets a flag for a scope, however it is left, and tells the observer at
// both ends.
class BusyScope {
public:
    BusyScope(bool& flag, const std::function<void()>& observer) : flag_(flag), observer_(observer)
    {
        flag_ = true;
        tell();
    }
    ~BusyScope()
    {
        flag_ = false;
        tell();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    void tell()
    {
        if (observer_)
            observer_();
    }
    bool& flag_;
    const std::function<void()>& observer_;
};

} // namespace

bool ProgrammerSession::busy() const
{
    return running_ || connecting_ || HandshakeRunning();
}

std::optional<OperationResult> ProgrammerSession::run(const Operation& operation)
{
    if (busy() || !context_)
        return std::nullopt;
    BusyScope scope(running_, busyObserver_);
    return RunOperation(*context_, operation);
}

bool ProgrammerSession::connect()
{
    if (!context_ || HandshakeRunning())
        return false;
    OperationContext& ctx = *context_;
    // Inside an operation (its own reconnect) the session is busy already.
    if (running_)
        return ConnectHandshake(link_, ctx.progress, ctx.questions, ctx.session);
    BusyScope scope(connecting_, busyObserver_);
    return ConnectHandshake(link_, ctx.progress, ctx.questions, ctx.session);
}

QString ProgrammerSession::takePendingFile()
{
    return std::exchange(pendingFile_, QString());
}
