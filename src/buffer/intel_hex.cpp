#include "buffer/intel_hex.h"

#include <algorithm>
#include <array>

namespace {

// Digit values by character code, -1 for a character that is no hex digit.
constexpr auto kDigitValues = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = -1;
    for (int d = 0; d < 10; ++d)
        table['0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        table['A' + d] = static_cast<signed char>(10 + d);
        table['a' + d] = static_cast<signed char>(10 + d);
    }
    return table;
}();

inline int Digit(char c)
{
    return kDigitValues[static_cast<unsigned char>(c)];
}

} // namespace

int HexDigitValue(char c)
{
    return Digit(c);
}

namespace {

// The lines are read through plain pointers: every character of a file is
// looked at a few times, so each look must cost next to nothing.
struct LineView {
    const char* data;
    qsizetype size;
};

// The two-character field at 1-based position `pos` of the line (a shorter
// text near the end of the line), read by the HexPairToByte rule with digits
// of either case: the first and the last character each give four bits, a
// character that is no digit gives none.
int Field(LineView line, qsizetype pos)
{
    const qsizetype i = pos - 1;
    if (i >= line.size)
        return 0;
    const int a = Digit(line.data[i]);
    const int b = Digit(line.data[i + 1 < line.size ? i + 1 : i]);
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

LineView TrimTrailingBlanks(LineView line)
{
    while (line.size > 0 && IsBlankChar(line.data[line.size - 1]))
        --line.size;
    return line;
}

// ':' then an even number of hex digits: count, address, type, the data the
// count says, checksum; the bytes sum to 0 modulo 256.
bool IsWellFormedRecord(LineView line)
{
    if (line.size < 11 || line.data[0] != ':' || (line.size - 1) % 2 != 0)
        return false;
    const int count = Digit(line.data[1]) * 16 + Digit(line.data[2]);
    if (count < 0 || line.size != 11 + 2 * qsizetype(count))
        return false;
    unsigned sum = 0;
    for (const char* p = line.data + 1; p < line.data + line.size; p += 2) {
        const int hi = Digit(p[0]);
        const int lo = Digit(p[1]);
        if ((hi | lo) < 0)
            return false;
        sum += unsigned(hi * 16 + lo);
    }
    return (sum & 0xFF) == 0;
}

} // namespace

HexImage ReadIntelHex(QByteArrayView text, qsizetype maxSize, const std::function<void(int)>& onLines)
{
    HexImage result;
    const qsizetype limit = maxSize >= 0 ? std::min(maxSize, HexImage::kMaxImage) : HexImage::kMaxImage;
    // Grows with the highest offset written, so a small file costs little
    // however large the image may become.
    QByteArray image;
    qsizetype highest = -1;   // highest offset written, below 64 KB
    qsizetype dirtyEnd = 0;   // the image is 0 from here on (nothing but 0 was written there)
    qint64 upper = 0;         // base from the last extended address record

    const char* pos = text.data();
    const char* const stop = pos + text.size();
    // A UTF-8 byte order mark some editors put first would shift every
    // field of the first line.
    if (text.startsWith("\xEF\xBB\xBF"))
        pos += 3;
    while (pos < stop) {
        const char* end = pos;
        while (end < stop && *end != '\r' && *end != '\n')
            ++end;
        const LineView line{pos, end - pos};
        pos = end;
        if (pos < stop) {
            if (*pos == '\r' && pos + 1 < stop && pos[1] == '\n')
                pos += 2;
            else
                pos += 1;
        }
        ++result.lines;
        if (onLines && result.lines % kLinesPerProgress == 0)
            onLines(result.lines);

        const LineView checked = TrimTrailingBlanks(line);
        if (checked.size == 0)
            continue;
        if (!IsWellFormedRecord(checked)) {
            if (result.badLines++ == 0) {
                result.firstBadLine = result.lines;
                result.firstBadText = QByteArray(line.data, std::min(line.size, HexImage::kMaxKeptText));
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
        const int present = int(std::clamp<qsizetype>((line.size - 8) / 2, 0, count));
        const qsizetype reach = qsizetype(std::clamp<qint64>(first + present, 0, limit));
        if (reach > image.size()) {
            if (reach > image.capacity())
                image.reserve(std::max(reach, 2 * image.capacity()));
            image.resize(reach, '\0');
        }
        char* const out = image.data();
        for (int i = 1; i <= present; ++i) {
            const qint64 offset = first + i - 1;
            if (offset >= HexImage::kMaxImage) {
                ++result.droppedBytes;
                continue;
            }
            highest = std::max<qsizetype>(highest, offset);
            if (offset < limit) {
                const char value = char(Field(line, 2 * qsizetype(i) + 8));
                out[offset] = value;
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
                const qint64 clearTo = std::min<qint64>(keptTo, dirtyEnd);
                if (clearTo > from)
                    std::fill(out + from, out + clearTo, char(0));
            }
        }
    }
    if (onLines && result.lines % kLinesPerProgress != 0)
        onLines(result.lines);

    result.fullLength = highest + 1;
    // Offsets no record covered (and missing data past the last byte placed) are 0.
    image.resize(std::min(result.fullLength, limit), '\0');
    result.bytes = std::move(image);
    return result;
}
