#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_read: the chip's main memory into DataBuffer, as the programmer sent it.
// The whole chip, whatever file was loaded before: a number stamped past the
// file's end is part of what the chip holds.
void ReadChip(OperationContext& ctx)
{
    if (const ChipEntry* chip = FindChip(ctx.selection.chipName()); chip && WholeBytes(ctx.state.flashSize) != chip->flashSize)
        ctx.selection.applyChipSizes();
    std::optional<QByteArray> image = ReadWholeChip(ctx, texts::kReadingChip);
    if (!image)
        return;
    const qint64 bytes = WholeBytes(ctx.state.flashSize);
    ctx.buffer.text = std::move(*image);
    ctx.buffer.origin = ImageOrigin::Of(ImageOrigin::Kind::ChipRead);
    ReportDone(ctx, SizedResult(texts::kResultRead, ctx.selection.chipName(), bytes), bytes);
    ReconnectNow(ctx);
}
