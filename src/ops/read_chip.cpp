#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_read: the chip's main memory into DataBuffer, as the programmer sent it.
void ReadChip(OperationContext& ctx)
{
    OperationHost& host = ctx.host;
    const bool avr = IsAvrGroup(host.selectedGroup());
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, bytes)), double(bytes)))
        return;

    host.setProgressMax(ctx.state.flashSize);
    host.setProgressBarVisible(true);
    host.restoreNormalHeight();
    host.stopTimer1();
    host.setStatus(VniToUnicode(texts::kReadingChip));
    host.setWindowEnabled(false);

    const std::optional<QByteArray> readText = RunReadExchange(ctx, ReadExchangeKind::Read);
    if (!readText) {
        ShowUnsendable(ctx, double(bytes));
        EndB(ctx);
        return;
    }
    const QByteArray image = readText->left(qsizetype(2 * bytes));
    if (RefuseGarbledRead(ctx, image))
        return;
    ctx.buffer.text = image;
    EndA(ctx);
}
