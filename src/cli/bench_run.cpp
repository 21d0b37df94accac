/*
 * Programs chips on several programmers at once, with one BenchStation per device, and reports
 * each chip, the totals and an exit status. The devices are settled first, then each station gets
 * a job and is started, and an event loop runs until no station is running. A timer collects
 * finished chips from the stations and redraws a block of status lines on stderr; in repeat mode,
 * Enter on standard input sends the waiting stations on to their next chip. The block has to be
 * cleared before any message is printed, because it is erased by counting lines upward from the
 * cursor.
 */
#include "cli/bench_run.h"

#include "cli/cli_run.h"
#include "cli/cli_texts.h"
#include "cli/port_finder.h"
#include "cli/terminal_progress.h"
#include "link/interruption.h"
#include "link/port_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Programming and Gone give an empty text because StationLine builds theirs from the progress and
// the reason.
QString StateWords(StationState state)
{
    switch (state) {
    case StationState::Connecting: return Say(cli_texts::kStationConnecting);
    case StationState::Ready: return Say(cli_texts::kStationReady);
    case StationState::WaitingForChip: return Say(cli_texts::kStationWaiting);
    case StationState::Done: return Say(cli_texts::kStationDone);
    case StationState::Programming:
    case StationState::Gone: break;
    }
    return QString();
}

// The programmers to drive: those named, those the search finds answering
// (--all-ports: every port that has a device, a held one named with its
// holder), or the one the search finds (--repeat alone). Empty with `status`
// set when there is none.
QStringList BenchDevices(const CliOptions& o, CliConsole& console, int& status)
{
    // Named ports are taken as given, without probing; a wrong one shows up only when its station
    // runs.
    if (!o.ports.isEmpty())
        return o.ports;
    SteadyClock clock;
    QtEventPump pump;
    auto map = std::make_shared<PortMap>(PortMap::fromEnvironment());
    QStringList present;
    for (const QString& device : map->devices())
        if (!device.isEmpty())
            present << device;
    if (present.isEmpty()) {
        console.printError(Say(cli_texts::kNoPorts));
        status = kExitNoProgrammer;
        return {};
    }
    QStringList found;
    if (o.allPorts) {
        // Goes by port number rather than over the device list because the probe needs the number
        // too. Ports that open but don't answer as a programmer are left out without a note.
        for (int n = 1; n <= PortMap::kPortCount; ++n) {
            const QString device = map->deviceFor(n);
            if (device.isEmpty())
                continue;
            QString why;
            const DeviceAnswer answer = ProbeDevice(device, n, clock, pump, why);
            if (answer == DeviceAnswer::Programmer)
                found << device;
            else if (answer == DeviceAnswer::CannotOpen)
                console.printNote(QStringLiteral("%1\t%2").arg(device, Say(cli_texts::kPortCannotOpen).arg(why)));
        }
    } else if (const int number = FindProgrammerPort(map, clock, pump); number > 0) {
        found << map->deviceFor(number);
    }
    if (found.isEmpty()) {
        console.printError(Say(cli_texts::kNoProgrammerAnywhere).arg(present.join(QStringLiteral(", "))));
        status = kExitNoProgrammer;
    }
    return found;
}

