// corvena-sim: the emulated programmer on a pseudo-terminal.
//
// Prints the slave device path as the first line of standard output, then
// answers whatever a client writes to that device, in real time, until SIGINT
// or SIGTERM. The emulator's own end of the slave stays open, so the master
// keeps working while clients come and go. Bytes the programmer sends while no
// client has the device open wait in the terminal's buffer, as on a bridge.

#include "sim/programmer_emulator.h"
#include "link/clock.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The handler and the main loop share only this flag. volatile sig_atomic_t is a type that a
// signal handler may store to while other code is reading it.
volatile sig_atomic_t g_stop = 0;

// Only sets the flag, because little else is allowed in a handler. The signal also ends ppoll()
// with EINTR, so the loop gets to test the flag at once.
void onSignal(int)
{
    g_stop = 1;
}

// The defaults quoted in this text are typed by hand and not read from EmulatorKnobs, so a changed
// default or a new branch in parse() has to be repeated here.
void usage(FILE* to)
{
    std::fprintf(to,
        "Usage: corvena-sim [options]\n"
        "Serves the emulated programmer on a pseudo-terminal; the first line of\n"
        "output is the device path. Runs until SIGINT or SIGTERM.\n"
        "\n"
        "  --delay-ms MS          delay of every answer\n"
        "  --silent               never answer anything\n"
        "  --silent-after N       go silent for good once N bytes have come in\n"
        "  --socket-empty FROM:UNTIL  no chip in the socket (the signature reads F) from\n"
        "                         FROM to UNTIL seconds after the first byte came in\n"
        "  --ok-reply TEXT        answer to \"T\" (default OK)\n"
        "  --ok-line-end          CR LF after the answer to \"T\"\n"
        "  --ok-delay-ms MS       extra delay of the answer to \"T\"\n"
        "  --ok-silent            no answer to \"T\"\n"
        "  --answer-to-y TEXT     text sent after \"Y\" (default nothing)\n"
        "  --lower-case           read data and signatures in lower-case hex\n"
        "  --garbage N            N random bytes, unsolicited, when the first byte arrives\n"
        "  --garbage-seed S       seed of those bytes (default 1)\n"
        "  --throttle             move bytes at 57600 baud (ten bits a byte)\n"
        "  --split-replies        cut every answer at random points, pieces 2 ms apart\n"
        "  --split-seed S         seed of those cuts (default 1)\n"
        "  --piece-gap-ms MS      time between the pieces of an answer (default 2)\n"
        "  --erase-ms MS          microcontroller erase time before \"Y\" (default 200)\n"
        "  --erase-fails          answer the erase with \"N\"\n"
        "  --erase-silent         no answer to the erase\n"
        "  --fail-at K            answer \"E\" to data byte K of a write\n"
        "  --weak-at K            keep data byte K of a write inverted (acknowledged as written)\n"
        "  --okn                  serial EEPROMs acknowledge with \"OKN\"\n"
        "  --signature TEXT       fixed answer to \"E\"\n"
        "  --signature-delay-ms MS  delay of the signature (default 50)\n"
        "  --split-signature      signature in two pieces, 250 ms apart\n"
        "  --signature-silent     no answer to \"E\"\n"
        "  --lock-nok             answer the lock with \"NOK\"\n"
        "  --lock-silent          no answer to the lock\n"
        "  --config-silent        no answer to \"F\"\n"
        "  --refuse LETTERS       answer \"E\" to the frame of these commands (e.g. ADF)\n"
        "  --phase-timeout-ms MS  abandon a transfer idle this long (default 3000, 0: never)\n"
        "  --erased               untouched memories read FF instead of the pattern\n"
        "  --log FILE             append each piece received as a line of hex\n"
        "  --print-received-on-exit  print \"received: HEX\" on exit\n"
        "  --help                 this text\n");
}

