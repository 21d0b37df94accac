/*
 * Drives one programmer on its own thread: it connects, waits for orders, programs a chip for each
 * and publishes state, progress and finished chips for other threads to collect. run() owns the
 * port and the session, while the front end turns session events into the view and answers every
 * question without a user. A silence that lasts too long is thrown from the front end through the
 * session and ends in run()'s catch. Orders, the stop flag, the view and the list of finished
 * chips share one mutex, and changed() is emitted after it is released.
 */
#include "ops/production/bench_station.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "chips/signature.h"
#include "link/clock.h"
#include "link/interruption.h"
#include "link/open_problem_text.h"
#include "link/qt_serial_line.h"
#include "ops/operations.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <algorithm>
#include <stdexcept>

namespace {

// The programmer did not answer the handshake within the station's time.
struct StationSilent : std::runtime_error {
    StationSilent() : std::runtime_error("no answer from the programmer") {}
};

} // namespace

// The front end of a station's session: nobody answers questions (no file
// dialog, no configuration window, no confirmation), a programmer silent
// beyond the station's time is left, and what the session shows becomes the
// station's view.
class StationFrontEnd final : public FrontEnd {
public:
    StationFrontEnd(BenchStation& station, Clock& clock) : station_(station), clock_(clock) {}

    void show(const SessionEvent& event) override
    {
        using Kind = SessionEvent::Kind;
        switch (event.kind) {
        case Kind::Status: station_.setStatus(event.text); break;
        case Kind::Connecting: handshakeStarted_ = clock_.now(); break;
        // The time counts from the latest Connecting event. With the default of 5 seconds, a
        // NoConnection after 4.9 s is let pass and one after 5.0 s throws.
        case Kind::NoConnection:
            if (clock_.now() - handshakeStarted_ >= station_.job().silenceSeconds)
                throw StationSilent();
            break;
        case Kind::Connected: station_.setStatus(event.text); break;
        case Kind::ProgressRange: maximum_ = event.value; station_.setProgress(0, maximum_); break;
        case Kind::Progress: station_.setProgress(event.value, maximum_); break;
        case Kind::ProgressReset:
        case Kind::ProgressIdle: station_.setProgress(0, maximum_); break;
        case Kind::Message:
            // Kept as the reason for a chip that fails without a message of its own. An empty text
            // does not erase an earlier one.
            if (!event.text.isEmpty())
                lastMessage_ = event.text;
            break;
        default: break;
        }
    }
    std::optional<FileChoice> askOpenFile() override { return std::nullopt; }
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    // With nobody to ask, a wait is given up at once. A step that failed this way becomes Gone in
    // EndOf, unless an interruption was requested.
    bool askStopWaiting(double) override { return true; }
    bool askConfirmation(const QString&, const QString&) override { return false; }
    void editConfiguration(const QString&, const ChipConfig&, FuseSelection&) override {}

    // The last message an operation showed, and forget it.
    QString takeMessage() { return std::exchange(lastMessage_, QString()); }

private:
    BenchStation& station_;
    Clock& clock_;
    double handshakeStarted_ = 0;
    double maximum_ = 0;
    QString lastMessage_;
};

namespace {

// The order of the tests matters: the failure's own end is looked at only once a failed step is
// known. No failed step means Stopped, in line with the "stopped" of ProgramResultName.
ChipEnd EndOf(const ProductionChipRun& run)
{
    if (run.outcome.passed)
        return ChipEnd::Passed;
    if (!run.outcome.failedStep)
        return ChipEnd::Stopped;
    switch (run.outcome.failure.end) {
    case OperationEnd::Differs: return ChipEnd::Differs;
    // The same end has two causes: a requested interruption, or a programmer that stayed silent
    // until the wait was given up.
    case OperationEnd::Stopped: return interruption::Requested() ? ChipEnd::Stopped : ChipEnd::Gone;
    default: return ChipEnd::Failed;
    }
}

// Whether the chip chosen sits in the socket: its signature names it. An
// absent chip answers FF; another chip names itself (the selection, which
// the identification moves to it, goes back).
enum class Socket { Empty, Chosen, Other };
Socket LookIntoSocket(ProgrammerSession& session)
{
    const int chosen = session.selection().selectedChipIndex();
    const std::optional<OperationResult> read = session.run(IdentifySignature);
    session.settle();
    if (session.selection().selectedChipIndex() != chosen)
        session.selection().selectChipPosition(chosen);
    // A read that failed or brought no signature counts as an empty socket, just like FF, so it
    // also serves as the absence that run() waits for.
    if (!read || !read->ok() || read->signature.isEmpty() || SignaturePair(read->signature, 1) == "FF")
        return Socket::Empty;
    // The position is optional, and an unset one equals no index, so a chip that answers without
    // being identified is Other.
    return read->identifiedPosition == chosen ? Socket::Chosen : Socket::Other;
}

} // namespace

BenchStation::BenchStation(StationJob job, StationPortFactory ports, QObject* parent)
    : QThread(parent), job_(std::move(job)), ports_(std::move(ports))
{
}

