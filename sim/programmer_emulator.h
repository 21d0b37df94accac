#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// Faults and timings of the emulated programmer. Every delay is in seconds.
struct EmulatorKnobs {
    // --- every answer ---
    double answerDelay = 0.0;   // added before every answer
    bool silent = false;        // never answers anything (still records what it receives)
    // Goes silent for good once this many bytes have come in (a programmer
    // that hangs or is unplugged in the middle of a transfer); -1: never.
    qint64 silentAfterBytes = -1;
    // Bytes move at the line rate in both directions: 57600 baud, 8N1, ten
    // bits a byte. Output bytes complete one byte time apart; input that the
    // host sends faster queues and is taken in at that rate too.
    bool throttle = false;
    bool lowerCaseHex = false;  // read data and derived signatures in lower-case hex
    // Random bytes sent once, unsolicited, when the first byte arrives
    // (noise on a line that just came up). Drawn from garbageSeed.
    int garbageBytes = 0;
    std::uint32_t garbageSeed = 1;
    // Every answer of more than one character is cut at random points (each
    // gap between two characters is a cut with even odds, drawn from
    // splitSeed), and its pieces come `pieceGap` seconds apart, the first
    // one `pieceGap` after the answer is due: a host must put its units
    // together from whatever arrives.
    bool splitReplies = false;
    std::uint32_t splitSeed = 1;
    double pieceGap = 0.002;

    // --- handshake ---
    QByteArray okReply = "OK";  // answer to "T"
    bool okWithLineEnd = false; // "\r\n" after the answer to "T"
    double okDelay = 0.0;       // extra delay of the answer to "T"
    bool okSilent = false;      // "T" gets no answer
    QByteArray answerToY;       // what follows a "Y" (nothing by default)

    // --- write ("B") and erase ---
    double eraseTime = 0.2;     // microcontroller erase before "Y"
    bool eraseFails = false;    // "N" instead of "Y"; the command ends
    bool eraseSilent = false;   // no answer to the erase; the command ends
    int failAtByte = -1;        // "E" instead of an acknowledgement at data byte k ("B" and "H")
    int weakAtByte = -1;        // data byte k of a write is acknowledged but kept with its bits inverted
    bool serialAckOkn = false;  // serial EEPROMs acknowledge with "OKN" instead of "N"

    // --- signature ("E") ---
    double signatureDelay = 0.05;
    QByteArray signatureReply;  // fixed reply text; empty: derived from the chip of the frame
    // The socket is empty (the signature reads fourteen F) from
    // `socketEmptyFrom` to `socketEmptyUntil` seconds after the first byte
    // came in: a chip taken out and the next one put in. Negative: never.
    double socketEmptyFrom = -1;
    double socketEmptyUntil = -1;
    bool splitSignature = false;// the reply comes in two pieces: two characters, then the rest
    double splitGap = 0.25;     // time between the two pieces
    bool signatureSilent = false;

    // --- lock ("D") and configuration ("F") ---
    bool lockReplyNok = false;  // "NOK" instead of "N"
    bool lockSilent = false;
    double configDelay = 0.0;   // extra delay of the answer to "F"
    bool configSilent = false;

    // A command whose frame or data phase sees no byte for this long is
    // abandoned and the programmer waits for a command letter again (so a host
    // that gave up on a transfer can reconnect with "T"). 0 disables it.
    double phaseTimeout = 3.0;

    // --- block transfers ("a", "g", "b", "h": link/block_protocol.h) ---
    // Served as the open programmer serves them; name protocol 2 in
    // answerToY for a host to use them.
    bool blocks = false;
    // The first `damagedBlocks` blocks (answers of a read, requests of a
    // write) come through damaged: a read answer with a byte of its data
    // changed, a write request taken for damaged ("R", and what the host
    // sent after it dropped); -1: every one.
    int damagedBlocks = 0;
    // The answer to "S" (with `blocks`): the serial clock in kHz.
    int serialClockKhz = 125;

    // --- the line's rate ("U", link/line_rate.h) ---
    // Switches to 500000 or 1000000 baud when asked (name them in answerToY,
    // ";baud 1000000 500000", for a host to ask); otherwise "U" is answered "N".
    bool lineRates = false;
    // At a rate above 57600 what the host sends never arrives intact (a
    // bridge that cannot run it), or what the programmer sends never does.
    bool deafWhenFast = false;
    bool muteWhenFast = false;
    // The "Y" to "U" never reaches the host (the programmer switches all the same).
    bool rateAnswerLost = false;