// The block of lines, one per programmer, at the bottom of the terminal.
class BenchLines {
public:
    // Keeps a reference to the caller's vector, which must outlive this object.
    BenchLines(bool enabled, const std::vector<std::unique_ptr<BenchStation>>& stations)
        : enabled_(enabled), stations_(stations)
    {
    }
    // Drawn again where something changed since the last time.
    void draw()
    {
        if (!enabled_)
            return;
        QByteArray out;
        // At most 79 characters, so that a line doesn't wrap on an 80-column terminal; a wrapped
        // line would take two rows and clear would move up too few.
        for (const auto& station : stations_)
            out += (StationLine(station->job().device, station->view(), 79) + QLatin1Char('\n')).toUtf8();
        // Unchanged text is skipped only while the block is on screen; after clear, shown_ is 0
        // and the same text is drawn again.
        if (shown_ > 0 && out == drawn_)
            return;
        clear();
        std::fputs(out.constData(), stderr);
        std::fflush(stderr);
        drawn_ = out;
        shown_ = int(stations_.size());
    }
    // The terminal echoed `lines` line ends typed below the block.
    void typed(int lines)
    {
        // Each echoed line end moves the cursor one row further down: with three stations and one
        // Enter, clear has to go up four rows.
        if (enabled_ && shown_ > 0)
            shown_ += lines;
    }
    // Takes the block away, so that a message can be printed in its place.
    void clear()
    {
        if (!enabled_ || shown_ == 0)
            return;
        // Moves the cursor up shown_ rows, then erases from there to the end of the screen.
        std::fprintf(stderr, "\033[%dA\033[J", shown_);
        shown_ = 0;
    }

private:
    bool enabled_;
    const std::vector<std::unique_ptr<BenchStation>>& stations_;
    int shown_ = 0;
    QByteArray drawn_;
};

// The enumerator's number is the exit status, so renumbering ChipEnd changes what the command
// returns.
int StatusOf(ChipEnd end)
{
    return int(end);
}

} // namespace

QString StationLine(const QString& device, const StationView& view, int width)
{
    QString where;
    switch (view.state) {
    case StationState::Programming:
        where = StatusWithoutPercent(view.status);
        // A maximum of 0 means no percentage, which also avoids dividing by zero. The value is
        // cut, not rounded: 511 of 2048 is 24.95 and shows as 24%.
        if (view.maximum > 0)
            where += QStringLiteral(" %1%").arg(int(std::clamp(100.0 * view.position / view.maximum, 0.0, 100.0)));
        break;
    case StationState::Gone: where = view.why; break;
    default: where = StateWords(view.state); break;
    }
    QString line = QStringLiteral("%1  %2").arg(device, where);
    if (view.passed + view.failed > 0)
        line += QStringLiteral("  (%1)").arg(Say(cli_texts::kBenchCounts).arg(view.passed).arg(view.failed));
    // Cut to width - 1 characters plus the ellipsis, so a long line comes out exactly width
    // characters long.
    if (line.size() > width)
        line = line.left(width - 1) + QChar(0x2026);
    return line;
}

