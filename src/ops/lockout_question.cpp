/*
 * Compares the configuration bytes about to be sent with those in ChipConfig and puts the risky
 * differences into words. RiskyFusesText works out which bytes the family's plan sends, lets
 * RiskyFuseChanges judge them against the chip's layout and writes one line per finding;
 * ConfirmRiskyFuses turns that text into a question. Both read ctx.fuses, so the new bytes must be
 * in place before either is called.
 */
#include "ops/lockout_question.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "fuses/fuse_layouts.h"
#include "fuses/lockout_guard.h"
#include "ops/lock_bytes.h"

#include <QStringList>

namespace {

const char* DangerText(FuseDanger danger)
{
    switch (danger) {
    case FuseDanger::ResetDisabled: return texts::kRiskyResetDisabled;
    case FuseDanger::DebugWireEnabled: return texts::kRiskyDebugWire;
    case FuseDanger::SerialProgOff: return texts::kRiskySerialProgOff;
    case FuseDanger::ClockSourceChanged: return texts::kRiskyClockChanged;
    }
    // A value without a case above falls back to the clock text, so every path returns one.
    return texts::kRiskyClockChanged;
}

// The bytes the lock sends, in hex: "FF E1 D9".
QString HexBytes(const std::array<int, 4>& bytes, const std::array<bool, 4>& sent)
{
    QStringList shown;
    for (std::size_t k = 0; k < 4; ++k)
        if (sent[k])
            shown << QStringLiteral("%1").arg(bytes[k] & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return shown.join(QLatin1Char(' '));
}

} // namespace

QString RiskyFuseLine(const RiskyFuseChange& change)
{
    // Each arg() fills the lowest-numbered place marker still left, so the order of these calls
    // must match the numbering in the stored text.
    return VniToUnicode(texts::kRiskyFuseLine)
        .arg(change.caption)
        .arg(change.byteNumber)
        .arg(change.bit)
        .arg(change.oldValue)
        .arg(change.newValue)
        .arg(VniToUnicode(DangerText(change.danger)));
}

std::optional<QString> RiskyFusesText(OperationContext& ctx)
{
    std::array<bool, 4> sent{};
    for (const LockStep step : LockStepsFor(ctx.state.familyCode)) {
        // The subtraction maps Byte1 to 0 and Byte4 to 3, which relies on the order of the
        // enumerators. Pause stands before Byte1 and would wrap round to a huge index, so it has
        // to be skipped. Family 11 ends with true, true, true, false.
        if (step != LockStep::Pause)
            sent[std::size_t(step) - std::size_t(LockStep::Byte1)] = true;
    }
    const ChipConfig& before = ctx.chipConfig;
    const std::array<int, 4> after{ctx.fuses.byte1, ctx.fuses.byte2, ctx.fuses.byte3, ctx.fuses.byte4};
    const std::vector<RiskyFuseChange> risky =
        RiskyFuseChanges(FindFuseLayout(ctx.selection.chipListText()), before, after, sent);
    if (risky.empty())
        return std::nullopt;

    QStringList lines{VniToUnicode(texts::kRiskyFusesHead)};
    for (const RiskyFuseChange& change : risky)
        lines << RiskyFuseLine(change);
    // Both lines use the same `sent` mask, so the old and new bytes stand in the same positions
    // and can be compared one by one.
    lines << VniToUnicode(texts::kRiskyBytesBefore).arg(HexBytes({before.byte1, before.byte2, before.byte3, before.byte4}, sent))
          << VniToUnicode(texts::kRiskyBytesAfter).arg(HexBytes(after, sent));
    return lines.join(QLatin1Char('\n'));
}

bool ConfirmRiskyFuses(OperationContext& ctx)
{
    const std::optional<QString> risky = RiskyFusesText(ctx);
    if (!risky)
        return true;
    return ctx.questions.askConfirmation(VniToUnicode(texts::kRiskyFusesCaption),
                                         *risky + QLatin1Char('\n') + VniToUnicode(texts::kRiskyFusesTail));
}
