#include "base/data_buffer.h"
#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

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
    if (!SendCommand(link, 'H', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, size);
        ReconnectLater(ctx);
        return;
    }
    link.setTransferOpen(true);
    link.halfSecondPause();

    const QByteArray image = ctx.buffer.trimmed();
    const QString name = ctx.selection.chipName();
    for (int i = 0; i <= size - 2; ++i) {
        ShowPercentStatus(ctx.progress, texts::kWritingEeprom, i, size);
        state.replyText.clear();
        link.sendByte(ImageByte(image, i));
        link.awaitReply(Link::Poll::WithEvents, IsByteAnswer);
        if (state.replyText == "E") {
            ctx.questions.showMessage(QString(), ChipAddressMessage(name, texts::kCannotWriteAt, i));
            ReportFailure(ctx, WriteFailedResult(i, name));
            ReconnectLater(ctx);
            return;
        }
        ctx.progress.showProgress(i);
    }
    if (size >= 1)
        link.sendByte(ImageByte(image, size - 1));
    const bool lastRefused = size >= 1 && LastByteRefused(link, kLastAnswerSeconds);
    link.setTransferOpen(false);
    if (size >= 1) {
        if (lastRefused) {
            ctx.questions.showMessage(QString(), ChipAddressMessage(name, texts::kCannotWriteAt, size - 1));
            ReportFailure(ctx, WriteFailedResult(size - 1, name));
            ReconnectLater(ctx);
            return;
        }
    }
    ShowPercentStatus(ctx.progress, texts::kWritingEeprom, size, size);

    ctx.progress.setStatus(VniToUnicode(texts::kWriteDone));
    ReportDone(ctx, SizedResult(texts::kResultEepromWrite, name, size), size);
    ReconnectNow(ctx);
}
