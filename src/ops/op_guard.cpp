/*
 * Turns away operations that cannot go ahead, drains the line around a write, and converts memory
 * sizes into whole bytes and frame units. Both refusals end the operation themselves, so a caller
 * that gets true only has to return. The two line readers poll on the link's own clock and leave
 * replyText empty.
 */
#include "ops/op_guard.h"

#include "link/command_frame.h"
#include "ops/operation_runner.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <algorithm>
#include <cmath>

// Does not end the operation: a caller other than RefuseUnsendable still has to call
// ReconnectLater.
void ShowUnsendable(OperationContext& ctx, double bytes)
{
    QString text;
    if (ctx.selection.selectedChipIndex() < 0) {
        text = VniToUnicode(texts::kNoChipSelected);
    } else {
        text = VniToUnicode(texts::kChipTooLarge)
                   .arg(ctx.selection.chipName(), QString::number(bytes, 'f', 0));
    }
    ctx.questions.showMessage(QString(), text);
    ReportFailure(ctx);
}

bool RefuseUnsendable(OperationContext& ctx, double frameSize, double bytes)
{
    if (ctx.selection.selectedChipIndex() >= 0 && FrameCanCarry(frameSize))
        return false;
    ShowUnsendable(ctx, bytes);
    ReconnectLater(ctx);
    return true;
}

qint64 BufferBytes(const DataBuffer& buffer)
{
    // Two hex digits make a byte, and adding 1 rounds up: 5 digits give 3 bytes.
    return (buffer.trimmed().size() + 1) / 2;
}

bool RefuseImageLargerThan(OperationContext& ctx, qint64 bytes, const QString& memory)
{
    const qint64 held = BufferBytes(ctx.buffer);
    if (held <= bytes)
        return false;
    ctx.questions.showMessage(QString(), VniToUnicode(texts::kImageLargerThanChip).arg(held).arg(bytes).arg(memory));
    ReportFailure(ctx);
    ReconnectLater(ctx);
    return true;
}

void SettleLine(Link& link)
{
    // Bounded by itself: no "stop waiting?" question while settling.
    SilenceWatch noWatch(link, false);
    Clock& clock = link.clock();
    const double start = clock.now();
    double lastHeard = start;
    const double quiet = link.blockTransfers() ? kBlockSettleQuietSeconds : kSettleQuietSeconds;
    for (;;) {
        link.wait(0.02);
        link.readReply();
        const double now = clock.now();
        if (!link.state().replyText.isEmpty())
            lastHeard = now;
        // The limit counts from the start, so a line that never goes quiet cannot hold the loop.
        if (now - lastHeard >= quiet || now - start >= kSettleLimitSeconds)
            break;
    }
    link.state().replyText.clear();
}

bool LastByteRefused(Link& link, double seconds)
{
    // Bounded by itself: no "stop waiting?" question here.
    SilenceWatch noWatch(link, false);
    Clock& clock = link.clock();
    const double until = clock.now() + seconds;
    bool refused = false;
    for (;;) {
        link.state().replyText.clear();
        link.readReply();
        if (link.state().replyText.contains('E'))
            refused = true;
        // Tested after the read, so even a zero `seconds` reads once; an "E" ends the wait early.
        if (refused || clock.now() >= until)
            break;
        link.wait(std::min(0.02, until - clock.now()));
    }
    link.state().replyText.clear();
    return refused;
}

qint64 WholeBytes(double size)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(size > 0))
        return 0;
    // Capped before llround, whose result is unspecified when out of range.
    if (size > 1e15)
        return qint64(1e15);
    return qint64(std::llround(size));
}

qint64 AvrLineBytes(qint64 imageBytes)
{
    // Integer division drops the remainder: 5 gives 8 / 4 * 4 = 8, while 8 stays 8.
    return (imageBytes + 3) / 4 * 4;
}

qint64 FlashFrameUnits(bool avr, qint64 bytes)
{
    // For 6 bytes, AVR pads to 8 and gives 4 words; other chips give 6.
    return avr ? AvrLineBytes(bytes) / 2 : bytes;
}