BenchStation::~BenchStation()
{
    // The stop has to come first, or wait() would block on a thread that is itself waiting for an
    // order. Both happen here, before the members that the thread uses are destroyed.
    stop();
    wait();
}

StationView BenchStation::view() const
{
    QMutexLocker lock(&mutex_);
    return view_;
}

std::vector<StationChip> BenchStation::takeChips()
{
    QMutexLocker lock(&mutex_);
    // The exchange empties the list under the lock, so a finished chip is handed out once.
    return std::exchange(done_, {});
}

void BenchStation::programNext()
{
    QMutexLocker lock(&mutex_);
    // A count, not a flag: three calls while a chip is running leave three orders waiting.
    ++asked_;
    order_.wakeAll();
}

void BenchStation::stop()
{
    QMutexLocker lock(&mutex_);
    stop_ = true;
    order_.wakeAll();
}

bool BenchStation::ordered() const
{
    QMutexLocker lock(&mutex_);
    return asked_ > 0;
}

bool BenchStation::stopping() const
{
    QMutexLocker lock(&mutex_);
    return stop_ || interruption::Requested();
}

bool BenchStation::waitForOrder(double seconds)
{
    QMutexLocker lock(&mutex_);
    // A negative limit waits without end. A limit of 0.5 becomes 500 ms, which the loop spends in
    // slices of at most 100 ms.
    const QDeadlineTimer until = seconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(qint64(seconds * 1000));
    // An interruption comes from a signal handler, which cannot wake the
    // wait: it is looked at every tenth of a second.
    while (asked_ == 0 && !stop_ && !interruption::Requested() && !until.hasExpired())
        order_.wait(&mutex_, QDeadlineTimer(until.isForever() ? 100 : std::min<qint64>(100, until.remainingTime())));
    // A stop or an interruption wins over an order already waiting, and the count is then left as
    // it is.
    if (asked_ == 0 || stop_ || interruption::Requested())
        return false;
    --asked_;
    return true;
}

void BenchStation::setState(StationState state, const QString& why)
{
    {
        QMutexLocker lock(&mutex_);
        view_.state = state;
        // An empty reason keeps the one already in the view.
        if (!why.isEmpty())
            view_.why = why;
    }
    // Emitted outside the lock: a slot connected directly may call view(), which would deadlock on
    // the mutex if it were still held.
    emit changed();
}

void BenchStation::setStatus(const QString& status)
{
    {
        QMutexLocker lock(&mutex_);
        if (view_.status == status)
            return;
        view_.status = status;
    }
    emit changed();
}

void BenchStation::setProgress(double position, double maximum)
{
    {
        QMutexLocker lock(&mutex_);
        // Only a whole percent more is worth a redraw.
        const bool same = maximum == view_.maximum && maximum > 0 && int(100 * position / maximum) == int(100 * view_.position / maximum);
        // Stored even when no signal follows, so view() stays exact. With a maximum of 8192, a
        // move from 100 to 150 stays at 1 percent and is silent, while 164 reaches 2 percent and
        // emits. A maximum of 0 is never "same", which also keeps the division out.
        view_.position = position;
        view_.maximum = maximum;
        if (same)
            return;
    }
    emit changed();
}

void BenchStation::finishChip(StationChip chip)
{
    {
        QMutexLocker lock(&mutex_);
        // Differs, Failed and Gone count as failed. Stopped and Refused chips enter neither tally
        // but are still listed.
        if (chip.end == ChipEnd::Passed)
            ++view_.passed;
        else if (chip.end != ChipEnd::Stopped && chip.end != ChipEnd::Refused)
            ++view_.failed;
        // Copied before the next line moves the chip away.
        view_.last = chip;
        done_.push_back(std::move(chip));
    }
    emit changed();
}

