/*
 * Writes the start of the data buffer to the chip's EEPROM, either in blocks or one answered byte
 * at a time, as the link's blockTransfers() decides. Checks that can refuse the job come before
 * the command is sent. From then on the link is marked as inside a transfer, and both ways of
 * writing meet again at the success report. A refused byte or block ends the operation with its
 * address.
 */
#include "base/data_buffer.h"
#include "link/commands.h"
#include "ops/block_transfer.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <limits>

// button_Write_EEprom: the first eepromSize bytes of DataBuffer into the AVR
// chip's data EEPROM.
void WriteEeprom(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    const int size = state.eepromSize;

    ctx.progress.setProgressMax(size);
    ctx.selection.setSizeChipCaption(QString::number(size));
    if (ctx.buffer.isEmpty()) {
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kBufferEmptyEeprom));
        ReportFailure(ctx);
        ReconnectLater(ctx);
        return;
    }
    if (RefuseUnsendable(ctx, size, size))
        return;
    if (RefuseImageLargerThan(ctx, size, QStringLiteral("EEPROM ") + ctx.selection.chipName()))
        return;

    ctx.reconnect.cancel();
    state.replyText.clear();
    ctx.progress.resetProgress();
    ctx.progress.setStatus(VniToUnicode(texts::kWritingEeprom));

    SettleLine(link);
    const bool inBlocks = link.blockTransfers();
    if (!SendCommand(link, inBlocks ? 'h' : 'H', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, size);
        ReconnectLater(ctx);
        return;
    }
    // The handshake looks at this mark: while it is set, no probe goes out until the open transfer
    // is settled, as the programmer would write the probe into the chip.
    link.setTransferOpen(true);

    const QByteArray image = ctx.buffer.trimmed();
    const QString name = ctx.selection.chipName();
    if (inBlocks) {
        QByteArray bytes(size, char(0xFF));
        for (int i = 0; i < size; ++i)
            bytes[i] = char(ImageByte(image, i));
        // The wait has no time limit of its own, and an answer other than 'Y' abandons the write
        // before a block is sent.
        if (AwaitBlocksReady(link, std::numeric_limits<double>::infinity()) != 'Y')
            throw CommandRefused();
        const BlockOutcome outcome = WriteBlocks(link, Link::Poll::WithEvents, bytes, [&](qint64 done) {
            ctx.progress.showProgress(double(done));
            ShowPercentStatus(ctx.progress, texts::kWritingEeprom, double(done), size);
        });
        link.setTransferOpen(false);
        if (!outcome.written) {
            ReportWriteRefused(ctx, name, outcome.address);
            return;
        }
    } else {
        link.halfSecondPause();
        // The loop stops one byte short because the last byte's answer is awaited differently. For
        // size 512 it sends addresses 0 to 510, and 511 follows below; for size 1 it does not run.
        for (int i = 0; i <= size - 2; ++i) {
            ShowPercentStatus(ctx.progress, texts::kWritingEeprom, i, size);
            state.replyText.clear();
            link.sendByte(ImageByte(image, i));
            link.awaitReply(Link::Poll::WithEvents, IsByteAnswer);
            if (state.replyText == "E") {
                ReportWriteRefused(ctx, name, i);
                return;
            }
            ctx.progress.showProgress(i);
        }
        if (size >= 1)
            link.sendByte(ImageByte(image, size - 1));
        // The last answer is given only kLastAnswerSeconds, and the transfer counts as over
        // whichever way it turns out.
        const bool lastRefused = size >= 1 && LastByteRefused(link, kLastAnswerSeconds);
        link.setTransferOpen(false);
        if (lastRefused) {
            ReportWriteRefused(ctx, name, size - 1);
            return;
        }
        ShowPercentStatus(ctx.progress, texts::kWritingEeprom, size, size);
    }

    ctx.progress.setStatus(VniToUnicode(texts::kWriteDone));
    ReportDone(ctx, SizedResult(texts::kResultEepromWrite, name, size), size);
    ReconnectNow(ctx);
}
