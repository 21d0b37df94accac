/*
 * Emulates a chip programmer at the byte level, with knobs that make it slow, silent, noisy or
 * faulty. feed() gives each byte an arrival time and runs it through a state machine, whose phase_
 * decides whether the byte is a command letter, part of a frame, a step request or data. Commands
 * read and change per-chip memories and configuration, and reply through answer(), which passes
 * timed pieces to schedule(). The bytes wait in pending_ while runs_ holds their due times, until
 * takeOutput() hands over those whose time has come. Callers pass in the time, so no clock is read
 * here.
 */
#include "sim/programmer_emulator.h"

#include "link/block_protocol.h"

#include <algorithm>
#include <cmath>

namespace {

// How the configuration bytes follow the three signature bytes in the answer
// to "E"; the host decodes them in these orders.
enum class ConfigLayout {
    None,      // MCS51: three signature bytes only
    Pairs12,   // byte1, byte2 (ATTiny15, AT90S1200)
    Tiny13,    // byte1, byte3, byte2
    OrderB,    // byte1, byte2, byte3, byte4 (AT90S2313, ATTiny2313)
    OrderA,    // byte2, byte3, byte1, byte4 (the ATMega chips)
};

// The config array is held as byte1 to byte4 whatever the layout; signatureOf() puts the bytes
// into the order the chip's answer needs.
struct ChipRow {
    int family;
    int index;
    const char* name;
    std::uint8_t sig2;
    std::uint8_t sig3;
    ConfigLayout layout;
    std::array<std::uint8_t, 4> config;  // byte1 (lock) .. byte4 as delivered
};

// Also what config() returns for a chip that is not in the table.
constexpr std::array<std::uint8_t, 4> kNoConfig{0xFF, 0xFF, 0xFF, 0xFF};

// The chips the programmer knows, keyed by the family code and the chip's
// position in its group's list. Signature bytes 2 and 3 are those of the
// real parts; configuration bytes are factory defaults.
constexpr ChipRow kChips[] = {
    {0, 0, "AT89C1051", 0x11, 0xFF, ConfigLayout::None, kNoConfig},
    {0, 1, "AT89C2051", 0x21, 0xFF, ConfigLayout::None, kNoConfig},
    {0, 2, "AT89C4051", 0x41, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 3, "AT89C51", 0x51, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 4, "AT89C52", 0x52, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 5, "AT89C55", 0x55, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 6, "AT89LV51", 0x61, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 7, "AT89LV52", 0x62, 0xFF, ConfigLayout::None, kNoConfig},
    {1, 8, "AT89LV55", 0x65, 0xFF, ConfigLayout::None, kNoConfig},
    {2, 9, "AT89S51", 0x51, 0x06, ConfigLayout::None, kNoConfig},
    {2, 10, "AT89S52", 0x52, 0x06, ConfigLayout::None, kNoConfig},
    {9, 11, "AT89S53", 0x53, 0xFF, ConfigLayout::None, kNoConfig},
    {9, 12, "AT89S8252", 0x82, 0xFF, ConfigLayout::None, kNoConfig},

    {11, 0, "ATTiny13", 0x90, 0x07, ConfigLayout::Tiny13, {0xFF, 0x6A, 0xFF, 0xFF}},
    {12, 1, "ATTiny15", 0x90, 0x06, ConfigLayout::Pairs12, {0xFF, 0x5C, 0xFF, 0xFF}},
    {10, 2, "AT90S1200", 0x90, 0x01, ConfigLayout::Pairs12, {0xFF, 0xDF, 0xFF, 0xFF}},
    {10, 3, "AT90S2313", 0x91, 0x01, ConfigLayout::OrderB, {0xFF, 0xDF, 0xFF, 0xFF}},
    {15, 4, "ATTiny2313", 0x91, 0x0A, ConfigLayout::OrderB, {0xFF, 0x64, 0xDF, 0xFF}},
    {13, 5, "ATMega8515", 0x93, 0x06, ConfigLayout::OrderA, {0xFF, 0xE1, 0xD9, 0xFF}},
    {13, 6, "ATMega8535", 0x93, 0x08, ConfigLayout::OrderA, {0xFF, 0xE1, 0xD9, 0xFF}},
    {14, 7, "ATMega48", 0x92, 0x05, ConfigLayout::OrderA, {0xFF, 0x62, 0xDF, 0xFF}},
    {13, 8, "ATMega8", 0x93, 0x07, ConfigLayout::OrderA, {0xFF, 0xE1, 0xD9, 0xFF}},
    {14, 9, "ATMega88", 0x93, 0x0A, ConfigLayout::OrderA, {0xFF, 0x62, 0xDF, 0xF9}},
    {13, 10, "ATMega16", 0x94, 0x03, ConfigLayout::OrderA, {0xFF, 0xE1, 0x99, 0xFF}},
    {13, 11, "ATMega32", 0x95, 0x02, ConfigLayout::OrderA, {0xFF, 0xE1, 0x99, 0xFF}},
    {14, 12, "ATMega64", 0x96, 0x02, ConfigLayout::OrderA, {0xFF, 0xE1, 0x99, 0xFD}},
    {13, 13, "ATMega406", 0x95, 0x07, ConfigLayout::OrderA, {0xFF, 0xCD, 0xFE, 0xFF}},
    {14, 14, "ATMega162", 0x94, 0x04, ConfigLayout::OrderA, {0xFF, 0x62, 0xD9, 0xFF}},
    {14, 15, "ATMega165", 0x94, 0x05, ConfigLayout::OrderA, {0xFF, 0x62, 0x99, 0xFF}},
    {14, 16, "ATMega168", 0x94, 0x06, ConfigLayout::OrderA, {0xFF, 0x62, 0xDF, 0xF9}},
    {14, 17, "ATMega644", 0x96, 0x09, ConfigLayout::OrderA, {0xFF, 0x62, 0x99, 0xFF}},
};

constexpr int kPhilipsFamily = 8;
// Philips P89C5xX2 by chip index: the size byte of the signature.
constexpr std::uint8_t kPhilipsSizeByte[] = {0xFA, 0xFC, 0xFD, 0xF8};
constexpr std::uint8_t kPhilipsSecondByte = 0xC2;

// Both numbers must match, since the index alone is ambiguous: index 0 is AT89C1051 in family 0
// and ATTiny13 in family 11. Returns null for an unknown pair.
const ChipRow* findChip(int family, int index)
{
    for (const ChipRow& row : kChips)
        if (row.family == family && row.index == index)
            return &row;
    return nullptr;
}

// Configuration bytes that "D" carries after its frame, by AVR family.
int lockByteCount(int family)
{
    // commandReady() uses this as the number of data bytes to wait for, so it must not exceed the
    // four that lockBytes_ is loaded with.
    switch (family) {
    case 10:
    case 12:
        return 2;
    case 11:
    case 13:
        return 3;
    case 14:
    case 15:
        return 4;
    default:
        return 0;
    }
}

// Absorbs rounding in sums of byte times, so a byte asked for at exactly its due time is not held
// back.
constexpr double kTimeSlack = 1e-9;
// The quiet that ends the dropping after a damaged block request.
constexpr double kDrainQuiet = 0.02;

}  // namespace