// Accepts text only if all of it is one finite number that is not negative: "12.5" passes, while
// "", "12x", "-1", "inf" and "1e999" fail. `out` keeps its old value on failure, so the caller's
// default survives.
bool parseNumber(const char* text, double& out)
{
    char* end = nullptr;
    // strtod reports overflow through errno but never clears it, so an old error would otherwise
    // make a good number fail.
    errno = 0;
    const double v = std::strtod(text, &end);
    // `end == text` means no number was found, and a character left at `end` means something
    // follows the number.
    if (errno || end == text || *end || !std::isfinite(v) || v < 0)
        return false;
    out = v;
    return true;
}

// The knobs go to the emulator as they are; the other fields are acted on by main() itself.
struct Options {
    EmulatorKnobs knobs;
    bool erased = false;
    std::string logPath;
    bool printReceived = false;
};

// Returns 0 to run, or an exit code.
int parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Whatever stands there is taken, even with leading dashes: "--log --erased"
        // logs to a file named --erased.
        const auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvena-sim: %s needs a value\n", a.c_str());
                return false;
            }
            v = argv[++i];
            return true;
        };
        // `scale` turns the unit of the command line into the one the knob holds: "250" with 0.001
        // stores 0.25 seconds. Both ways to fail have already printed their message, so callers
        // just return 2.
        const auto number = [&](double& out, double scale) {
            const char* v = nullptr;
            if (!value(v))
                return false;
            double n = 0;
            if (!parseNumber(v, n)) {
                std::fprintf(stderr, "corvena-sim: bad number for %s: %s\n", a.c_str(), v);
                return false;
            }
            out = n * scale;
            return true;
        };
        const char* v = nullptr;
        double n = 0;
        auto& k = o.knobs;
        if (a == "--help" || a == "-h") {
            usage(stdout);
            // Negative means stop but succeed. Zero is taken, as it tells main() to run, so main()
            // turns this into exit code 0.
            return -1;
        } else if (a == "--delay-ms") {
            if (!number(k.answerDelay, 0.001)) return 2;
        } else if (a == "--silent") {
            k.silent = true;
        } else if (a == "--socket-empty") {
            const char* v = nullptr;
            if (!value(v)) return 2;
            // "1.5:4" gives two parts, 1.5 and 4. With no colon, or more than one, the part count
            // is not two, both flags stay false and the option is refused below.
            const QStringList parts = QString::fromLatin1(v).split(QLatin1Char(':'));
            bool okFrom = false;
            bool okUntil = false;
            if (parts.size() == 2) {
                k.socketEmptyFrom = parts[0].toDouble(&okFrom);
                k.socketEmptyUntil = parts[1].toDouble(&okUntil);
            }
            // Equal ends such as 3:3 pass. The knobs may already hold refused values here, which
            // does no harm because main() exits on the 2 before it builds an emulator.
            if (!okFrom || !okUntil || k.socketEmptyFrom < 0 || k.socketEmptyUntil < k.socketEmptyFrom) {
                std::fprintf(stderr, "corvena-sim: --socket-empty takes FROM:UNTIL in seconds, not %s\n", v);
                return 2;
            }
        } else if (a == "--silent-after") {
            double n = 0;
            // Values under 1 are refused, so the cast below, which drops the fraction, never
            // yields 0: 1.9 becomes 1.
            if (!number(n, 1.0) || n < 1) return 2;
            k.silentAfterBytes = qint64(n);
        } else if (a == "--ok-reply") {
            if (!value(v)) return 2;
            k.okReply = QByteArray(v);
        } else if (a == "--ok-line-end") {
            k.okWithLineEnd = true;
        } else if (a == "--ok-delay-ms") {
            if (!number(k.okDelay, 0.001)) return 2;
        } else if (a == "--ok-silent") {
            k.okSilent = true;
        } else if (a == "--answer-to-y") {
            if (!value(v)) return 2;
            k.answerToY = QByteArray(v);
        } else if (a == "--lower-case") {
            k.lowerCaseHex = true;
        } else if (a == "--garbage") {
            if (!number(n, 1)) return 2;
            // The limit is applied while the number is still a double, since converting a double
            // too large for int is undefined. A request for 1e12 bytes becomes kMaxPendingOutput.
            k.garbageBytes = int(std::min(n, double(ProgrammerEmulator::kMaxPendingOutput)));
        } else if (a == "--garbage-seed") {
            if (!number(n, 1)) return 2;
            // Wraps the seed into 32 bits before the cast, for the same reason: 4294967297 becomes
            // 1. Seeds that differ by a multiple of 2^32 therefore give the same bytes.
            k.garbageSeed = static_cast<std::uint32_t>(std::fmod(n, 4294967296.0));
        } else if (a == "--throttle") {
            k.throttle = true;
        } else if (a == "--split-replies") {
            k.splitReplies = true;
        } else if (a == "--split-seed") {
            if (!number(n, 1)) return 2;
            k.splitSeed = static_cast<std::uint32_t>(std::fmod(n, 4294967296.0));
        } else if (a == "--piece-gap-ms") {
            if (!number(k.pieceGap, 0.001)) return 2;
        } else if (a == "--erase-ms") {
            if (!number(k.eraseTime, 0.001)) return 2;
        } else if (a == "--erase-fails") {
            k.eraseFails = true;
        } else if (a == "--erase-silent") {
            k.eraseSilent = true;
        } else if (a == "--fail-at") {
            if (!number(n, 1)) return 2;
            // 1e9 fits an int, so larger values end up there instead of overflowing in the cast.
            k.failAtByte = int(std::min(n, 1e9));
        } else if (a == "--weak-at") {
            if (!number(n, 1)) return 2;
            k.weakAtByte = int(std::min(n, 1e9));
        } else if (a == "--okn") {
            k.serialAckOkn = true;
        } else if (a == "--signature") {
            if (!value(v)) return 2;
            k.signatureReply = QByteArray(v);
        } else if (a == "--signature-delay-ms") {
            if (!number(k.signatureDelay, 0.001)) return 2;
        } else if (a == "--split-signature") {
            k.splitSignature = true;
        } else if (a == "--signature-silent") {
            k.signatureSilent = true;
        } else if (a == "--lock-nok") {
            k.lockReplyNok = true;
        } else if (a == "--lock-silent") {
            k.lockSilent = true;
        } else if (a == "--config-silent") {
            k.configSilent = true;
        } else if (a == "--refuse") {
            if (!value(v)) return 2;
            k.refuseCommands = QByteArray(v);
        } else if (a == "--phase-timeout-ms") {
            if (!number(k.phaseTimeout, 0.001)) return 2;
        } else if (a == "--erased") {
            o.erased = true;
        } else if (a == "--log") {
            if (!value(v)) return 2;
            o.logPath = v;
        } else if (a == "--print-received-on-exit") {
            o.printReceived = true;
        } else {
            // The first bad argument ends parsing. Options are compared as whole words, so
            // "--delay-ms=5" ends up here too.
            std::fprintf(stderr, "corvena-sim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    return 0;
}

// write() may take fewer bytes than offered, so this repeats until the rest is gone. On false,
// part of the data may already be in the file.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // Runs before any terminal or file is opened, so --help and bad options leave nothing to clean
    // up.
    if (const int r = parse(argc, argv, options); r != 0)
        return r < 0 ? 0 : r;

    ProgrammerEmulator emulator(options.knobs);
    emulator.setErasedFill(options.erased);

    // Signals are blocked except inside ppoll(), so a stop request can never
    // slip in between the check of g_stop and the wait. Set up before the
    // device path is printed: a client may send SIGTERM as soon as it reads it.
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // `blocked` holds the two stop signals for the whole run. `waitMask` receives the mask from
    // before the block and is what ppoll() puts in place while it waits.
    sigset_t blocked, waitMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, &waitMask);
    // The process may have been started with these signals already blocked, and that setting is
    // inherited. Without removing them here, ppoll() would then never let a stop request through.
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);

    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("corvena-sim: openpty");
        return 1;
    }
    // Raw mode lets every byte value pass unchanged: no echo of answers back to the emulator, no
    // CR or LF translation, no waiting for a full line. If the settings cannot be read, the
    // terminal is used as it is.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B57600);
        ::cfsetospeed(&tio, B57600);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    const char* path = ::ttyname(slave);
    if (!path) {
        std::perror("corvena-sim: ttyname");
        return 1;
    }
    std::printf("%s\n", path);
    // Standard output to a pipe is buffered in full, so without the flush a client that waits for
    // the path would not get it.
    std::fflush(stdout);

    // A log that cannot be opened is reported but does not stop the emulator; -1 then switches
    // logging off for the rest of the run.
    int logFd = -1;
    if (!options.logPath.empty()) {
        logFd = ::open(options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0)
            std::perror("corvena-sim: --log");
    }

    SteadyClock clock;
    QByteArray toWrite;  // answer bytes due but not yet taken by the terminal
    char buffer[4096];
    while (!g_stop) {
        const double now = clock.now();
        toWrite += emulator.takeOutput(now);
        // If nobody reads the terminal, the backlog would grow without end. right() keeps the
        // newest bytes and drops the oldest.
        if (toWrite.size() > ProgrammerEmulator::kMaxPendingOutput)
            toWrite = toWrite.right(ProgrammerEmulator::kMaxPendingOutput);
        if (!toWrite.isEmpty()) {
            // The master does not block: a full terminal buffer gives -1, or a count below the
            // size. Only what was taken is removed, and the rest goes first on the next turn.
            const ssize_t n = ::write(master, toWrite.constData(), size_t(toWrite.size()));
            if (n > 0)
                toWrite.remove(0, n);
        }

        // POLLOUT is asked for only while bytes are waiting. The terminal can nearly always take
        // more, so asking for it each time would make ppoll() return at once and the loop spin.
        pollfd pfd{master, POLLIN, 0};
        if (!toWrite.isEmpty())
            pfd.events |= POLLOUT;
        // The longest wait is one second, used when no answer is due sooner.
        timespec timeout{1, 0};
        if (const auto due = emulator.nextOutputTime(); due && toWrite.isEmpty()) {
            // An answer already overdue gives 0, so ppoll() only looks and returns. With 0.25 s
            // left, tv_sec is 0 and tv_nsec is 250000000; the upper limit of 1.0 gives one second
            // and no nanoseconds.
            const double left = std::clamp(*due - clock.now(), 0.0, 1.0);
            timeout.tv_sec = time_t(left);
            timeout.tv_nsec = long((left - double(timeout.tv_sec)) * 1e9);
        }
        // Swaps in waitMask and starts waiting as one step, then puts the blocking mask back
        // before it returns.
        const int r = ::ppoll(&pfd, 1, &timeout, &waitMask);
        if (r < 0) {
            // Usually a stop signal: going back to the top tests g_stop.
            if (errno == EINTR)
                continue;
            std::perror("corvena-sim: poll");
            break;
        }
        if (r > 0 && (pfd.revents & POLLIN)) {
            // One read for each turn is enough: anything beyond the 4096 bytes keeps POLLIN set,
            // so the next ppoll() returns at once.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                const QByteArray bytes(buffer, n);
                // The time is read again because ppoll() may have waited up to a second since
                // `now` was taken. Answers that are due at once go out at the top of the next
                // turn.
                emulator.feed(bytes, clock.now());
                if (logFd >= 0) {
                    // Each read makes one line, so the bytes 54 0A are logged as "540A". Where the
                    // lines break shows how the bytes arrived, not where commands end.
                    const QByteArray line = bytes.toHex().toUpper() + '\n';
                    writeAll(logFd, line.constData(), size_t(line.size()));
                }
            }
        }
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(pfd.revents & POLLIN)) {
            // Cannot happen while our own slave end is open; do not spin if it does.
            ::usleep(10000);
        }
    }

    // Printed once the loop has ended, so it includes everything fed to the emulator and comes
    // after the device path on standard output.
    if (options.printReceived) {
        std::printf("received: %s\n", emulator.received().toHex().toUpper().constData());
        std::fflush(stdout);
    }
    if (logFd >= 0)
        ::close(logFd);
    ::close(slave);
    ::close(master);
    return 0;
}
