#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_read: the chip's main memory into DataBuffer, as the programmer sent it.
void ReadChip(OperationContext& ctx)
{
    const bool avr = IsAvrGroup(ctx.selection.selectedGroup());
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, bytes)), double(bytes)))
        return;

    ctx.progress.setProgressMax(ctx.state.flashSize);
    ctx.progress.setProgressBarVisible(true);
    ctx.session.stopTimer1();
    ctx.progress.setStatus(VniToUnicode(texts::kReadingChip));

    const std::optional<QByteArray> readText = RunReadExchange(ctx, ReadExchangeKind::Read);
    if (!readText) {
        ShowUnsendable(ctx, double(bytes));
        ReconnectLater(ctx);
        return;
    }
    const QByteArray image = readText->left(qsizetype(2 * bytes));
    if (RefuseGarbledRead(ctx, image))
        return;
    ctx.buffer.text = image;
    ReportDone(ctx, SizedResult(texts::kResultRead, ctx.selection.chipName(), bytes), bytes);
    ReconnectNow(ctx);
}