// Philips chips are not in the table, so family 8 gives nullopt here although signatureOf()
// answers for it.
std::optional<EmulatedChip> EmulatedChipAt(int family, int index)
{
    if (const ChipRow* row = findChip(family, index))
        return EmulatedChip{row->name, row->sig2, row->sig3};
    return std::nullopt;
}

ProgrammerEmulator::ProgrammerEmulator(EmulatorKnobs knobs)
    : knobs_(std::move(knobs)), random_(knobs_.garbageSeed)
{
    // Reply splitting has a generator of its own, so the noise drawn from random_ does not shift
    // where answers are cut.
    splitRandom_.seed(knobs_.splitSeed);
}

// ---------------------------------------------------------------- input

void ProgrammerEmulator::feed(const QByteArray& bytes, double now)
{
    // Merges output nobody has fetched yet, so the list of runs stays short while the host keeps
    // sending.
    foldDueRuns(now);
    for (const char c : bytes) {
        double at = now;
        // A byte takes ten bit times on the line. At 57600 that is about 174 microseconds, so
        // three bytes sent together arrive about 174, 347 and 521 microseconds later. inputFree_
        // carries the queue over to the next call.
        if (knobs_.throttle) {
            at = std::max(now, inputFree_) + 10.0 / hostBaud_;
            inputFree_ = at;
        }
        if (received_.size() < kMaxRecorded)
            received_.append(c);
        // The byte that reaches the count already goes unanswered, so 0 and 1 both silence the
        // first byte. The knob stays set afterwards; commands are still carried out, but their
        // answers are withheld.
        if (knobs_.silentAfterBytes >= 0 && ++bytesIn_ >= knobs_.silentAfterBytes)
            knobs_.silent = true;
        if (!sawFirstByte_) {
            sawFirstByte_ = true;
            // Also the zero point for the socketEmptyFrom and socketEmptyUntil window of the "E"
            // command.
            firstByteAt_ = at;
            if (knobs_.garbageBytes > 0) {
                random_.seed(knobs_.garbageSeed);
                const qsizetype n = std::min<qsizetype>(knobs_.garbageBytes, kMaxPendingOutput);
                QByteArray noise(n, Qt::Uninitialized);
                for (char& b : noise)
                    b = static_cast<char>(random_() & 0xFF);
                // Goes past answer(), so silence, answer delay and splitting do not touch the
                // noise. Being queued before the byte is processed, it comes out ahead of the
                // reply to that byte.
                schedule(noise, at);
            }
        }
        processByte(static_cast<unsigned char>(c), at);
    }
}