    // Command letters the programmer refuses: "E" as soon as the frame is
    // complete, and the command ends there (nothing else is answered or
    // stored).
    QByteArray refuseCommands;
};

// A chip the emulator answers for by its family code and its position in
// its group's list: the name it keeps and signature bytes 2 and 3. Nullopt
// for a position it has no row for (the serial EEPROMs, the Philips chips,
// which it answers by their frame alone).
struct EmulatedChip {
    const char* name;
    std::uint8_t signature2;
    std::uint8_t signature3;
};
std::optional<EmulatedChip> EmulatedChipAt(int family, int index);

// The programmer as a state machine: bytes in with the time they were sent,
// answers out at the time they are due. No threads, no timers, no widgets.
//
// Memories are kept per chip, keyed by (family code, chip index). Until a chip
// is written its memories read as a pattern: flash byte a is (a + a / 256) mod
// 256 (00 01 .. FF 01 02 .. FF 00 02 ..), EEPROM byte a is the complement of
// that; with `setErasedFill(true)` untouched memories read as FF instead.
//
// Sizes in frames: bytes, except "A" and "B" for the AVR families 10 to 15,
// which count 16-bit words (a word is two bytes in memory order).
class ProgrammerEmulator {
public:
    struct Config {
        std::array<std::uint8_t, 4> bytes;  // byte1 (lock) .. byte4, as the lock command sends them
    };

    // One command received, for tests.
    struct Command {
        char letter = 0;
        int family = 0;
        int chipIndex = 0;
        int size = 0;          // the frame's size field
        QByteArray frame;      // the five frame bytes
        double time = 0;       // arrival of the command letter
    };

    explicit ProgrammerEmulator(EmulatorKnobs knobs = {});

    EmulatorKnobs& knobs() { return knobs_; }
    const EmulatorKnobs& knobs() const { return knobs_; }

    // Bytes the host sent at `now`.
    void feed(const QByteArray& bytes, double now);
    // The answer bytes whose time has come by `now`, in order.
    QByteArray takeOutput(double now);
    // When the next answer byte is due; nullopt when nothing is pending.
    std::optional<double> nextOutputTime() const;
    // The host closed the line at `now`: every pending answer byte is lost,
    // and the line's timing starts afresh (nothing is queued behind what
    // was lost, in either direction).
    void lineClosed(double now);
    // Puts bytes on the line at `at` regardless of any command.
    void injectUnsolicited(const QByteArray& bytes, double at);

    // Everything received so far (capped at kMaxRecorded bytes).
    const QByteArray& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    const std::vector<Command>& commands() const { return commands_; }
    // Human-readable log of the commands ("A 13 8 4096"), one per command.
    QStringList log() const;

    // Memories (byte images in address order). Reading a chip that was never
    // touched returns `size` bytes of the initial fill.
    QByteArray flash(int family, int chipIndex, int size) const;
    QByteArray eeprom(int family, int chipIndex, int size) const;
    void setFlash(int family, int chipIndex, const QByteArray& image);
    void setEeprom(int family, int chipIndex, const QByteArray& image);
    void setErasedFill(bool erased) { erasedFill_ = erased; }

    Config config(int family, int chipIndex) const;
    void setConfig(int family, int chipIndex, Config config);

    // The signature text the programmer would send for this chip now (upper case).
    QByteArray signatureOf(int family, int chipIndex) const;

    // Philips chips: lock level (0..3, set to 3 by "D") and clock pair ("72"
    // for 12 clocks, "F2" after "F" programmed 6 clocks).
    int philipsLockLevel(int chipIndex) const;
    bool philipsSixClock(int chipIndex) const;

    bool idle() const { return phase_ == Phase::Idle; }

    // The rate the host's end of the line runs (its port's), and the
    // programmer's own: characters between two ends that differ arrive
    // garbled, as a UART reads them.
    void setHostBaud(int baud) { hostBaud_ = baud; }
    int baud() const { return baud_; }

    static constexpr double kByteTime = 10.0 / 57600.0;
    static constexpr qsizetype kMaxMemory = 2 * 65535;        // bytes per memory
    static constexpr qsizetype kMaxPendingOutput = 1 << 20;   // answer bytes waiting
    static constexpr qsizetype kMaxRecorded = 16 << 20;       // bytes in received()
    static constexpr std::size_t kMaxCommands = 100000;

