#include "base/data_buffer.h"
#include "buffer/image_compare.h"
#include "buffer/image_load.h"
#include "buffer/image_save.h"
#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

QString ShownByte(const QByteArray& pair)
{
    return pair.isEmpty() ? VniToUnicode(texts::kVerifyNoByte) : QString::fromLatin1(pair);
}

// The first differing address, both bytes as text and the count.
QString WhereTheChipDiffers(const std::optional<ImageDifference>& d)
{
    if (!d)
        return QString();  // same bytes, but not the same text length: nothing to point at
    return VniToUnicode(texts::kVerifyWhere)
        .arg(QString::number(d->firstAddress, 16).toUpper().rightJustified(4, QLatin1Char('0')))
        .arg(ShownByte(d->expected), ShownByte(d->actual))
        .arg(d->count);
}

} // namespace

// button_verify (and the write's automatic verification): reads the chip again
// and tells the user whether it holds exactly the image in DataBuffer.
void VerifyChip(OperationContext& ctx)
{
    VerifyImage(ctx);
}

VerifyOutcome VerifyImage(OperationContext& ctx)
{
    VerifyOutcome outcome;
    ctx.progress.setProgressMax(ctx.state.flashSize);
    ctx.progress.showProgressBar();
    if (ctx.buffer.isEmpty()) {
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kBufferEmpty));
        ReportFailure(ctx);
        ReconnectLater(ctx);
        return outcome;
    }
    const bool avr = IsAvrGroup(ctx.selection.selectedGroup());
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    if (RefuseUnsendable(ctx, double(FlashFrameUnits(avr, bytes)), double(bytes)))
        return outcome;
    if (RefuseImageLargerThan(ctx, bytes, ctx.selection.chipName()))
        return outcome;

    ctx.reconnect.cancel();
    ctx.progress.setStatus(VniToUnicode(texts::kReadingChip));

    const std::optional<QByteArray> readText = RunReadExchange(ctx, ReadExchangeKind::Verify);
    if (!readText) {
        ShowUnsendable(ctx, double(bytes));
        ReconnectLater(ctx);
        return outcome;
    }
    ctx.link.processEvents();

    // The chip's bytes against the very bytes a write sends for this
    // buffer: the image, and 00 for any byte past its end (a short image
    // written to a larger chip is not "different" in its padding).
    const qsizetype chars = qsizetype(2 * bytes);
    const QByteArray chipText = TrimSpaces(*readText).left(chars);
    if (RefuseGarbledRead(ctx, chipText))
        return outcome;
    const QByteArray bufferText = ImageHexText(ImageFileBytes(ctx.buffer, bytes));

    const QString name = ctx.selection.chipName();
    const QString contentOfChip =
        VniToUnicode(QString::fromUtf8(texts::kVerifyContentOf) + QString::fromUtf8(texts::kVerifyChipWord));
    outcome.compared = true;
    outcome.same = chipText == bufferText;
    ctx.result.verifiedSame = outcome.same;
    if (outcome.same) {
        ReportDone(ctx, SizedResult(texts::kResultVerifyOk, name, bytes), bytes);
        if (!ctx.selection.lockTicked()) {
            ctx.progress.setStatus(contentOfChip + name + VniToUnicode(texts::kVerifyOkStatusTail));
            ctx.questions.showMessage(QString::fromUtf8(texts::kVerifyOkCaption),
                                      contentOfChip + name + VniToUnicode(texts::kVerifyOkTail));
        }
    } else {
        const std::optional<ImageDifference> difference = FirstDifference(bufferText, chipText);
        outcome.differing = difference ? difference->count : 0;
        ctx.result.differing = outcome.differing;
        if (difference)
            ctx.result.firstDifference = difference->firstAddress;
        ReportDone(ctx, VerifyWrongResult(texts::kResultVerifyWrong, name, outcome.differing), bytes);
        if (ctx.result.end == OperationEnd::Done)
            ctx.result.end = OperationEnd::Differs;
        ctx.questions.showMessage(QString::fromUtf8(texts::kVerifyWrongCaption),
                                  contentOfChip + name + VniToUnicode(texts::kVerifyWrongTail) + QLatin1Char('\n') +
                                      WhereTheChipDiffers(difference));
    }
    ctx.progress.resetProgress();
    ReconnectNow(ctx);
    return outcome;
}