// The checks run in a fixed order: dropping after damage, expiry of a rate trial, garbling by
// unequal rates, phase timeout, then the phase itself. A byte that ends a read or a block transfer
// is passed in again from Idle, so that it counts as a command.
void ProgrammerEmulator::processByte(unsigned char byte, double at)
{
    // After a damaged request, what the host had sent on is dropped until
    // the line has been quiet for a moment.
    if (drainingSince_ >= 0) {
        // Each dropped byte restarts the quiet period. Bytes 10 and 15 ms apart are all dropped;
        // one that follows after 25 ms is processed.
        if (at - drainingSince_ < kDrainQuiet) {
            drainingSince_ = at;
            return;
        }
        drainingSince_ = -1;
    }
    // After a switch of rate the first character settles it: a "T" at the
    // new rate; anything else, or nothing in time, and the programmer goes
    // back to 57600.
    if (probeUntil_ >= 0 && at > probeUntil_) {
        // Must happen before arriving(), which compares the programmer's rate with the host's.
        probeUntil_ = -1;
        baud_ = 57600;
    }
    byte = arriving(byte);
    if (probeUntil_ >= 0) {
        // The trial takes one byte and uses it up: even a valid command letter other than "T" is
        // not carried out.
        probeUntil_ = -1;
        if (byte == 'T')
            answer("OK", at);
        else
            baud_ = 57600;
        return;
    }
    // The pause is measured from the later of the last input and the end of the programmer's own
    // work, so a long erase does not count as the host's silence. Past the limit a half-received
    // frame is given up and this byte is read as a command.
    if (phase_ != Phase::Idle && knobs_.phaseTimeout > 0
        && at - std::max(lastInput_, busyUntil_) > knobs_.phaseTimeout)
        phase_ = Phase::Idle;
    lastInput_ = at;

    switch (phase_) {
    case Phase::Idle:
        switch (byte) {
        case 'T': {
            if (knobs_.okSilent)
                break;
            QByteArray text = knobs_.okReply;
            if (knobs_.okWithLineEnd)
                text += "\r\n";
            answer(text, at + knobs_.okDelay);
            break;
        }
        case 'Y':
            if (!knobs_.answerToY.isEmpty())
                answer(knobs_.answerToY, at);
            break;
        case 'A':
        case 'B':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
        case 'H':
            startCommand(static_cast<char>(byte), at);
            break;
        case 'a':
        case 'b':
        case 'g':
        case 'h':
            if (knobs_.blocks)
                startCommand(static_cast<char>(byte), at);
            break;
        case 'S':
            // The clock goes out as four hex digits: 1000 kHz gives "S03E8".
            if (knobs_.blocks)
                answer("S" + QByteArray::number(knobs_.serialClockKhz, 16).toUpper().rightJustified(4, '0'), at);
            break;
        case 'U':
            // Six hex digits follow the letter, so 500000 is asked for as "U07A120".
            request_.clear();
            phase_ = Phase::RateRequest;
            break;
        default:
            // Not a command: ignored, except at a rate above 57600, where it
            // is the host speaking at 57600 again.
            if (fast())
                baud_ = 57600;
            break;
        }
        break;
    case Phase::RateRequest:
        request_.append(char(byte));
        if (request_.size() == 6)
            rateRequest(at);
        break;
    case Phase::Blocks:
        if (byte == 'K') {
            // The "K" itself is not kept; request_ starts with the block number.
            request_.clear();
            phase_ = Phase::BlockRequest;
        } else if (QByteArrayView("TYABDEFGHabgh").contains(char(byte))) {
            // A command letter leaves the block transfer. "S" and "U" are not in the list, so here
            // they get "R----" like other unexpected bytes.
            phase_ = Phase::Idle;
            processByte(byte, at);
        } else {
            drainingSince_ = at;
            answer("R----", at);
        }
        break;
    case Phase::BlockRequest:
        request_.append(char(byte));
        // Called for each byte; it returns without effect until the request is complete.
        blockRequest(at);
        break;
    case Phase::Frame:
        frame_.append(static_cast<char>(byte));
        // The frame is family, chip index, size low, size high and a fifth byte that is stored in
        // the command record but not interpreted.
        if (frame_.size() == 5)
            commandReady(at);
        break;
    case Phase::Read:
        if (byte == 'N') {
            readStep(at);
        } else {
            // Anything but a step request ends the read and counts as a command.
            phase_ = Phase::Idle;
            processByte(byte, at);
        }
        break;
    case Phase::WriteData:
        writeByte(byte, at);
        break;
    case Phase::LockData:
        lockByte(byte, at);
        break;
    }
}

// Compares the two ends' rates and returns what the programmer makes of the byte. Neither 00 nor
// FF is a command letter, so a wrong rate cannot start a command.
unsigned char ProgrammerEmulator::arriving(unsigned char byte) const
{
    // A character at a slower rate reads as its long start bit (00); one
    // at a faster rate ends before the slower receiver's first sample (FF).
    if (hostBaud_ < baud_ || (fast() && knobs_.deafWhenFast))
        return 0x00;
    if (hostBaud_ > baud_)
        return 0xFF;
    return byte;
}

