#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "link/commands.h"
#include "ops/block_transfer.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

// Reads of the erase wait, 0.5 s apart, before the erase counts as failed:
// 20 s, longer than any chip of the catalogue takes to erase. Giving up
// while the programmer still erased left it waiting for the image, and the
// next bytes sent (the reconnecting probes) were written into the chip.
constexpr int kEraseReads = 40;

// Passes over pending window events during a whole image's bytes: the
// write lets events through once every image size / 8175 bytes, so the
// progress keeps moving and a click can stop it, without a pass per byte.
constexpr double kEventPassesPerImage = 8175.0;

// What the write and the verification and lock chained to it did.
QString WriteResult(const QString& name, qint64 bytes, const VerifyOutcome& verified, bool locked)
{
    if (!verified.compared)
        return SizedResult(texts::kResultWrite, name, bytes);
    if (verified.same)
        return SizedResult(locked ? texts::kResultWriteVerifiedLocked : texts::kResultWriteVerified, name, bytes);
    return VerifyWrongResult(texts::kResultWriteVerifyWrong, name, verified.differing);
}

// "B", the erase wait of the MCU groups and the bytes. True when every byte
// went out; false when the operation already ended (message shown, ReconnectLater).
bool TransferImage(OperationContext& ctx, bool avr, bool mcu)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    const QString name = ctx.selection.chipName();

    FlashSizeRestore restore(state);
    const qint64 imageBytes = WholeBytes(state.flashSize);
    // AVR: padded to whole word pairs, see AvrLineBytes.
    const qint64 lineBytes = avr ? AvrLineBytes(imageBytes) : imageBytes;
    const double progressMax = state.flashSize;

    const QByteArray image = ctx.buffer.trimmed();
    // Bytes past the chip's size exist only as the AVR padding to whole
    // word pairs, FF; the buffer itself is never changed by a write.
    const auto lineByte = [&](qint64 k) { return k < imageBytes ? ImageByte(image, k) : 0xFF; };

    if (avr)
        state.flashSize = double(lineBytes / 2);
    const bool inBlocks = link.blockTransfers();
    if (!SendCommand(link, inBlocks ? 'b' : 'B', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, double(imageBytes));
        ReconnectLater(ctx);
        return false;
    }
    link.setTransferOpen(true);

    // A byte the programmer did not write ends the write there.
    const auto refusedAt = [&](qint64 address) {
        ReportWriteRefused(ctx, name, address);
        return false;
    };

    if (inBlocks) {
        QByteArray lineImage(lineBytes, char(0xFF));
        for (qint64 k = 0; k < lineBytes; ++k)
            lineImage[k] = char(lineByte(k));
        if (mcu)
            ctx.progress.setStatus(VniToUnicode(texts::kErasingChipNamed) + name);
        std::optional<char> ready;
        {
            SilenceWatch eraseWait(link, false);
            ready = AwaitBlocksReady(link, kReadyEraseSeconds);
        }
        if (ready != 'Y') {
            if (ready)
                link.setTransferOpen(false);
            ctx.questions.showMessage(QString(), ChipMessage(name, texts::kEraseFailedWrite));
            ReportFailure(ctx, VniToUnicode(texts::kResultEraseFailed) + name);
            ReconnectLater(ctx);
            return false;
        }
        const BlockOutcome outcome = WriteBlocks(link, Link::Poll::Busy, lineImage, [&](qint64 done) {
            ctx.progress.showProgress(avr ? double(done) / 2 : double(done));
            ShowPercentStatus(ctx.progress, texts::kWritingChip, double(done), double(lineBytes));
            link.processEvents();
        });
        link.setTransferOpen(false);
        state.flashSize = restore.saved();
        if (!outcome.written)
            return refusedAt(outcome.address);
        return true;
    }

    if (mcu) {
        ctx.progress.setStatus(VniToUnicode(texts::kErasingChipNamed) + name);
        // The wait counts its own reads. Counting on from what the handshake
        // left would shorten it by every probe the handshake needed: after a
        // slow connection a chip still erasing was reported as failed, and the
        // programmer then took the next operation's bytes as data to write.
        state.retryCount = 0;
        bool erased = false;
        // The erase wait has its own limit; the silence question (or the
        // command line's time-out) would cut a slow erase short.
        SilenceWatch eraseWait(link, false);
        for (;;) {
            link.processEvents();
            link.readReplyBusy();
            if (state.replyText == "Y") {
                erased = true;
                break;
            }
            if (state.replyText == "N") {
                // The programmer ended the command itself.
                link.setTransferOpen(false);
                break;
            }
            if (state.replyText == "E") {
                link.setTransferOpen(false);
                throw CommandRefused();
            }
            link.halfSecondPause();
            state.retryCount += 1;
            if (state.retryCount == kEraseReads) {
                state.retryCount = 0;
                break;
            }
        }
        if (!erased) {
            ctx.questions.showMessage(QString(), ChipMessage(name, texts::kEraseFailedWrite));
            ReportFailure(ctx, VniToUnicode(texts::kResultEraseFailed) + name);
            ReconnectLater(ctx);
            return false;
        }
    }

    const qint64 last = avr ? lineBytes - 3 : lineBytes - 2;
    const double bytesPerPass = progressMax > 0 ? kEventPassesPerImage / progressMax : 0;
    int sinceEvents = 0;
    for (qint64 i = 0; i <= last; ++i) {
        ShowPercentStatus(ctx.progress, texts::kWritingChip, double(i), double(lineBytes));
        state.replyText.clear();
        link.sendByte(lineByte(i));
        link.awaitReply(Link::Poll::Busy, IsByteAnswer);
        if (state.replyText == "E")
            return refusedAt(i);
        ctx.progress.showProgress(double(i));
        if (++sinceEvents > bytesPerPass) {
            sinceEvents = 0;
            link.processEvents();
        }
    }

    link.processEvents();
    state.flashSize = restore.saved();
    if (!avr) {
        if (lineBytes >= 1)
            link.sendByte(lineByte(lineBytes - 1));
    } else if (lineBytes >= 2) {
        link.sendByte(lineByte(lineBytes - 2));
        state.replyText.clear();
        link.awaitReply(Link::Poll::WithEvents, IsByteAnswer);
        if (state.replyText == "E")
            return refusedAt(lineBytes - 2);
        link.sendByte(lineByte(lineBytes - 1));
    }
    ShowPercentStatus(ctx.progress, texts::kWritingChip, double(lineBytes), double(lineBytes));
    const bool lastRefused = lineBytes >= 1 && LastByteRefused(link, kLastAnswerSeconds);
    // The programmer has had every byte its frame announced.
    link.setTransferOpen(false);
    if (lastRefused)
        return refusedAt(lineBytes - 1);
    return true;
}

} // namespace

