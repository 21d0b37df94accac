#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/hex_pair.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ops/block_transfer.h"

#include <limits>

namespace {
void TakeEepromImage(OperationContext& ctx, const QByteArray& image);
}

// button_Read_EEprom: the AVR chip's data EEPROM into DataBuffer; the image
// size and flashSize become the EEPROM size.
void ReadEeprom(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    const int size = state.eepromSize;

    ctx.progress.setProgressMax(size);
    ctx.selection.setSizeChipCaption(QString::number(size));
    if (RefuseUnsendable(ctx, size, size))
        return;

    // Timer1 is normally stopped by the handshake already; a tick inside this
    // read's waits would put a handshake in the middle of the exchange.
    ctx.reconnect.cancel();
    ctx.progress.setStatus(VniToUnicode(texts::kReadingEeprom));

    SettleLine(link);
    const bool inBlocks = link.blockTransfers();
    if (!SendCommand(link, inBlocks ? 'g' : 'G', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, size);
        ReconnectLater(ctx);
        return;
    }
    if (inBlocks) {
        AwaitBlocksReady(link, std::numeric_limits<double>::infinity());
        const QByteArray bytes = ReadBlocks(link, Link::Poll::WithEvents, size, [&](qint64 done) {
            ctx.progress.showProgress(double(done));
            ShowPercentStatus(ctx.progress, texts::kReadingEeprom, double(done), size);
        });
        TakeEepromImage(ctx, bytes.toHex().toUpper());
        return;
    }

    // One byte a unit, put together from its two characters however they
    // arrive (counting each reply as a byte read a reply split in two as two
    // bytes). Two bytes' worth of slack is all that is kept beyond the image.
    const qsizetype bound = qsizetype(2) * size + 4;
    QByteArray readText;
    readText.reserve(qMax<qsizetype>(bound, 0));
    state.replyText.clear();
    UnitReader reader(link, 2, Link::Poll::WithEvents);
    for (int i = 0; i <= size; ++i) {
        if (i >= 1) {
            const QByteArray unit = reader.next();
            if (readText.size() < bound)
                readText.append(unit.left(bound - readText.size()));
        }
        link.send(QByteArrayLiteral("N"));
        ctx.progress.showProgress(i);
        ShowPercentStatus(ctx.progress, texts::kReadingEeprom, i, size);
        link.processEvents();
    }
    UpperCaseHexDigits(readText);
    TakeEepromImage(ctx, readText.left(qsizetype(2) * size));
}

namespace {

void TakeEepromImage(OperationContext& ctx, const QByteArray& image)
{
    const int size = ctx.state.eepromSize;
    if (RefuseGarbledRead(ctx, image))
        return;
    ctx.buffer.text = image;
    ctx.buffer.origin = ImageOrigin::Of(ImageOrigin::Kind::ChipRead);
    ctx.state.flashSize = size;
    ReportDone(ctx, SizedResult(texts::kResultEepromRead, ctx.selection.chipName(), size), size);
    ReconnectNow(ctx);
}

} // namespace