void ProgrammerEmulator::rateRequest(double at)
{
    // Set before the checks, so a refused request also leaves the programmer ready for commands.
    phase_ = Phase::Idle;
    bool ok = false;
    const int baud = request_.toInt(&ok, 16);
    if (!ok || !knobs_.lineRates || (baud != 57600 && baud != 500000 && baud != 1000000)) {
        answer("N", at);
        return;
    }
    // The switch still takes place, but the host hears nothing of it. The time for the lost byte
    // is counted so that the trial period starts as if it had been sent.
    if (knobs_.rateAnswerLost)
        busyUntil_ = std::max(busyUntil_, at + kByteTime);
    else
        answer("Y", at);
    // The "Y" leaves at the old rate; the programmer then listens at the new.
    baud_ = baud;
    // The host has one second from the end of the "Y" to prove the new rate. A request for 57600
    // needs no trial.
    if (fast())
        probeUntil_ = std::max(at, busyUntil_) + 1.0;
}

void ProgrammerEmulator::startCommand(char letter, double at)
{
    letter_ = letter;
    frame_.clear();
    phase_ = Phase::Frame;
    // The record is made at the letter and completed by commandReady(), so an unfinished command
    // still shows in log(). Beyond the limit commands run unrecorded.
    if (commands_.size() < kMaxCommands) {
        Command c;
        c.letter = letter;
        c.time = at;
        commands_.push_back(c);
    }
}

void ProgrammerEmulator::commandReady(double at)
{
    const auto b = [this](int i) { return static_cast<unsigned char>(frame_[i]); };
    const int family = b(0);
    key_ = {family, b(1)};
    // The low byte comes first: 00 08 is 2048. Whether this counts bytes or two-byte words depends
    // on the command and family.
    size_ = b(2) + 256 * b(3);
    position_ = 0;
    phase_ = Phase::Idle;
    // Fills in a record only if it is still open and has the same letter; otherwise a command past
    // the limit would overwrite the last one kept.
    if (!commands_.empty() && commands_.back().letter == letter_ && commands_.back().frame.isEmpty()) {
        Command& c = commands_.back();
        c.family = family;
        c.chipIndex = key_.second;
        c.size = size_;
        c.frame = frame_;
    }

    // The phase is already Idle, so a refused command takes no data: what follows is read as new
    // commands.
    if (knobs_.refuseCommands.contains(letter_)) {
        answer("E", at);
        return;
    }

    switch (letter_) {
    case 'a':
    case 'g':
    case 'b':
    case 'h':
        memory_ = letter_ == 'a' || letter_ == 'b' ? Memory::Flash : Memory::Eeprom;
        blockWrite_ = letter_ == 'b' || letter_ == 'h';
        // For AVR flash the size counts words, so 1024 means 2048 bytes here. EEPROM and the other
        // families count bytes.
        blockTotal_ = std::min<qsizetype>(memory_ == Memory::Flash && isAvrFamily(family) ? 2 * qsizetype(size_) : size_,
                                          kMaxMemory);
        phase_ = Phase::Blocks;
        // Block writes erase first on families that are not serial, and the "Y" then comes after
        // the erase time. Serial families get "Y" at once and keep their old contents until blocks
        // overwrite them.
        if (letter_ == 'b' && !isSerialFamily(family)) {
            if (knobs_.eraseFails) {
                phase_ = Phase::Idle;
                answer("N", at + knobs_.eraseTime);
                break;
            }
            erase(Memory::Flash, key_);
            answer("Y", at + knobs_.eraseTime);
        } else {
            answer("Y", at);
        }
        break;
    case 'A':
        memory_ = Memory::Flash;
        // For reads this counts steps, not bytes: readStep() delivers two bytes a step for AVR
        // flash. There is no answer to the frame itself; data starts with the first "N".
        units_ = size_;
        phase_ = Phase::Read;
        break;
    case 'G':
        memory_ = Memory::Eeprom;
        units_ = size_;
        phase_ = Phase::Read;
        break;
    case 'B':
        memory_ = Memory::Flash;
        // Unlike a read, a write counts bytes, because data arrives one byte at a time.
        units_ = std::min<qsizetype>(isAvrFamily(family) ? 2 * qsizetype(size_) : size_, kMaxMemory);
        serialWrite_ = isSerialFamily(family);
        // Serial families get neither an erase nor a "Y", and the data may follow the frame
        // directly.
        if (serialWrite_) {
            phase_ = units_ > 0 ? Phase::WriteData : Phase::Idle;
        } else if (knobs_.eraseSilent) {
            // The programmer is busy for the erase time but says nothing and does not enter the
            // data phase, and the memory stays as it was.
            busyUntil_ = std::max(busyUntil_, at + knobs_.eraseTime);
        } else if (knobs_.eraseFails) {
            answer("N", at + knobs_.eraseTime);
        } else {
            erase(Memory::Flash, key_);
            answer("Y", at + knobs_.eraseTime);
            // With a size of zero no data will come; entering the data phase would swallow the
            // next command letter.
            phase_ = units_ > 0 ? Phase::WriteData : Phase::Idle;
        }
        break;
    case 'H':
        memory_ = Memory::Eeprom;
        units_ = size_;
        // Cleared because an earlier "B" may have left it set, and writeByte() chooses its
        // acknowledgement by it.
        serialWrite_ = false;
        phase_ = units_ > 0 ? Phase::WriteData : Phase::Idle;
        break;
    case 'E': {
        if (knobs_.signatureSilent)
            break;
        QByteArray reply = knobs_.signatureReply;
        const double since = at - firstByteAt_;
        // Within this window, counted from the first byte received, the reply is the one for an
        // unknown chip, even if signatureReply is set. The end of the window is excluded.
        if (knobs_.socketEmptyFrom >= 0 && since >= knobs_.socketEmptyFrom && since < knobs_.socketEmptyUntil)
            reply = QByteArray(14, 'F');
        if (reply.isEmpty()) {
            reply = signatureOf(key_.first, key_.second);
            if (knobs_.lowerCaseHex)
                reply = reply.toLower();
        }
        const double t = at + knobs_.signatureDelay;
        // Cuts the answer after two characters, in the middle of the signature, to let a host meet
        // a long gap inside one reply.
        if (knobs_.splitSignature && reply.size() > 2) {
            answer(reply.left(2), t);
            answer(reply.mid(2), t + knobs_.splitGap);
        } else {
            answer(reply, t);
        }
        break;
    }
    case 'D':
        if (isAvrFamily(family)) {
            units_ = lockByteCount(family);
            // Starting from the current values keeps bytes the host does not send: family 11 sends
            // three, so byte4 stays as it was.
            lockBytes_ = config(key_.first, key_.second).bytes;
            phase_ = Phase::LockData;
        } else {
            // Chips outside the AVR families answer at once, without data. A Philips chip goes
            // straight to level 3; for the others nothing is stored.
            if (family == kPhilipsFamily)
                philipsLock_[key_.second] = 3;
            if (!knobs_.lockSilent)
                answer(knobs_.lockReplyNok ? "NOK" : "N", at);
        }
        break;
    case 'F':
        // Seen later in the signature, whose last byte becomes F2 instead of 72.
        if (family == kPhilipsFamily)
            philipsSixClock_[key_.second] = true;
        if (!knobs_.configSilent)
            answer("N", at + knobs_.configDelay);
        break;
    default:
        break;
    }
}

