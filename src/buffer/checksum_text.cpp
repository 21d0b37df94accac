/*
 * Formats image checksums and the covered offset range as upper-case hex in a converted text
 * pattern.
 */
#include "buffer/checksum_text.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

QString Hex(quint64 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString ChecksumText(const ImageChecksums& sums)
{
    // Without this exit, length 0 would make the last offset -1, shown as a run of F digits.
    if (sums.length <= 0)
        return VniToUnicode(texts::kChecksumsNoBytes);
    return VniToUnicode(texts::kChecksums).arg(Hex(sums.crc32, 8), Hex(sums.sum16, 4), Hex(0, 4), Hex(sums.length - 1, 4));
}
