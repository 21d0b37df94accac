/*
 * Builds the requests and checks the answers of a transfer in numbered blocks, working on bytes
 * alone without touching the link. Block data travels in binary with its number and a checksum
 * over both, so data that arrives under another number is noticed. Write and clock answers are a
 * letter followed by hexadecimal digits.
 */
#include "link/block_protocol.h"

#include <QRegularExpression>

namespace blocks {

char BlockLetter(char letter)
{
    switch (letter) {
    case 'A': return 'a';
    case 'G': return 'g';
    case 'B': return 'b';
    case 'H': return 'h';
    default: return 0;
    }
}

int ProtocolOf(const QString& identity)
{
    // The field has to fill its place between semicolons: "x; protocol 2; y" gives 2, but
    // "protocol 2b" doesn't match and counts as 1. Four digits at most keep the number within an
    // int.
    static const QRegularExpression version(QStringLiteral("(?:^|;)\\s*protocol\\s+(\\d{1,4})\\s*(?:;|$)"));
    const QRegularExpressionMatch m = version.match(identity);
    return m.hasMatch() ? m.captured(1).toInt() : 1;
}

bool SpeaksBlocks(const QString& identity)
{
    return ProtocolOf(identity) >= 2;
}

// Works from the low bit up, with 0x8408 as the bit-reversed form of the polynomial 0x1021.
// Passing an earlier result as `crc` continues it, so separate pieces give the same value as their
// concatenation.
std::uint16_t Crc(QByteArrayView bytes, std::uint16_t crc)
{
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
    }
    return crc;
}

int Count(qint64 total)
{
    // Rounds up, so one byte more than a full block makes 2 blocks.
    return total <= 0 ? 0 : int((total + kBytes - 1) / kBytes);
}

int Length(qint64 total, int n)
{
    // Widened before multiplying, so that a large block number can't overflow an int.
    const qint64 start = qint64(n) * kBytes;
    if (n < 0 || start >= total)
        return 0;
    return int(std::min<qint64>(kBytes, total - start));
}

namespace {

QByteArray Number(int n)
{
    // Low byte first: 258 becomes 02 01. Only 16 bits are kept, so 65536 would look like block 0.
    QByteArray bytes(2, '\0');
    bytes[0] = char(n & 0xFF);
    bytes[1] = char((n >> 8) & 0xFF);
    return bytes;
}

void AppendCrc(QByteArray& into, std::uint16_t crc)
{
    into += char(crc & 0xFF);
    into += char(crc >> 8);
}

int HexValue(QByteArrayView digits)
{
    int value = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return -1;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QByteArray ReadRequest(int n)
{
    return QByteArray(1, 'K') + Number(n);
}

QByteArray WriteRequest(int n, QByteArrayView data)
{
    QByteArray request = QByteArray(1, 'K') + Number(n);
    request += data;
    // The checksum covers the number and the data but not the leading 'K'; ReadAnswerIntact
    // likewise leaves out the '#'.
    AppendCrc(request, Crc(data, Crc(Number(n))));
    return request;
}

bool ReadAnswerIntact(QByteArrayView answer, int n, int length)
{
    // The size is checked first because the fixed offsets below rely on it: the number at 1 and 2,
    // the data from 3, the checksum right after the data.
    if (answer.size() != length + kReadOverhead || answer[0] != '#')
        return false;
    const QByteArray number = Number(n);
    if (answer.sliced(1, 2) != QByteArrayView(number))
        return false;
    const std::uint16_t crc = Crc(answer.sliced(1, length + 2));
    return std::uint8_t(answer[length + 3]) == (crc & 0xFF) && std::uint8_t(answer[length + 4]) == (crc >> 8);
}

int WriteAnswerLength(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    // The first character alone settles the length: 'E' carries six digits, other letters four.
    return text[0] == 'E' ? 7 : 5;
}

WriteReply ParseWriteAnswer(QByteArrayView answer)
{
    WriteReply reply;
    if (answer.size() != WriteAnswerLength(answer))
        return reply;
    const QByteArrayView digits = answer.sliced(1);
    // Tested before the digits are parsed, since dashes are not hexadecimal and would end as an
    // unrecognised answer. The reply's number keeps its default.
    if (answer[0] == 'R' && digits == QByteArrayView("----")) {
        reply.kind = WriteAnswer::Again;
        return reply;
    }
    const int value = HexValue(digits);
    if (value < 0)
        return reply;
    switch (answer[0]) {
    case 'N':
        reply.kind = WriteAnswer::Written;
        reply.number = value;
        break;
    case 'R':
        reply.kind = WriteAnswer::Again;
        reply.number = value;
        break;
    case 'E':
        reply.kind = WriteAnswer::Refused;
        reply.address = value;
        break;
    default:
        break;
    }
    return reply;
}

std::optional<int> ParseClockAnswer(QByteArrayView answer)
{
    if (answer.size() != kClockAnswerLength || answer[0] != 'S')
        return std::nullopt;
    // The digits are hexadecimal: 1F40 means 8000 kHz.
    const int khz = HexValue(answer.sliced(1));
    if (khz < 0)
        return std::nullopt;
    return khz;
}

} // namespace blocks