int RunProgramOnBench(const CliOptions& o, const ChipEntry& chip, const ProductionPlan& plan, CliConsole& console,
                      bool terminal)
{
    int status = kExitDone;
    const QStringList devices = BenchDevices(o, console, status);
    if (devices.isEmpty())
        return status;

    std::shared_ptr<std::atomic<int>> chipsLeft;
    // One counter is shared by all jobs, so the count is for the whole bench and not for each
    // programmer. Without a count the pointer stays null.
    if (o.count)
        chipsLeft = std::make_shared<std::atomic<int>>(*o.count);
    std::vector<std::unique_ptr<BenchStation>> stations;
    for (const QString& device : devices) {
        StationJob job;
        job.device = device;
        job.chipName = QString::fromLatin1(chip.name);
        job.file = QFileInfo(o.file).absoluteFilePath();
        job.plan = plan;
        job.silenceSeconds = o.timeout;
        job.repeat = o.repeat;
        job.oneChip = !o.repeat;
        job.chipsLeft = chipsLeft;
        stations.push_back(std::make_unique<BenchStation>(job));
    }
    BenchLines lines(terminal && !o.quiet, stations);
    QElapsedTimer elapsed;
    elapsed.start();
    for (const auto& station : stations) {
        station->start();
        station->programNext();
    }

    // Enter: the next chip on every programmer that waits for one.
    std::unique_ptr<QSocketNotifier> enter;
    if (o.repeat) {
        console.printResult(Say(cli_texts::kBenchEnterHint));
        enter = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(enter.get(), &QSocketNotifier::activated, [&] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                // At end of input the descriptor stays readable, so the notifier would otherwise
                // fire again and again.
                enter->setEnabled(false);  // no more input
                return;
            }
            const int enters = int(std::count(buffer, buffer + n, '\n'));
            // Piped input isn't echoed, so only typing on a terminal moves the cursor below the
            // block.
            if (::isatty(STDIN_FILENO))
                lines.typed(enters);
            for (int k = 0; k < enters; ++k)
                for (const auto& station : stations)
                    if (station->view().state == StationState::WaitingForChip)
                        station->programNext();
        });
    }

    int worst = kExitDone;
    // Collects the finished chips of each station, prints one message per chip and keeps the
    // highest status seen, so a later pass never lowers it.
    const auto take = [&] {
        for (const auto& station : stations) {
            const QString device = station->job().device;
            for (const StationChip& done : station->takeChips()) {
                lines.clear();
                worst = std::max(worst, StatusOf(done.end));
                switch (done.end) {
                case ChipEnd::Passed:
                    console.printResult(done.serial ? Say(cli_texts::kBenchChipPassedSerial).arg(device).arg(done.number).arg(*done.serial)
                                                    : Say(cli_texts::kBenchChipPassed).arg(device).arg(done.number));
                    break;
                case ChipEnd::Refused: console.printError(device + QStringLiteral(": ") + done.why); break;
                case ChipEnd::Stopped:
                case ChipEnd::Gone:
                    console.printError(Say(cli_texts::kBenchChipStopped).arg(device).arg(done.number).arg(done.why));
                    break;
                case ChipEnd::Differs:
                case ChipEnd::Failed:
                    // The last two texts go in with one arg call, so a "%1" inside the first isn't
                    // taken for a place to fill.
                    console.printError(Say(cli_texts::kBenchChipFailed)
                                           .arg(device)
                                           .arg(done.number)
                                           .arg(done.failedStep ? ProgramStepName(*done.failedStep) : done.result, done.why));
                    break;
                }
                // A log error counts even for a chip that passed, and raises the status to at
                // least kExitFileError.
                if (!done.logError.isEmpty()) {
                    console.printError(done.logError);
                    worst = std::max(worst, int(kExitFileError));
                }
            }
        }
    };

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Messages come before the redraw because printing them takes the block away, and draw
        // then puts it back below them.
        take();
        lines.draw();
        const bool running = std::any_of(stations.begin(), stations.end(), [](const auto& s) { return s->isRunning(); });
        if (!running)
            loop.quit();
    });
    tick.start();
    loop.exec();
    // Picks up chips that finished between the last tick's collection and its check for running
    // stations.
    take();
    lines.clear();

    int passed = 0;
    int failed = 0;
    for (const auto& station : stations) {
        const StationView view = station->view();
        passed += view.passed;
        failed += view.failed;
        if (view.state == StationState::Gone) {
            // The programmer that was left, and why.
            console.printError(view.why);
            worst = std::max(worst, int(kExitNoProgrammer));
        }
    }
    console.printResult(Say(cli_texts::kBenchSummary).arg(passed).arg(failed));
    for (const auto& station : stations) {
        const StationView view = station->view();
        console.printResult(Say(cli_texts::kBenchSummaryLine).arg(station->job().device).arg(view.passed).arg(view.failed));
    }
    // Milliseconds to hours, counted from just before the stations start, so connecting and
    // waiting are included: 30 chips in 15 minutes give 30 / 0.25 = 120 an hour.
    const double hours = double(elapsed.elapsed()) / 3600000.0;
    if (hours > 0 && passed + failed > 0)
        console.printResult(Say(cli_texts::kBenchRate).arg(QString::number(double(passed + failed) / hours, 'f', 0)));
    // The caller says that the command was interrupted.
    return interruption::Requested() ? int(kExitInterrupted) : worst;
}
