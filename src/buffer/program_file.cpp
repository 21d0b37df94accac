/*
 * Judges a program file before it becomes the image. CheckIntelHex walks the text line by line:
 * RecordBytes turns a line into numbers, IsRecord checks count and checksum, and the record type
 * then decides whether bytes are placed, the upper address moves or the program ends. Coverage
 * remembers the addresses used, which tells an overlap from a new byte. A refusal ends the walk at
 * once, while an overlap or text after the end record is only noted.
 */
#include "buffer/program_file.h"

#include "buffer/intel_hex.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr qint64 k64K = 0x10000;

bool IsBlank(char c)
{
    // 0x1A is the Ctrl-Z that DOS programs put at the end of a text; a line holding only that
    // counts as blank, not as a bad record.
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\x1A';
}

// The bytes of a record: ':' then pairs of hex digits; empty when the line
// is no such text.
bool RecordBytes(QByteArrayView line, std::vector<int>& bytes)
{
    bytes.clear();
    if (line.size() < 11 || line[0] != ':')
        return false;
    // The count says how long the line is; a longer line (a megabyte of
    // digits) is no record, and is not taken apart.
    const int countHi = HexDigitValue(line[1]);
    const int countLo = HexDigitValue(line[2]);
    // Eleven characters are the colon and five bytes (count, two of address, type, checksum); each
    // data byte adds two. :0100100041AE has count 1 and so 13 characters.
    if (countHi < 0 || countLo < 0 || line.size() != 11 + 2 * qsizetype(countHi * 16 + countLo))
        return false;
    // The length is odd by now, so the digits pair up and line[i + 1] stays inside the line.
    for (qsizetype i = 1; i < line.size(); i += 2) {
        const int hi = HexDigitValue(line[i]);
        const int lo = HexDigitValue(line[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(hi * 16 + lo);
    }
    return true;
}

// Count, address, type, data, checksum: the count matches the length and
// the bytes sum to 0 modulo 256.
bool IsRecord(const std::vector<int>& bytes)
{
    if (bytes.size() < 5 || bytes.size() != std::size_t(bytes[0]) + 5)
        return false;
    int sum = 0;
    for (const int b : bytes)
        sum += b;
    // For :0100100041AE the sum is 01 + 00 + 10 + 00 + 41 + AE = 100 hex, whose low byte is 0.
    return (sum & 0xFF) == 0;
}

// Which of the 64 K addresses a record has given a byte already.
class Coverage {
public:
    Coverage() : bits_(int(k64K)) {}
    // True when the address had a byte before.
    bool mark(qint64 address)
    {
        // The address must be below k64K; CheckIntelHex tests that before it marks.
        const bool had = bits_.testBit(qsizetype(address));
        bits_.setBit(qsizetype(address));
        return had;
    }
    // The addresses marked, below `length`.
    QBitArray first(qint64 length) const
    {
        QBitArray bits = bits_;
        bits.resize(qsizetype(length));
        return bits;
    }

private:
    QBitArray bits_;
};

} // namespace

ProgramFileCheck CheckIntelHex(QByteArrayView text, qint64 chipSize)
{
    ProgramFileCheck check;
    const qint64 limit = chipSize >= 0 ? std::min(chipSize, k64K) : k64K;
    // Changes check itself and returns a copy. Where one more field is to be set, the copy is
    // ignored and check is returned afterwards.
    const auto refuse = [&check](ProgramFileCheck::Problem problem, int line, QByteArrayView lineText) {
        check.problem = problem;
        check.line = line;
        check.lineText = lineText.first(std::min(lineText.size(), ProgramFileCheck::kMaxKeptText)).toByteArray();
        return check;
    };

    Coverage coverage;
    std::vector<int> bytes;
    qint64 upper = 0;
    bool ended = false;
    int lineNumber = 0;
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        QByteArrayView line = text.sliced(pos, end - pos);
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        ++lineNumber;

        while (!line.isEmpty() && IsBlank(line.back()))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // This line is not parsed, so even a damaged one is only a warning here.
        if (ended) {
            // Whatever follows the end record is no part of the program.
            check.firstLineAfterEnd = lineNumber;
            break;
        }
        if (!RecordBytes(line, bytes) || !IsRecord(bytes))
            return refuse(ProgramFileCheck::Problem::BadRecord, lineNumber, line);

        const int count = bytes[0];
        const qint64 address = bytes[1] * 256 + bytes[2];
        const int type = bytes[3];
        switch (type) {
        case 0:
            for (int i = 0; i < count; ++i) {
                // Nothing wraps at 64 KB: with upper 0 and address FFFF hex, a record's second
                // byte lands at 10000 hex and is refused.
                const qint64 at = upper + address + i;
                if (at >= k64K || at >= limit) {
                    // The 64 KB limit is named before the chip's: for a chip of 32 KB, 8000 hex is
                    // PastChip but 10000 hex is Beyond64K.
                    refuse(at >= k64K ? ProgramFileCheck::Problem::Beyond64K : ProgramFileCheck::Problem::PastChip,
                           lineNumber, line);
                    check.address = at;
                    return check;
                }
                if (coverage.mark(at)) {
                    if (check.firstOverlapLine == 0) {
                        check.firstOverlapLine = lineNumber;
                        check.overlapAddress = at;
                    }
                } else {
                    ++check.covered;
                }
                check.length = std::max(check.length, at + 1);
            }
            break;
        case 1:
            ended = true;
            check.usedText = pos;
            break;
        case 2:
        case 4:
            if (count != 2)
                return refuse(ProgramFileCheck::Problem::BadRecord, lineNumber, line);
            // Type 2 counts in units of 16 bytes, type 4 in units of 64 KB: the value 0100 hex
            // gives 1000 hex or 1000000 hex. It holds for the data records that follow, until the
            // next record of either type.
            upper = type == 2 ? qint64(bytes[4] * 256 + bytes[5]) * 16 : qint64(bytes[4] * 256 + bytes[5]) << 16;
            break;
        case 3:
        case 5:
            break;  // start addresses: nothing to program
        default:
            refuse(ProgramFileCheck::Problem::UnknownType, lineNumber, line);
            check.recordType = type;
            return check;
        }
    }
    if (!ended) {
        check.problem = ProgramFileCheck::Problem::NoEndRecord;
        return check;
    }
    if (check.covered == 0)
        check.problem = ProgramFileCheck::Problem::Empty;
    check.given = coverage.first(check.length);
    return check;
}

ProgramFileCheck CheckBinary(qint64 fileSize, qint64 chipSize)
{
    ProgramFileCheck check;
    check.length = std::max<qint64>(fileSize, 0);
    check.covered = check.length;
    if (check.length == 0) {
        check.problem = ProgramFileCheck::Problem::Empty;
    } else if (chipSize >= 0 && check.length > chipSize) {
        check.problem = ProgramFileCheck::Problem::PastChip;
        // The first address without a place in the chip: 40000 bytes for a chip of 32768 give
        // 32768.
        check.address = chipSize;
    }
    return check;
}