void ProgrammerEmulator::readStep(double at)
{
    const qsizetype unitBytes = (memory_ == Memory::Flash && isAvrFamily(key_.first)) ? 2 : 1;
    const qsizetype k = position_;
    // The position stops at the end, and further steps are answered with FF. For AVR flash, step 3
    // returns bytes 6 and 7 as four hex digits.
    if (position_ < units_)
        ++position_;
    QByteArray unit(unitBytes, char(0xFF));
    if (k < units_)
        for (qsizetype i = 0; i < unitBytes; ++i)
            unit[i] = static_cast<char>(byteAt(memory_, key_, k * unitBytes + i));
    answer(hex(unit), at);
}

void ProgrammerEmulator::writeByte(unsigned char byte, double at)
{
    const qsizetype i = position_++;
    // The failing byte is not stored, and the write ends here; the bytes before it stay written.
    if (knobs_.failAtByte >= 0 && i == knobs_.failAtByte) {
        answer("E", at);
        phase_ = Phase::Idle;
        return;
    }
    // A cell that does not take its byte: only a read afterwards tells.
    if (knobs_.weakAtByte >= 0 && i == knobs_.weakAtByte)
        byte = static_cast<unsigned char>(~byte);
    store(memory_, key_, i, byte);
    // Serial writes acknowledge the last byte too, the others do not: with three bytes a parallel
    // write sends "N" twice and a serial write three times.
    const bool last = position_ >= units_;
    if (serialWrite_)
        answer(knobs_.serialAckOkn ? "OKN" : "N", at);
    else if (!last)
        answer("N", at);
    if (last)
        phase_ = Phase::Idle;
}

void ProgrammerEmulator::lockByte(unsigned char byte, double at)
{
    // Bytes gather in a working copy and are saved once the last has arrived, so an interrupted
    // command changes nothing.
    lockBytes_[std::size_t(position_++)] = byte;
    if (position_ < units_)
        return;
    phase_ = Phase::Idle;
    setConfig(key_.first, key_.second, Config{lockBytes_});
    if (!knobs_.lockSilent)
        answer(knobs_.lockReplyNok ? "NOK" : "N", at);
}

bool ProgrammerEmulator::nextBlockDamaged()
{
    // Each call uses up one count, so it must be asked once per block. With damagedBlocks at 2 the
    // first two blocks fail and their repeats succeed; a negative value damages them all.
    const int k = blocksSeen_++;
    return knobs_.damagedBlocks < 0 || k < knobs_.damagedBlocks;
}

