#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

// button_config: the "F" command of the Philips parts; the programmer decides
// what it sets, the program waits for its "N".
void ConfigCommand(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    if (RefuseUnsendable(ctx, state.flashSize, double(WholeBytes(state.flashSize))))
        return;

    ctx.reconnect.cancel();
    // Disabled before the line is settled, so no user command runs in its waits.
    SettleLine(link);
    if (!SendCommand(link, 'F', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, double(WholeBytes(state.flashSize)));
        ReconnectLater(ctx);
        return;
    }

    link.awaitReply(Link::Poll::Busy, [](const QByteArray& reply) {
        if (reply == "E")
            throw CommandRefused();
        return reply == "N";
    });

    ctx.questions.showMessage(QString::fromUtf8(texts::kConfigCaption), VniToUnicode(texts::kConfigDone) + ctx.selection.chipName());
    ReportDone(ctx, VniToUnicode(texts::kResultConfig) + ctx.selection.chipName());
    ReconnectLater(ctx);
}