void BenchStation::run()
{
    SteadyClock clock;
    QtEventPump pump;
    // Without a factory the real port is used, with a map that holds just this device, so the
    // open(1) below asks for it.
    std::unique_ptr<SerialPort> port = ports_ ? ports_(job_.device) : std::make_unique<QtSerialLine>(PortMap({job_.device}));
    ProgrammerSession session(*port, clock, pump);
    StationFrontEnd front(*this, clock);
    session.attach(front, job_.silenceSeconds);
    const ChipEntry* chip = FindChip(job_.chipName);
    if (!chip) {
        setState(StationState::Gone, VniToUnicode(texts::kNoChipSelected));
        return;
    }
    session.selection().selectGroup(QString::fromLatin1(chip->group));
    session.selection().selectChipPosition(chip->position);
    // Serial EEPROM families are not probed in the socket: with repeat, their next chip starts on
    // an order alone.
    const bool hasSignature = !IsSerialEepromFamily(chip->familyCode);

    int number = 0;
    bool loaded = false;
    bool chipOpen = false;  // a chip began and has no report yet
    try {
        setState(StationState::Connecting);
        if (!port->open(1)) {
            setState(StationState::Gone, OpenProblemText(1, port->openProblem(), port->errorText()));
            return;
        }
        session.connect();
        setState(StationState::Ready);
        // This only peeks at the count shared by the bench. The claim is made by fetch_sub further
        // down.
        const auto countReached = [this] { return job_.chipsLeft && job_.chipsLeft->load() <= 0; };
        for (;;) {
            // The order for the next chip: told to, or (repeat, after the
            // first) a new chip sat in the socket after an absence.
            if (countReached())
                break;
            bool go = false;
            // The first chip needs an order even with repeat, since no absence has been watched
            // for yet.
            if (job_.repeat && number > 0) {
                setState(StationState::WaitingForChip);
                for (bool emptied = false; !go && !stopping() && !countReached();) {
                    // An order starts the chip without a look into the socket. Otherwise this half
                    // second spaces out the signature reads.
                    go = waitForOrder(0.5);
                    if (go || !hasSignature || stopping())
                        continue;
                    const Socket socket = LookIntoSocket(session);
                    emptied = emptied || socket == Socket::Empty;
                    // The chip just programmed still reads as Chosen, so an Empty must be seen
                    // first. Reads of Chosen, Empty, Other, Chosen start the next chip at the
                    // fourth: a wrong chip in between does not undo the absence.
                    go = emptied && socket == Socket::Chosen;
                }
            } else {
                go = waitForOrder(-1);
            }
            if (!go)
                break;
            // Two stations can both have seen 1 left. fetch_sub returns 1 to one of them and 0 to
            // the other, which leaves. The count can drop below zero this way, hence the "<= 0" in
            // countReached.
            if (job_.chipsLeft && job_.chipsLeft->fetch_sub(1) <= 0)
                break;

            setState(StationState::Programming);
            chipOpen = true;
            StationChip done;
            done.number = ++number;
            if (!loaded || job_.reloadEachChip) {
                const QString file = job_.file;
                const std::optional<OperationResult> load =
                    session.run([&file](OperationContext& ctx) { LoadProgramFileAt(ctx, file); });
                session.settle();
                // A failed load leaves this false, so the next order tries the file again. After a
                // good one the buffer serves later chips, unless the job reloads for each.
                loaded = load && load->ok();
                if (!loaded) {
                    done.end = ChipEnd::Refused;
                    done.result = QStringLiteral("refused");
                    done.why = front.takeMessage();
                    chipOpen = false;
                    finishChip(done);
                    setState(StationState::Ready);
                    if (job_.oneChip)
                        break;
                    continue;
                }
            }
            // Drops what the load may have shown, so that it is not taken for the reason of a
            // later failure.
            front.takeMessage();
            // Made anew for each chip, because one object takes at most one serial number.
            ProductionChip production(session, job_.plan);
            if (const QString refusal = production.prepare(); !refusal.isEmpty()) {
                done.end = ChipEnd::Refused;
                done.result = QStringLiteral("refused");
                done.why = refusal;
            } else {
                ProgramHooks hooks;
                // Asked after a step, so the step in progress finishes before a stop or an
                // interruption is heeded.
                hooks.afterStep = [this](const OperationResult&) { return !stopping(); };
                const ProductionChipRun ran = production.run(hooks);
                done.end = EndOf(ran);
                done.result = ran.result;
                done.failedStep = ran.outcome.failedStep;
                done.serial = ran.serial;
                done.logError = ran.logError;
                if (!ran.outcome.passed)
                    done.why = ran.outcome.failure.message.isEmpty() ? front.takeMessage() : ran.outcome.failure.message;
            }
            // Cleared before the report: settle() below can throw, and the catch would then report
            // the same chip a second time.
            chipOpen = false;
            finishChip(done);
            // The reconnect a failed step left, so the programmer is ready
            // for the next chip (a programmer gone is found here).
            session.settle();
            setState(StationState::Ready);
            if (!job_.repeat && job_.oneChip)
                break;
        }
        setState(StationState::Done);
    } catch (const std::exception& failure) {
        // An interruption ends a wait (between two chips, or in the
        // reconnect after one), never a transfer: the station is done.
        // Anything else: the programmer was lost.
        const bool interrupted = interruption::Requested() && dynamic_cast<const OperationStopped*>(&failure);
        const QString why = dynamic_cast<const StationSilent*>(&failure) || dynamic_cast<const OperationStopped*>(&failure)
                                ? VniToUnicode(texts::kStationSilent).arg(job_.device)
                                : VniToUnicode(texts::kStationLost).arg(job_.device, QString::fromLocal8Bit(failure.what()));
        // A chip that began still gets its report, under the number it was given.
        if (chipOpen) {
            StationChip done;
            done.number = number;
            done.end = interruption::Requested() ? ChipEnd::Stopped : ChipEnd::Gone;
            done.result = QStringLiteral("stopped");
            done.why = why;
            finishChip(done);
        }
        // Done needs both a requested interruption and a stopped wait. A port lost while an
        // interruption is pending leaves the station Gone, although the open chip above goes by
        // the request alone and is Stopped.
        if (interrupted)
            setState(StationState::Done);
        else
            setState(StationState::Gone, why);
    }
    // The two early returns skip this, as no port was opened on those paths.
    port->close();
}