void ProgrammerEmulator::blockRequest(double at)
{
    if (request_.size() < 2)
        return;
    // The block number comes low byte first: 02 01 is block 258.
    const int n = std::uint8_t(request_[0]) | std::uint8_t(request_[1]) << 8;
    const qsizetype start = qsizetype(n) * blocks::kBytes;
    const int length = blocks::Length(blockTotal_, n);
    if (!blockWrite_) {
        QByteArray data(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            data[i] = static_cast<char>(byteAt(memory_, key_, start + i));
        // The checksum covers the block number and the data, and is taken before the bit is
        // flipped below, so the host finds a mismatch. An empty block is not damaged and uses up
        // no count.
        const std::uint16_t crc = blocks::Crc(data, blocks::Crc(request_.left(2)));
        if (length > 0 && nextBlockDamaged())
            data[length / 2] = static_cast<char>(data[length / 2] ^ 0x10);
        QByteArray reply = "#" + request_.left(2) + data;
        reply += static_cast<char>(crc & 0xFF);
        reply += static_cast<char>(crc >> 8);
        answer(reply, at);
        // Back to waiting for a "K", so the host can ask for the same block again or for another
        // in whatever order it likes.
        phase_ = Phase::Blocks;
        return;
    }
    // Two bytes of number, the data and two bytes of checksum must be in before a write block is
    // judged.
    if (request_.size() < 2 + length + 2)
        return;
    phase_ = Phase::Blocks;
    // The check builds the request a correct host would have sent for this data and compares it
    // whole. Its first character is skipped below, since request_ does not hold it.
    const QByteArray expected = blocks::WriteRequest(n, QByteArrayView(request_).sliced(2, length));
    const QByteArray number = QByteArray::number(n, 16).toUpper().rightJustified(4, '0');
    if (expected.mid(1) != request_ || nextBlockDamaged()) {
        // Whatever the host has already sent after this block is dropped, so its remains are not
        // taken for commands.
        drainingSince_ = at;
        answer("R" + number, at);
        return;
    }
    for (int i = 0; i < length; ++i) {
        const qsizetype address = start + i;
        // Bytes of this block below the failing address are already stored. The transfer ends, and
        // the answer names the address in six hex digits: 300 gives "E00012C".
        if (knobs_.failAtByte >= 0 && address == knobs_.failAtByte) {
            drainingSince_ = at;
            phase_ = Phase::Idle;
            answer("E" + QByteArray::number(qulonglong(address), 16).toUpper().rightJustified(6, '0'), at);
            return;
        }
        std::uint8_t value = std::uint8_t(request_[2 + i]);
        if (knobs_.weakAtByte >= 0 && address == knobs_.weakAtByte)
            value = static_cast<std::uint8_t>(~value);
        store(memory_, key_, address, value);
    }
    // Sent after the whole block is stored, with its number in four hex digits: block 10 is
    // confirmed by "N000A".
    answer("N" + number, at);
}

// ---------------------------------------------------------------- output

void ProgrammerEmulator::answer(const QByteArray& text, double at)
{
    const double t = at + knobs_.answerDelay;
    // Counted even for a silenced answer, so timeouts run the same whether or not the host hears
    // it.
    busyUntil_ = std::max(busyUntil_, t);
    if (knobs_.silent || text.isEmpty())
        return;
    if (!knobs_.splitReplies || text.size() < 2) {
        schedule(text, t);
        return;
    }
    // Even the first piece takes a gap: a programmer on a line cannot answer
    // in no time, and a host that reads at once must not find half an answer.
    double pieceTime = t + knobs_.pieceGap;
    qsizetype from = 0;
    for (qsizetype cut = 1; cut <= text.size(); ++cut) {
        // A random bit decides at each position whether to cut there. The end of the text is not
        // subject to it, so the last piece is sent in full.
        if (cut < text.size() && (splitRandom_() & 1) == 0)
            continue;
        schedule(text.mid(from, cut - from), pieceTime);
        from = cut;
        // Measured from the real end of the piece just queued, which on a throttled line can be
        // later than its planned time.
        pieceTime = std::max(pieceTime, lastOutputEnd_) + knobs_.pieceGap;
    }
    busyUntil_ = std::max(busyUntil_, pieceTime);
}

// Queues bytes behind whatever is already waiting. The sizes in runs_ must add up to the unread
// part of pending_, so both change together. Garbling by unequal rates is settled here, when the
// bytes are queued, and not when they are fetched.
void ProgrammerEmulator::schedule(const QByteArray& bytes, double at)
{
    // Bytes beyond the limit are discarded, so output nobody fetches cannot grow without bound.
    const qsizetype room = kMaxPendingOutput - (pending_.size() - pendingFront_);
    const qsizetype n = std::min(room, bytes.size());
    if (n <= 0)
        return;
    const double start = std::max(at, lastOutputEnd_);
    // With throttling, a two-byte "OK" at 57600 is due at about 174 and 347 microseconds after its
    // start. Without it the whole text is due at once.
    const double perByte = knobs_.throttle ? 10.0 / baud_ : 0.0;
    lastOutputEnd_ = start + perByte * double(n);
    // Between ends at two rates the host's UART reads garbage.
    if (hostBaud_ < baud_ || (fast() && knobs_.muteWhenFast))
        pending_.append(QByteArray(n, char(0xFF)));
    else if (hostBaud_ > baud_)
        pending_.append(QByteArray(n, char(0x00)));
    else
        pending_.append(bytes.constData(), n);
    // Bytes that follow on under the same rule join the last run.
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // A throttled run continues if the new bytes start as the last one ends; an unthrottled
        // one needs the same start time.
        const bool followsOn = perByte > 0 ? std::abs(last.lastDue() - start) <= kTimeSlack
                                           : last.start == start;
        if (last.perByte == perByte && followsOn) {
            last.size += n;
            return;
        }
    }
    runs_.push_back(Run{start, perByte, n});
}

