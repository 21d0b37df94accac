// The blank check: the chip's main memory read as a read reads it and
// compared with an erased chip's, every byte FF. The buffer is not touched.
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"

namespace {

// The first byte of `text` (hex pairs) that is not FF, or -1.
qint64 FirstNotErased(const QByteArray& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        if (text[i] != 'F' || text[i + 1] != 'F')
            return i / 2;
    return -1;
}

} // namespace

void BlankCheck(OperationContext& ctx)
{
    // The whole chip, whatever file was loaded: a chip is blank only when
    // every byte is. The image's size is back afterwards.
    FlashSizeRestore imageSize(ctx.state);
    if (const ChipEntry* chip = FindChip(ctx.selection.chipName()); chip && chip->flashSize > 0)
        ctx.state.flashSize = double(chip->flashSize);
    const std::optional<QByteArray> read = ReadWholeChip(ctx, texts::kCheckingBlank);
    if (!read)
        return;
    const QByteArray& image = *read;
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    const QString name = ctx.selection.chipName();
    const QString caption = QString::fromUtf8(texts::kBlankCheckCaption);
    const qint64 at = FirstNotErased(image);
    ctx.result.blank = at < 0;
    if (at < 0) {
        ReportDone(ctx, SizedResult(texts::kResultBlank, name, bytes), bytes);
        ctx.questions.showMessage(caption, VniToUnicode(texts::kChipBlank).arg(name).arg(bytes));
    } else {
        ctx.result.firstDifference = at;
        ReportDone(ctx, VniToUnicode(texts::kResultNotBlank) + name + QStringLiteral(", ") + HexAddress(at) +
                            QLatin1Char('H'),
                   bytes);
        ctx.result.end = OperationEnd::Differs;
        ctx.questions.showMessage(caption, VniToUnicode(texts::kChipNotBlank)
                                               .arg(name, HexAddress(at), QString::fromLatin1(image.mid(2 * at, 2))));
    }
    ctx.progress.resetProgress();
    ReconnectNow(ctx);
}