    static bool isAvrFamily(int family) { return family >= 10 && family <= 15; }
    static bool isSerialFamily(int family) { return family >= 3 && family <= 7; }

private:
    enum class Phase {
        Idle,
        Frame,       // collecting the five frame bytes
        Read,        // "A"/"G": each "N" answers one unit
        WriteData,   // "B"/"H": data bytes
        LockData,    // "D" for AVR: configuration bytes
        Blocks,      // a block transfer: the next "K" or a command letter
        BlockRequest,// a block request's number and (write) data and CRC
        RateRequest, // "U": six hex digits of the rate
    };
    enum class Memory { Flash, Eeprom };
    using Key = std::pair<int, int>;

    // Pending answer bytes that share one timing rule: all due at `start`
    // (perByte 0), or the i-th (from 0) at start + (i + 1) × perByte.
    struct Run {
        double start = 0;
        double perByte = 0;
        qsizetype size = 0;
        double nextDue() const { return start + perByte; }
        double lastDue() const { return start + perByte * double(size); }
    };

    void processByte(unsigned char byte, double at);
    void startCommand(char letter, double at);
    void commandReady(double at);
    void readStep(double at);
    void writeByte(unsigned char byte, double at);
    void lockByte(unsigned char byte, double at);
    void blockRequest(double at);
    void rateRequest(double at);
    // What a character sent between the two ends becomes.
    unsigned char arriving(unsigned char byte) const;
    bool fast() const { return baud_ != 57600; }
    bool nextBlockDamaged();
    void answer(const QByteArray& text, double at);
    void schedule(const QByteArray& bytes, double at);
    void foldDueRuns(double now);
    QByteArray hex(const QByteArray& bytes) const;

    struct Store {
        QByteArray data;
        bool erased = false;   // addresses past `data` read as FF rather than the pattern
    };
    std::map<Key, Store>& stores(Memory which) { return which == Memory::Flash ? flash_ : eeprom_; }
    const std::map<Key, Store>& stores(Memory which) const { return which == Memory::Flash ? flash_ : eeprom_; }
    std::uint8_t byteAt(Memory which, const Key& key, qsizetype address) const;
    void store(Memory which, const Key& key, qsizetype address, std::uint8_t value);
    void erase(Memory which, const Key& key);
    QByteArray image(Memory which, const Key& key, qsizetype size) const;

    EmulatorKnobs knobs_;
    Phase phase_ = Phase::Idle;
    char letter_ = 0;
    QByteArray frame_;
    Key key_{0, 0};
    int size_ = 0;
    qsizetype units_ = 0;       // units of a read, bytes of a write, bytes of a lock
    qsizetype position_ = 0;    // next unit / byte
    Memory memory_ = Memory::Flash;
    bool serialWrite_ = false;
    std::array<std::uint8_t, 4> lockBytes_{};
    bool blockWrite_ = false;
    qsizetype blockTotal_ = 0;     // bytes of the memory a block transfer moves
    QByteArray request_;           // a block request so far, after its "K"
    int blocksSeen_ = 0;
    double drainingSince_ = -1;    // dropping what follows a damaged request
    int hostBaud_ = 57600;
    int baud_ = 57600;
    double probeUntil_ = -1;       // after a switch: the "T" that settles it is due by then

    double lastInput_ = -1e300;   // arrival time of the last byte
    double inputFree_ = -1e300;   // the line is free for the next input byte from here (throttled)
    double busyUntil_ = -1e300;   // the last scheduled answer time
    bool sawFirstByte_ = false;

    // Pending output: the bytes in order (from pendingFront_ on) and their
    // timing as runs. Answers that follow each other at the line rate, or
    // are due at the same moment, share a run; runs that are due already
    // are folded into one. So the queue costs about what it holds.
    QByteArray pending_;
    qsizetype pendingFront_ = 0;
    std::deque<Run> runs_;
    double lastOutputEnd_ = -1e300;

    double firstByteAt_ = 0;  // when the first byte came in
    qint64 bytesIn_ = 0;  // every byte that came in, for silentAfterBytes
    QByteArray received_;
    std::vector<Command> commands_;
    std::mt19937 splitRandom_;
    std::map<Key, Store> flash_;
    std::map<Key, Store> eeprom_;
    std::map<Key, Config> configs_;
    std::map<int, int> philipsLock_;
    std::map<int, bool> philipsSixClock_;
    bool erasedFill_ = false;
    std::mt19937 random_;
};
