// Lock: the click handler of button_lock, also the write's automatic lock.

#include "chips/catalogue.h"
#include "fuses/fuse_layouts.h"
#include "ops/lock_bytes.h"
#include "ops/lockout_question.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/signature_lock_frame.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

// "N": done. "NOK": done, but the programmer read the lock back and the chip
// does not hold it.
bool LockDone(const QByteArray& reply)
{
    return reply == "N" || reply == "NOK";
}

// "D", its frame and, for AVR chips, the configuration bytes of the family.
bool SendLock(OperationContext& ctx, bool avr)
{
    // The answer to the handshake's last "T" may still wait in the receive
    // buffer; it is no answer to the lock.
    DiscardReceived(ctx.link);
    if (!SendSignatureLockCommand(ctx, 'D'))
        return false;
    if (!avr)
        return true;
    ctx.link.setTransferOpen(true);
    for (const LockStep step : LockStepsFor(ctx.state.familyCode)) {
        if (step == LockStep::Pause)
            ctx.link.halfSecondPause();
        else
            ctx.link.sendByte(LockStepValue(step, ctx.fuses));
    }
    ctx.link.setTransferOpen(false);
    return true;
}

// Until the programmer says it is done. No limit of its own: the silence
// watchdog of the operation lets the user stop a programmer that stays silent
// or says nothing but other text. False when it said the chip does not hold
// the lock.
bool WaitForLock(OperationContext& ctx)
{
    const QString status = VniToUnicode(texts::kLocking);
    ctx.progress.setStatus(status);
    bool held = true;
    ctx.link.awaitReply(Link::Poll::Busy, [&](const QByteArray& reply) {
        if (LockDone(reply)) {
            held = reply == "N";
            return true;
        }
        if (reply == "E")
            throw CommandRefused();
        if (!reply.isEmpty())
            ctx.progress.setStatus(status);
        return false;
    });
    return held;
}

// The lock, with the configuration bytes of an AVR chip asked for in the
// configuration window, or given beforehand (`preset`).
void Lock(OperationContext& ctx, const std::optional<ConfigBytes>& preset, bool force)
{
    Link& link = ctx.link;
    const bool avr = IsAvrGroup(ctx.selection.selectedGroup());

    ctx.reconnect.cancel();
    ctx.fuses.accepted = false;

    if (const std::optional<QString> refusal = SignatureLockRefusal(ctx)) {
        // Nothing is sent and the window is usable again at once.
        ctx.questions.showMessage(QString(), *refusal);
        NoteFailure(ctx, *refusal);
        return;
    }
    link.setDtr(true);

    if (avr && preset) {
        ctx.fuses = {(*preset)[0], (*preset)[1], (*preset)[2], (*preset)[3], true};
        // Chosen beforehand: bytes that can lock the user out go only when
        // that was chosen too; no question per chip.
        if (const std::optional<QString> risky = RiskyFusesText(ctx); risky && !force) {
            ctx.fuses.accepted = false;
            const QString text = VniToUnicode(texts::kRiskyBytesNotSent) + QLatin1Char('\n') + *risky;
            ctx.questions.showMessage(QString(), text);
            NoteFailure(ctx, VniToUnicode(texts::kRiskyBytesNotSent));
            ctx.result.lockoutRefused = true;
            return;
        }
    } else if (avr) {
        ctx.questions.editConfiguration(ctx.selection.chipListText(), ctx.chipConfig, ctx.fuses);
        // Bytes that can lock the user out are sent only when they said yes
        // to them; no is a cancel.
        if (ctx.fuses.accepted && !ConfirmRiskyFuses(ctx))
            ctx.fuses.accepted = false;
        if (!ctx.fuses.accepted) {
            // Cancelled: nothing sent; the next handshake lowers DTR.
            return;
        }
    }

    if (!SendLock(ctx, avr)) {
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kNoChipSelected));
        NoteFailure(ctx, VniToUnicode(texts::kNoChipSelected));
        return;
    }
    if (!WaitForLock(ctx)) {
        // A failure, never "locked": in a production run the chip fails.
        const QString text = VniToUnicode(texts::kLockNotHeld).arg(ctx.selection.chipName());
        ctx.questions.showMessage(QString(), text);
        ReportFailure(ctx, text);
        ReconnectLater(ctx);
        return;
    }

    // An AVR's lock writes all its configuration bytes; with every lock bit
    // left unprogrammed the chip is not locked, and the message and the
    // result say what was done instead.
    const QString name = ctx.selection.chipName();
    const bool lockBits = !avr || LockBitsProgrammed(ctx.selection.chipListText(), ctx.fuses.byte1);
    ctx.questions.showMessage(storedText(texts::kLockCaption),
                              lockBits ? VniToUnicode(texts::kLockedHead) + name + VniToUnicode(texts::kLockedTail)
                                       : VniToUnicode(texts::kConfigBytesWritten).arg(name));
    const QString locked = VniToUnicode(lockBits ? texts::kResultLock : texts::kResultConfig) + name;
    ReportDone(ctx, locked);
    ReconnectLater(ctx);

    if (avr) {
        // Timer1's tick falls in this pause: its handshake reconnects first.
        link.halfSecondPause();
        ctx.state.replyText.clear();
        IdentifySignature(ctx);
        // The lock is the outcome; the identification only showed its bits.
        ReportDone(ctx, locked);
    }
}

} // namespace

void LockChip(OperationContext& ctx)
{
    Lock(ctx, std::nullopt, false);
}

void LockChipWithBytes(OperationContext& ctx, const ConfigBytes& bytes, bool force)
{
    Lock(ctx, bytes, force);
}
