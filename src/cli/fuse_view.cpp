/*
 * Turns lock and fuse bytes, and risky changes to them, into lines for the terminal. FuseViewLines
 * finds the chip's layout once and lets it choose and name the bits; RiskLine gets its facts
 * ready-made and adds the reason from DangerText. Both use Say, so the language must be set first.
 */
#include "cli/fuse_view.h"

#include "cli/cli_texts.h"
#include "fuses/fuse_layouts.h"

namespace {

// Two capital digits: 10 gives 0A. The mask keeps the low byte, so -1 gives FF.
QString Hex(int byte)
{
    return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

const CliText& DangerText(FuseDanger danger)
{
    switch (danger) {
    case FuseDanger::ResetDisabled: return cli_texts::kResetDisabled;
    case FuseDanger::DebugWireEnabled: return cli_texts::kDebugWireOn;
    case FuseDanger::SerialProgOff: return cli_texts::kSerialProgOff;
    // Leaves the switch, so that a value without a case also returns a valid reference.
    case FuseDanger::ClockSourceChanged: break;
    }
    return cli_texts::kClockChanged;
}

// Whether bit j of byte k (0-based) has a name of the layout.
bool Named(const FuseLayout& layout, int k, int j)
{
    return FuseBitEnabled(layout.bytes[size_t(k)], j);
}

} // namespace

QStringList FuseViewLines(const QString& chipName, const ConfigBytes& bytes, int count)
{
    QStringList lines{chipName + QStringLiteral(": ") + FuseBytesText(bytes, count)};
    const FuseLayout* layout = FindFuseLayout(chipName);
    const QString programmed = Say(cli_texts::kProgrammed);
    for (int k = 0; k < count && k < 4; ++k) {
        const int value = bytes[size_t(k)] & 0xFF;
        lines << QStringLiteral("Byte %1  %2  %3").arg(k + 1).arg(Hex(value)).arg(value, 8, 2, QLatin1Char('0'));
        // Without a layout the bytes are still shown, only not their bits.
        if (!layout)
            continue;
        for (int j = 0; j < 8; ++j) {
            if (!Named(*layout, k, j))
                continue;
            const int bit = (value >> j) & 1;
            QString line = QStringLiteral("  bit %1  %2 %3")
                               .arg(j)
                               .arg(QString::fromLatin1(layout->bytes[size_t(k)].captions[size_t(j)]), -10)
                               .arg(bit);
            // A cleared bit is the programmed one: in D9 (11011001) bits 1, 2 and 5.
            if (bit == 0)
                line += QStringLiteral("  ") + programmed;
            lines << line;
        }
    }
    return lines;
}

QString RiskLine(const RiskyFuseChange& change)
{
    return QStringLiteral("  %1 (byte %2 bit %3): %4 -> %5, %6")
        .arg(change.caption)
        .arg(change.byteNumber)
        .arg(change.bit)
        .arg(change.oldValue)
        .arg(change.newValue)
        .arg(Say(DangerText(change.danger)));
}
