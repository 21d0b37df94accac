#include "ops/programmer_session.h"

#include "link/connect_handshake.h"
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

bool ProgrammerSession::busy() const
{
    return running_ || HandshakeRunning();
}

std::optional<OperationResult> ProgrammerSession::run(const Operation& operation)
{
    if (busy() || !context_)
        return std::nullopt;
    running_ = true;
    struct Idle {
        bool& running;
        ~Idle() { running = false; }
    } idle{running_};
    return RunOperation(*context_, operation);
}

bool ProgrammerSession::connect()
{
    if (!context_)
        return false;
    OperationContext& ctx = *context_;
    return ConnectHandshake(link_, ctx.progress, ctx.questions, ctx.session);
}

QString ProgrammerSession::takePendingFile()
{
    return std::exchange(pendingFile_, QString());
}
