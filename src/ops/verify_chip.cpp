#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_verify (and the write's automatic verification): reads the chip again
// and tells the user whether it holds exactly the image in DataBuffer.
void VerifyChip(OperationContext& ctx)
{
    OperationHost& host = ctx.host;
    host.setProgressMax(ctx.state.flashSize);
    host.setProgressBarVisible(true);
    if (ctx.buffer.isEmpty()) {
        host.showMessage(QString(), VniToUnicode(texts::kBufferEmpty));
        EndB(ctx);
        return;
    }
    const bool avr = IsAvrGroup(host.selectedGroup());
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, bytes)), double(bytes)))
        return;

    host.restoreNormalHeight();
    host.stopTimer1();
    host.setStatus(VniToUnicode(texts::kReadingChip));
    host.setWindowEnabled(false);

    const std::optional<QByteArray> readText = RunReadExchange(ctx, ReadExchangeKind::Verify);
    if (!readText) {
        ShowUnsendable(ctx, double(bytes));
        EndB(ctx);
        return;
    }
    ctx.link.processEvents();

    // Both sides cut to the chip's size: an appended "FF" of an AVR write goes.
    const qsizetype chars = qsizetype(2 * WholeBytes(ctx.state.flashSize));
    const QByteArray chipText = TrimSpaces(*readText).left(chars);
    const QByteArray bufferText = ctx.buffer.trimmed().left(chars);
    ctx.buffer.text = bufferText;

    const QString name = host.chipName();
    const QString contentOfChip =
        VniToUnicode(QString::fromUtf8(texts::kVerifyContentOf) + QString::fromUtf8(texts::kVerifyChipWord));
    if (chipText == bufferText) {
        if (!host.lockTicked()) {
            host.setStatus(contentOfChip + name + VniToUnicode(texts::kVerifyOkStatusTail));
            host.showMessage(QString::fromUtf8(texts::kVerifyOkCaption),
                             contentOfChip + name + VniToUnicode(texts::kVerifyOkTail));
        }
    } else {
        host.showMessage(QString::fromUtf8(texts::kVerifyWrongCaption),
                         contentOfChip + name + VniToUnicode(texts::kVerifyWrongTail));
    }
    host.resetProgress();
    EndA(ctx);
}
