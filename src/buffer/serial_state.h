#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The next serial number of a production run, kept in a state file that
// several programs may share: windows and command lines on other
// programmers, one after the other or at the same time.
//
// The file holds the next number to give, as one decimal line. It is read as
// untrusted (a bounded size; anything but digits and a line end is refused,
// never taken as a fresh start) and replaced as a whole: the new number goes
// to a file beside it that is renamed over it, so a crash leaves the old
// number or the new one, never a half-written file.
//
// A number is taken under a lock (an exclusive flock on a lock file beside
// the state, "<state>.lock", held only while the state is read and written,
// never while a chip is programmed; the system lets go of it when its holder
// dies), and the state moves past it before the lock is let go: the
// number is the taker's before anything reaches a chip, and no program can
// take it again, whatever happens after. The state never goes backwards: a
// number is given back only while nobody took one since.

struct SerialStateRead {
    std::optional<quint64> next;  // nullopt with `error`, or when the file does not exist
    bool exists = false;
    QString error;
};
// What the state file holds now (no lock: a look, not a take).
SerialStateRead ReadSerialState(const QString& path);
// "" when written, else why not (ready to show).
QString WriteSerialState(const QString& path, quint64 next);

// The longest state file read: a number of 20 digits and a line end, with room.
inline constexpr qint64 kSerialStateMaxBytes = 64;
// The state file never holds more than this: far beyond any number four
// bytes hold, far below an overflow however often it is advanced.
inline constexpr quint64 kSerialStateMax = quint64(1) << 48;
// How long a take waits for another program's lock before it gives up.
inline constexpr int kSerialLockWaitMs = 10000;

struct SerialTake {
    std::optional<quint64> number;  // the chip's number, nullopt with `error`
    QString error;                  // ready to show
};

class SerialState {
public:
    // `start`: the first number, when the state file does not exist yet
    // (none: a missing file is refused); `step`: how far the state moves with
    // each number taken.
    SerialState(QString path, std::optional<quint64> start, quint64 step);

    const QString& path() const { return path_; }
    quint64 step() const { return step_; }

    // The number the next chip would get (`start` with no file yet), or why
    // the file cannot tell (or is missing with no start).
    SerialStateRead peek() const;

    // Takes the next number: under the lock, the state is read, the number
    // checked by `problem` ("" when it may go into the chip, else why not),
    // and the state written past it. Nothing is taken when any of it fails.
    SerialTake take(const std::function<QString(quint64)>& problem);

    // Gives `number` back, taken from this state and never sent to a chip:
    // the state goes back to it only while it still is number + step (nobody
    // took one since). True when given back; otherwise the number is skipped
    // for good.
    bool giveBack(quint64 number);

    // Sets the next number the user typed: never below what the file holds
    // (a number below it may be in a chip already). "" when written.
    QString setNext(quint64 next);

private:
    QString path_;
    std::optional<quint64> start_;
    quint64 step_;
};
