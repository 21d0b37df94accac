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
    OperationHost& host = ctx.host;
    if (RefuseUnsendable(ctx, state.flashSize, double(WholeBytes(state.flashSize))))
        return;

    host.restoreNormalHeight();
    host.stopTimer1();
    // Disabled before the line is settled, so no user command runs in its waits.
    host.setWindowEnabled(false);
    SettleLine(link);
    if (!SendCommand(link, 'F', host.selectedChipIndex())) {
        ShowUnsendable(ctx, double(WholeBytes(state.flashSize)));
        EndB(ctx);
        return;
    }

    link.awaitReply(Link::Poll::Busy, [](const QByteArray& reply) { return reply == "N"; });

    host.showMessage(QString::fromUtf8(texts::kConfigCaption), VniToUnicode(texts::kConfigDone) + host.chipName());
    EndB(ctx);
}
