#include "ops/signature_lock_frame.h"

#include "base/data_buffer.h"
#include "link/command_frame.h"
#include "link/commands.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

// Sets flashSize for the length of a scope and puts the old value back.
class FlashSizeFor {
public:
    FlashSizeFor(SessionState& state, double size) : state_(state), was_(state.flashSize)
    {
        state_.flashSize = size;
    }
    ~FlashSizeFor() { state_.flashSize = was_; }
    FlashSizeFor(const FlashSizeFor&) = delete;
    FlashSizeFor& operator=(const FlashSizeFor&) = delete;

private:
    SessionState& state_;
    double was_;
};

} // namespace

double SignatureLockFrameSize(double flashSize)
{
    // The frame has no room for 65536; the largest size it carries names the
    // 64 KB chips as well, and keeps the frame counting bytes like every
    // other "E" and "D" frame.
    return flashSize > 65535.0 ? 65535.0 : flashSize;
}

std::optional<QString> SignatureLockRefusal(const OperationContext& ctx)
{
    if (ctx.selection.selectedChipIndex() < 0)
        return VniToUnicode(texts::kNoChipSelected);
    if (!FrameCanCarry(SignatureLockFrameSize(ctx.state.flashSize)))
        return VniToUnicode(texts::kChipTooLarge).arg(ctx.selection.chipName()).arg(ctx.state.flashSize);
    return std::nullopt;
}

bool SendSignatureLockCommand(OperationContext& ctx, char letter)
{
    if (SignatureLockRefusal(ctx))
        return false;
    FlashSizeFor size(ctx.state, SignatureLockFrameSize(ctx.state.flashSize));
    return SendCommand(ctx.link, letter, ctx.selection.selectedChipIndex());
}

void DiscardReceived(Link& link)
{
    link.discardReceived();
}
