#include "buffer/intel_hex.h"

#include <algorithm>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace {

// The two-character field at 1-based position `pos` of the line (a shorter
// text near the end of the line), read by the HexPairToByte rule with digits
// of either case: the first and the last character each give four bits, a
// character that is no digit gives none.
int Field(QByteArrayView line, qsizetype pos)
{
    const qsizetype i = pos - 1;
    if (i >= line.size())
        return 0;
    const qsizetype len = std::min<qsizetype>(2, line.size() - i);
    const int a = HexDigitValue(line[i]);
    const int b = HexDigitValue(line[i + len - 1]);
    if (a >= 0 && b >= 0)
        return a * 16 + b;
    if (a >= 0)
        return a * 16;
    if (b >= 0)
        return b * 16;
    return 0;
}

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\x1A';
}

QByteArrayView TrimTrailingBlanks(QByteArrayView line)
{
    qsizetype e = line.size();
    while (e > 0 && IsBlankChar(line[e - 1]))
        --e;
    return line.first(e);
}

// ':' then an even number of hex digits: count, address, type, the data the
// count says, checksum; the bytes sum to 0 modulo 256.
bool IsWellFormedRecord(QByteArrayView line)
{
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0)
        return false;
    unsigned sum = 0;
    for (qsizetype i = 1; i < line.size(); i += 2) {
        const int hi = HexDigitValue(line[i]);
        const int lo = HexDigitValue(line[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        sum += unsigned(hi * 16 + lo);
    }
    const int count = HexDigitValue(line[1]) * 16 + HexDigitValue(line[2]);
    if (line.size() != 11 + 2 * qsizetype(count))
        return false;
    return (sum & 0xFF) == 0;
}

} // namespace

HexImage ReadIntelHex(QByteArrayView text, qsizetype maxSize, const std::function<void(int)>& onLines)
{
    HexImage result;
    const qsizetype limit = maxSize >= 0 ? std::min(maxSize, HexImage::kMaxImage) : HexImage::kMaxImage;
    QByteArray image(limit, '\0');
    qsizetype highest = -1;   // highest offset written, below 64 KB
    qsizetype dirtyEnd = 0;   // the image is 0 from here on (nothing but 0 was written there)
    qint64 upper = 0;         // base from the last extended address record

    const qsizetype size = text.size();
    qsizetype pos = 0;
    // A UTF-8 byte order mark some editors put first would shift every
    // field of the first line.
    if (text.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArrayView line = text.sliced(pos, end - pos);
        pos = end;
        if (pos < size) {
            if (text[pos] == '\r' && pos + 1 < size && text[pos + 1] == '\n')
                pos += 2;
            else
                pos += 1;
        }
        ++result.lines;
        if (onLines && result.lines % kLinesPerProgress == 0)
            onLines(result.lines);

        const QByteArrayView checked = TrimTrailingBlanks(line);
        if (checked.isEmpty())
            continue;
        if (!IsWellFormedRecord(checked)) {
            if (result.badLines++ == 0) {
                result.firstBadLine = result.lines;
                result.firstBadText = line.first(std::min(line.size(), HexImage::kMaxKeptText)).toByteArray();
            }
        }

        const int count = Field(line, 2);
        const int address = Field(line, 4) * 256 + Field(line, 6);
        const int type = Field(line, 8);
        if (type == 2 || type == 4) {
            const qint64 value = Field(line, 10) * 256 + Field(line, 12);
            upper = type == 2 ? value * 16 : value << 16;
            continue;
        }
        if (type != 0)
            continue;
        ++result.dataRecords;
        // Data byte i is the field at 2i + 8; those the line still holds
        // are read one by one, the rest (past the end of the line) read 0.
        const qint64 first = upper + address;  // offset of data byte 1
        const int present = int(std::clamp<qsizetype>((line.size() - 8) / 2, 0, count));
        for (int i = 1; i <= present; ++i) {
            const qint64 offset = first + i - 1;
            if (offset >= HexImage::kMaxImage) {
                ++result.droppedBytes;
                continue;
            }
            highest = std::max<qsizetype>(highest, offset);
            if (offset < limit) {
                const char value = char(Field(line, 2 * qsizetype(i) + 8));
                image[offset] = value;
                if (value != 0)
                    dirtyEnd = std::max<qsizetype>(dirtyEnd, offset + 1);
            }
        }
        if (present < count) {
            // The missing bytes as one range: no work per byte, however many
            // the count claims. Only what earlier records wrote needs clearing.
            const qint64 from = first + present;
            const qint64 to = first + count;
            const qint64 keptTo = std::min<qint64>(to, HexImage::kMaxImage);
            result.droppedBytes += to - std::max<qint64>(from, keptTo);
            if (keptTo > from) {
                highest = std::max<qsizetype>(highest, keptTo - 1);
                const qint64 clearTo = std::min<qint64>({keptTo, dirtyEnd, limit});
                if (clearTo > from)
                    std::fill(image.data() + from, image.data() + clearTo, char(0));
            }
        }
    }
    if (onLines && result.lines % kLinesPerProgress != 0)
        onLines(result.lines);

    result.fullLength = highest + 1;
    image.truncate(std::min(result.fullLength, limit));
    result.bytes = std::move(image);
    return result;
}