// button_write: the image in DataBuffer into the chip's main memory, then the
// automatic verification and lock the check boxes ask for.
void WriteChip(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;

    ctx.progress.setProgressMax(state.flashSize);
    ctx.progress.showProgressBar();
    if (ctx.buffer.isEmpty()) {
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kBufferEmpty));
        ReportFailure(ctx);
        ReconnectLater(ctx);
        return;
    }
    const QString group = ctx.selection.selectedGroup();
    const bool avr = IsAvrGroup(group);
    const bool mcu = IsMcuGroup(group);
    const qint64 imageBytes = WholeBytes(state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, imageBytes)), double(imageBytes)))
        return;
    if (RefuseImageLargerThan(ctx, imageBytes, ctx.selection.chipName()))
        return;

    ctx.reconnect.cancel();
    state.replyText.clear();
    ctx.progress.resetProgress();
    ctx.progress.setStatus(VniToUnicode(texts::kWritingChip));
    SettleLine(link);
    link.setDtr(true);

    if (!TransferImage(ctx, avr, mcu))
        return;

    ctx.progress.setStatus(VniToUnicode(texts::kWriteDone));
    ctx.progress.resetProgress();
    const QString name = ctx.selection.chipName();
    ReportDone(ctx, SizedResult(texts::kResultWrite, name, imageBytes), imageBytes);

    if (ctx.selection.verifyTicked()) {
        ctx.reconnect.now();
        const VerifyOutcome verified = VerifyImage(ctx);
        // A verification that could not read the chip has ended the
        // operation itself.
        if (!verified.compared)
            return;
        bool locked = false;
        // Nothing is locked, and no configuration window opens, over a chip
        // that does not hold the image.
        if (ctx.selection.lockTicked() && verified.same) {
            if (avr) {
                link.halfSecondPause();
                state.replyText.clear();
                IdentifySignature(ctx);
            }
            link.halfSecondPause();
            ctx.reconnect.now();
            link.halfSecondPause();
            LockChip(ctx);
            // AVR chips are locked only with the bits the user confirmed.
            locked = !avr || ctx.fuses.accepted;
        }
        ReportDone(ctx, WriteResult(name, imageBytes, verified, locked), imageBytes);
    }
    ReconnectNow(ctx);
}
