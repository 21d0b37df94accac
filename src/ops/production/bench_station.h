#pragma once
#include "link/serial_port.h"
#include "ops/production/production_chip.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One programmer of a bench: its own thread, its own serial port and
// programmer session, chip after chip through the production core. Several
// stations run at once, each on its own chip, with serial numbers from one
// state file and lines into one log (both hold under concurrency). A station
// whose programmer goes silent, is unplugged or fails a chip says so and
// leaves the others alone.
//
// The window's bench and `corvena-cli program` with several ports drive
// stations the same way: start() (it connects), then programNext() for
// each chip, or a job with `repeat`, where the next chip starts once a new
// chip sits in the socket (its signature appears after an absence) or when
// programNext() is called. An interruption (interruption.h) lets the
// transfer in progress finish and starts nothing after it.

// The serial port of a station, made in the station's thread: the device
// through QSerialPort unless a test gives another.
using StationPortFactory = std::function<std::unique_ptr<SerialPort>(const QString& device)>;

struct StationJob {
    QString device;
    QString chipName;          // as the catalogue names it
    QString file;              // the program file, loaded by the station's own session
    bool reloadEachChip = false;
    ProductionPlan plan;
    double silenceSeconds = 5.0;  // a programmer silent this long is left
    bool repeat = false;
    // Without repeat: the station ends after one chip (the command line);
    // otherwise it stays ready for the next order (the window).
    bool oneChip = false;
    // Chips still to start on the whole bench (--count); none: no limit.
    std::shared_ptr<std::atomic<int>> chipsLeft;
};

enum class StationState {
    Connecting,      // the handshake runs
    Ready,           // connected, waiting to be told to program
    Programming,     // a chip's steps run
    WaitingForChip,  // repeat: waiting for a new chip in the socket (or to be told)
    Gone,            // the programmer could not be reached or was lost: left
    Done,            // nothing more to do (the thread has ended or is ending)
};

// How a chip ended, by the command line's exit statuses.
enum class ChipEnd { Passed = 0, Differs = 1, Failed = 4, Gone = 3, Refused = 5, Stopped = 130 };

struct StationChip {
    int number = 0;                  // 1 for the station's first chip
    ChipEnd end = ChipEnd::Passed;
    QString result;                  // the log's words ("passed", "failed: verify", "stopped")
    std::optional<ProgramStep> failedStep;
    QString why;                     // what the programmer or the core said, when it did not pass
    std::optional<quint64> serial;
    QString logError;
};

// What a station shows now.
struct StationView {
    StationState state = StationState::Connecting;
    QString status;        // the session's status line
    double position = 0;   // progress within `maximum`
    double maximum = 0;
    QString why;           // Gone: why
    int passed = 0;
    int failed = 0;
    std::optional<StationChip> last;
};

class BenchStation : public QThread {
    Q_OBJECT
public:
    explicit BenchStation(StationJob job, StationPortFactory ports = {}, QObject* parent = nullptr);
    // Stops it and waits for its thread.
    ~BenchStation() override;

    const StationJob& job() const { return job_; }
    StationView view() const;
    // The chips finished since the last call, in order.
    std::vector<StationChip> takeChips();

    // One more chip, as soon as the station is ready (thread-safe).
    void programNext();
    // No chip after the one that runs; the thread ends (thread-safe).
    void stop();
    // An order for a chip is waiting to be taken.
    bool ordered() const;

signals:
    // Something in view() changed, or a chip finished (from the station's thread).
    void changed();

protected:
    void run() override;

private:
    friend class StationFrontEnd;
    void setState(StationState state, const QString& why = {});
    void setStatus(const QString& status);
    void setProgress(double position, double maximum);
    // Waits until told to program, to stop, or `seconds` passed (<0: no
    // limit). True when told to program.
    bool waitForOrder(double seconds);
    bool stopping() const;
    void finishChip(StationChip chip);

    StationJob job_;
    StationPortFactory ports_;
    mutable QMutex mutex_;
    QWaitCondition order_;
    StationView view_;
    std::vector<StationChip> done_;
    int asked_ = 0;         // programNext() calls not yet taken
    bool stop_ = false;
};