void ProgrammerEmulator::foldDueRuns(double now)
{
    // Once every byte of two runs is due, their timing no longer matters.
    while (runs_.size() >= 2 && runs_[1].lastDue() <= now + kTimeSlack) {
        Run& first = runs_[0];
        // Two due runs of 3 and 5 bytes become one of 8 with no spacing. Its start is not later
        // than now, so takeOutput() releases it whole.
        first = Run{std::min(first.nextDue(), now), 0.0, first.size + runs_[1].size};
        runs_.erase(runs_.begin() + 1);
    }
}

void ProgrammerEmulator::injectUnsolicited(const QByteArray& bytes, double at)
{
    // Does not pass through answer(), so it is sent even by a silenced programmer, but it still
    // waits behind queued output.
    schedule(bytes, at);
}

QByteArray ProgrammerEmulator::takeOutput(double now)
{
    QByteArray out;
    while (!runs_.empty()) {
        Run& r = runs_.front();
        qsizetype due = r.size;
        if (r.perByte > 0) {
            // Counts whole bytes: half a millisecond into a run at 57600 is 2.88 byte times, so
            // two are due.
            const double n = std::floor((now - r.start) / r.perByte + kTimeSlack);
            due = n <= 0 ? 0 : std::min<qsizetype>(r.size, qsizetype(n));
        } else if (r.start > now + kTimeSlack) {
            due = 0;
        }
        if (due > 0) {
            out.append(pending_.constData() + pendingFront_, due);
            pendingFront_ += due;
            // Moving the start by the bytes taken leaves the due times of the rest unchanged.
            r.start += r.perByte * double(due);
            r.size -= due;
        }
        // Runs are in time order, so when one is not used up those behind it must wait too.
        if (r.size > 0)
            break;
        runs_.pop_front();
    }
    if (runs_.empty()) {
        pending_.clear();
        pendingFront_ = 0;
    } else if (pendingFront_ > pending_.size() / 2) {
        // Removing the read part only once it exceeds half the buffer avoids moving the rest at
        // every call.
        pending_.remove(0, pendingFront_);
        pendingFront_ = 0;
    }
    return out;
}

std::optional<double> ProgrammerEmulator::nextOutputTime() const
{
    if (runs_.empty())
        return std::nullopt;
    // Can lie in the past when output is already waiting.
    return runs_.front().nextDue();
}

// Drops unsent output and cancels time still reserved for it. phase_, the rate, the memories and
// the command record are left alone, so a frame cut off by closing is still open when the next
// host connects.
void ProgrammerEmulator::lineClosed(double now)
{
    pending_.clear();
    pendingFront_ = 0;
    runs_.clear();
    // Far in the past, so new output does not queue behind bytes that were dropped.
    lastOutputEnd_ = -1e300;
    inputFree_ = std::min(inputFree_, now);
    lastInput_ = std::min(lastInput_, now);
    busyUntil_ = std::min(busyUntil_, now);
}

QByteArray ProgrammerEmulator::hex(const QByteArray& bytes) const
{
    const QByteArray h = bytes.toHex();
    return knobs_.lowerCaseHex ? h : h.toUpper();
}

QStringList ProgrammerEmulator::log() const
{
    QStringList lines;
    for (const Command& c : commands_) {
        // An empty frame marks a command whose five bytes did not all arrive. A complete one reads
        // as letter, family, index and size, such as "E 13 8 0".
        if (c.frame.isEmpty())
            lines << QString(QChar(c.letter)) + " (incomplete frame)";
        else
            lines << QStringLiteral("%1 %2 %3 %4").arg(QChar(c.letter)).arg(c.family).arg(c.chipIndex).arg(c.size);
    }
    return lines;
}

// ---------------------------------------------------------------- memories

std::uint8_t ProgrammerEmulator::byteAt(Memory which, const Key& key, qsizetype address) const
{
    const auto& map = stores(which);
    const auto it = map.find(key);
    // Stored bytes come first. Beyond them a memory reads FF if it has been erased or erasedFill_
    // is set, and otherwise a made-up pattern.
    bool erased = erasedFill_;
    if (it != map.end()) {
        if (address < it->second.data.size())
            return static_cast<std::uint8_t>(it->second.data[address]);
        erased = erased || it->second.erased;
    }
    if (erased)
        return 0xFF;
    // Adding the page number makes pages differ, so a wrong page shows up. Address 300 gives 300 +
    // 1 = 301, kept as 2D in flash and inverted to D2 in EEPROM.
    const auto pattern = static_cast<std::uint8_t>((address + address / 256) & 0xFF);
    return which == Memory::Flash ? pattern : static_cast<std::uint8_t>(~pattern);
}

