/*
 * Converts configuration bytes between comma-separated hex text and a four-entry array, and
 * compares two such arrays bit by bit. The functions keep no state between calls. What ties them
 * together is `count`, the number of leading bytes in use, which FuseByteCount derives from a
 * family's lock steps.
 */
#include "ops/config_bytes.h"

#include "fuses/fuse_layouts.h"
#include "ops/lock_bytes.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString Hex(int byte)
{
    return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Whether bit j of byte k (0-based) has a name of the layout.
bool Named(const FuseLayout& layout, int k, int j)
{
    return FuseBitEnabled(layout.bytes[size_t(k)], j);
}

} // namespace

ConfigBytes BytesOf(const ChipConfig& config)
{
    return {config.byte1, config.byte2, config.byte3, config.byte4};
}

int FuseByteCount(int familyCode)
{
    int count = 0;
    // Each step other than a Pause stands for one byte, so byte, pause, byte counts as 2.
    for (const LockStep step : LockStepsFor(familyCode))
        if (step != LockStep::Pause)
            ++count;
    return count;
}

std::optional<ConfigBytes> ParseFuseBytes(const QString& text, int count, const ConfigBytes& unsent)
{
    static const QRegularExpression byte(QStringLiteral("^(0[xX])?([0-9A-Fa-f]{1,2})$"));
    const QStringList parts = text.split(QLatin1Char(','));
    if (count < 1 || parts.size() != count)
        return std::nullopt;
    // Starting from `unsent` keeps the bytes past `count`: "0xff, e1" with count 2 gives FF, E1,
    // unsent[2], unsent[3].
    ConfigBytes bytes = unsent;
    for (int k = 0; k < count; ++k) {
        // The split keeps empty parts, so "FF,,D9" passes the test for three parts and is turned
        // down here.
        const QRegularExpressionMatch m = byte.match(parts[k].trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        bytes[size_t(k)] = m.captured(2).toInt(nullptr, 16);
    }
    return bytes;
}

QString FuseBytesText(const ConfigBytes& bytes, int count)
{
    QStringList parts;
    for (int k = 0; k < count && k < 4; ++k)
        parts << Hex(bytes[size_t(k)]);
    return parts.join(QLatin1Char(','));
}

QString FuseBytesPattern(int count)
{
    QStringList parts;
    for (int k = 1; k <= count; ++k)
        parts << QStringLiteral("B%1").arg(k);
    return parts.join(QLatin1Char(','));
}

bool SameNamedBits(const QString& chipName, const ConfigBytes& a, const ConfigBytes& b, int count)
{
    const FuseLayout* layout = FindFuseLayout(chipName);
    for (int k = 0; k < count && k < 4; ++k) {
        for (int j = 0; j < 8; ++j) {
            // With no layout every bit is compared. With one, F0 and FF still agree if bits 0 to 3
            // have no name.
            const bool named = layout ? Named(*layout, k, j) : true;
            if (named && ((a[size_t(k)] >> j) & 1) != ((b[size_t(k)] >> j) & 1))
                return false;
        }
    }
    return true;
}

std::vector<RiskyFuseChange> RiskyChanges(const QString& chipName, const ConfigBytes& before,
                                          const ConfigBytes& after, int count)
{
    // A count of 3 marks bytes 1 to 3 as sent and byte 4 as not.
    const std::array<bool, 4> sent{count >= 1, count >= 2, count >= 3, count >= 4};
    const ChipConfig old{before[0], before[1], before[2], before[3]};
    return RiskyFuseChanges(FindFuseLayout(chipName), old, after, sent);
}
