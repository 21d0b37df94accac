#include "buffer/intel_hex_write.h"

#include "base/data_buffer.h"

namespace {

enum RecordType { kData = 0x00, kEnd = 0x01, kExtendedLinear = 0x04 };

// ':' count address type data checksum, then CR LF. The checksum makes the
// sum of every byte of the record 0 modulo 256.
void AppendRecord(QByteArray& out, RecordType type, quint16 address, QByteArrayView data)
{
    int sum = 0;
    const auto put = [&out, &sum](int byte) {
        AppendHexByte(out, byte & 0xFF);
        sum += byte & 0xFF;
    };
    out += ':';
    put(int(data.size()));
    put(address >> 8);
    put(address);
    put(type);
    for (const char c : data)
        put(static_cast<unsigned char>(c));
    put(-sum);
    out += "\r\n";
}

} // namespace

QByteArray IntelHexText(QByteArrayView image)
{
    QByteArray out;
    // 11 characters of frame and CR LF per record, two per byte.
    out.reserve((image.size() / kHexRecordBytes + 2) * (13 + 2 * kHexRecordBytes));
    qint64 upper = 0;
    for (qint64 at = 0; at < image.size(); at += kHexRecordBytes) {
        if ((at >> 16) != upper) {
            upper = at >> 16;
            const char high[2] = {char((upper >> 8) & 0xFF), char(upper & 0xFF)};
            AppendRecord(out, kExtendedLinear, 0, QByteArrayView(high, 2));
        }
        const qsizetype count = qMin<qint64>(kHexRecordBytes, image.size() - at);
        AppendRecord(out, kData, quint16(at & 0xFFFF), image.sliced(at, count));
    }
    AppendRecord(out, kEnd, 0, {});
    return out;
}