void ProgrammerEmulator::store(Memory which, const Key& key, qsizetype address, std::uint8_t value)
{
    // Addresses out of range are ignored without a report.
    if (address < 0 || address >= kMaxMemory)
        return;
    const qsizetype old = [&] {
        const auto it = stores(which).find(key);
        return it == stores(which).end() ? qsizetype(0) : it->second.data.size();
    }();
    // Growing the store first copies in what the new addresses read as until now. Without this, a
    // write to address 5 of an untouched memory would change what addresses 0 to 4 return.
    if (address >= old) {
        QByteArray grown;
        grown.reserve(address + 1 - old);
        for (qsizetype a = old; a <= address; ++a)
            grown.append(static_cast<char>(byteAt(which, key, a)));
        stores(which)[key].data.append(grown);
    }
    stores(which)[key].data[address] = static_cast<char>(value);
}

// Overwrites the bytes held and sets the flag that makes those beyond them read FF, so the chip's
// size need not be known.
void ProgrammerEmulator::erase(Memory which, const Key& key)
{
    Store& s = stores(which)[key];
    s.data.fill(char(0xFF));
    s.erased = true;
}

QByteArray ProgrammerEmulator::image(Memory which, const Key& key, qsizetype size) const
{
    // A negative size gives an empty image, and one that is too large is cut to the limit.
    size = std::clamp<qsizetype>(size, 0, kMaxMemory);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype a = 0; a < size; ++a)
        out[a] = static_cast<char>(byteAt(which, key, a));
    return out;
}

QByteArray ProgrammerEmulator::flash(int family, int chipIndex, int size) const
{
    return image(Memory::Flash, {family, chipIndex}, size);
}

QByteArray ProgrammerEmulator::eeprom(int family, int chipIndex, int size) const
{
    return image(Memory::Eeprom, {family, chipIndex}, size);
}

void ProgrammerEmulator::setFlash(int family, int chipIndex, const QByteArray& image)
{
    // Replaces the earlier contents. Marked as erased, so addresses after the image read FF and
    // not the pattern.
    flash_[{family, chipIndex}] = Store{image.left(kMaxMemory), true};
}

void ProgrammerEmulator::setEeprom(int family, int chipIndex, const QByteArray& image)
{
    eeprom_[{family, chipIndex}] = Store{image.left(kMaxMemory), true};
}

ProgrammerEmulator::Config ProgrammerEmulator::config(int family, int chipIndex) const
{
    // Values written by "D" or setConfig() take precedence over the defaults in the table.
    const auto it = configs_.find({family, chipIndex});
    if (it != configs_.end())
        return it->second;
    if (const ChipRow* row = findChip(family, chipIndex))
        return Config{row->config};
    return Config{kNoConfig};
}

void ProgrammerEmulator::setConfig(int family, int chipIndex, Config config)
{
    configs_[{family, chipIndex}] = config;
}

int ProgrammerEmulator::philipsLockLevel(int chipIndex) const
{
    const auto it = philipsLock_.find(chipIndex);
    return it == philipsLock_.end() ? 0 : it->second;
}

bool ProgrammerEmulator::philipsSixClock(int chipIndex) const
{
    const auto it = philipsSixClock_.find(chipIndex);
    return it != philipsSixClock_.end() && it->second;
}

QByteArray ProgrammerEmulator::signatureOf(int family, int chipIndex) const
{
    QByteArray bytes;
    const auto put = [&bytes](std::uint8_t b) { bytes.append(static_cast<char>(b)); };

    if (family == kPhilipsFamily && chipIndex >= 0 && chipIndex < 4) {
        put(0x15);
        put(kPhilipsSecondByte);
        // A Philips answer has five bytes: chip index 1 after a lock, with the six-clock bit
        // untouched, gives "15C2FC0372".
        put(kPhilipsSizeByte[chipIndex]);
        put(static_cast<std::uint8_t>(philipsLockLevel(chipIndex)));
        put(philipsSixClock(chipIndex) ? 0xF2 : 0x72);
        return bytes.toHex().toUpper();
    }
    const ChipRow* row = findChip(family, chipIndex);
    if (!row)
        return QByteArray(14, 'F');  // nothing the programmer recognises

    put(0x1E);
    put(row->sig2);
    put(row->sig3);
    // Uses the current values, so a change made by "D" shows in the next "E".
    const auto c = config(family, chipIndex).bytes;
    switch (row->layout) {
    case ConfigLayout::None:
        break;
    case ConfigLayout::Pairs12:
        put(c[0]);
        put(c[1]);
        break;
    case ConfigLayout::Tiny13:
        put(c[0]);
        put(c[2]);
        put(c[1]);
        break;
    case ConfigLayout::OrderB:
        for (std::uint8_t v : c)
            put(v);
        break;
    // With its defaults FF, E1, D9, FF an ATMega8 answers "1E9307E1D9FFFF": byte2, byte3, byte1,
    // byte4 after the signature.
    case ConfigLayout::OrderA:
        put(c[1]);
        put(c[2]);
        put(c[0]);
        put(c[3]);
        break;
    }
    return bytes.toHex().toUpper();
}
