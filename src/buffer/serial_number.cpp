/*
 * Reads a serial number's place and values from text, checks them against a chip and writes the
 * number into a copy of an image. ParseSerialNumberText does the digit work for ParseSerialPlace
 * and ParseSerialValue. StampSerialNumber does not check place or value itself, so SerialProblem
 * has to be asked first. Addresses count bytes, while the image's text spends two hex digits on
 * each.
 */
#include "buffer/serial_number.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QStringList>
#include <algorithm>

std::optional<quint64> ParseSerialNumberText(const QString& text, quint64 max)
{
    QString digits = text;
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    // The largest 64-bit number has 20 decimal digits. Leading zeros count towards the length too.
    if (digits.isEmpty() || digits.size() > 20)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        // A character outside ASCII becomes NUL, which matches no digit range below and is
        // refused.
        const char ch = c.unicode() < 128 ? char(c.unicode()) : '\0';
        int d = -1;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        // Tested before multiplying, so value never overflows. With max 99, "99" passes because 9
        // is not above (99 - 9) / 10 = 9, while "100" fails at its last digit because 10 is above
        // 99 / 10 = 9. The first test keeps max - d from going below zero.
        if (quint64(d) > max || value > (max - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    return value;
}

namespace {

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

} // namespace

SerialPlaceParse ParseSerialPlace(const QString& text)
{
    SerialPlaceParse result;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) {
        result.error = Say(texts::kSerialPlaceBad).arg(text);
        return result;
    }
    const std::optional<quint64> address = ParseSerialNumberText(parts[0], quint64(kSerialMaxAddress));
    if (!address) {
        result.error = Say(texts::kSerialAddressBad).arg(parts[0]).arg(kSerialMaxAddress, 0, 16);
        return result;
    }
    const std::optional<quint64> length = ParseSerialNumberText(parts[1], 99);
    // The number reader takes hex as well, so a length such as 0x4 has to be turned away here.
    if (!length || *length < 1 || *length > quint64(kSerialMaxLength) || parts[1].startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        result.error = Say(texts::kSerialLengthBad).arg(parts[1]);
        return result;
    }
    SerialPlace place;
    place.address = qint64(*address);
    place.length = int(*length);
    if (parts.size() == 3) {
        // Compared with case, so "LE" is an error; without a third part the order stays at
        // SerialPlace's default.
        if (parts[2] == QLatin1String("le"))
            place.order = SerialByteOrder::Little;
        else if (parts[2] == QLatin1String("be"))
            place.order = SerialByteOrder::Big;
        else {
            result.error = Say(texts::kSerialOrderBad).arg(parts[2]);
            return result;
        }
    }
    result.place = place;
    return result;
}

std::optional<quint64> ParseSerialValue(const QString& text, quint64 min)
{
    const std::optional<quint64> value = ParseSerialNumberText(text, kSerialMaxValue);
    if (!value || *value < min)
        return std::nullopt;
    return value;
}

quint64 SerialLimit(int length)
{
    const int bytes = std::clamp(length, 1, kSerialMaxLength);
    // One byte gives 255, four give FFFFFFFF hex. The clamp keeps the shift between 8 and 32, well
    // inside 64 bits.
    return (quint64(1) << (8 * bytes)) - 1;
}

QString SerialProblem(const SerialPlace& place, quint64 value, qint64 chipSize, const QString& chipName)
{
    // The length comes first because SerialLimit clamps a bad one and would answer for another
    // length.
    if (place.length < 1 || place.length > kSerialMaxLength)
        return Say(texts::kSerialLengthBad).arg(place.length);
    if (value > SerialLimit(place.length))
        return Say(texts::kSerialTooLarge).arg(value).arg(place.length);
    // A number may end exactly at the chip's end: with 32768 bytes, four bytes fit at 7FFC hex but
    // not at 7FFD.
    if (place.address < 0 || place.address + place.length > chipSize)
        return Say(texts::kSerialPastChip)
            .arg(QString::number(place.address, 16).toUpper().rightJustified(4, QLatin1Char('0')))
            .arg(place.length)
            .arg(chipSize)
            .arg(chipName);
    return QString();
}

DataBuffer StampSerialNumber(const DataBuffer& image, const SerialPlace& place, quint64 value)
{
    const QByteArray text = image.trimmed();
    const qint64 held = (text.size() + 1) / 2;  // a lone last digit is a byte
    const qint64 end = std::max(held, place.address + place.length);
    DataBuffer stamped;
    stamped.text.reserve(end * 2);
    for (qint64 k = 0; k < end; ++k) {
        int byte = k < held ? ImageByte(text, k) : 0xFF;
        const qint64 offset = k - place.address;
        if (offset >= 0 && offset < place.length) {
            // Byte `shift` of the number: the lowest first in little endian.
            const int shift = place.order == SerialByteOrder::Little ? int(offset) : place.length - 1 - int(offset);
            byte = int((value >> (8 * shift)) & 0xFF);
        }
        AppendHexByte(stamped.text, byte);
    }
    return stamped;
}

std::optional<qint64> SerialPlaceInUse(const DataBuffer& image, const SerialPlace& place)
{
    const QByteArray text = image.trimmed();
    const qint64 held = (text.size() + 1) / 2;
    // Stops at the image's end, since a place beyond it overwrites nothing.
    for (qint64 k = place.address; k < place.address + place.length && k < held; ++k)
        if (image.origin.gives(k) && ImageByte(text, k) != 0xFF)
            return k;
    return std::nullopt;
}
