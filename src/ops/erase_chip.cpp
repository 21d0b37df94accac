#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <cmath>

namespace {
// Unanswered reads of one byte before the erase is given up.
constexpr int kReadsPerByte = 500;
constexpr double kReadPause = 0.005;
} // namespace

// button_clear: a serial EEPROM filled with 255, one acknowledged byte at a time.
void EraseChip(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    OperationHost& host = ctx.host;
    if (RefuseUnsendable(ctx, state.flashSize, double(WholeBytes(state.flashSize))))
        return;

    host.restoreNormalHeight();
    host.stopTimer1();
    host.setStatus(storedText(texts::kErasingStored));
    host.setWindowEnabled(false);
    host.resetProgress();

    SettleLine(link);
    if (!SendCommand(link, 'B', host.selectedChipIndex())) {
        ShowUnsendable(ctx, double(WholeBytes(state.flashSize)));
        EndB(ctx);
        return;
    }

    const QString name = host.chipName();
    const double sizeS = ImageSizeS(host);
    const double lastByte = std::floor(state.transferSize - 1);
    if (state.retryCount >= kReadsPerByte || state.retryCount < 0)
        state.retryCount = 0;
    for (qint64 i = 0; double(i) <= lastByte; ++i) {
        ShowPercentStatus(host, texts::kErasingChip, double(i), sizeS);
        link.sendByte(255);
        for (;;) {
            link.readReply();
            if (state.replyText == "N" || state.replyText == "OKN")
                break;
            if (state.replyText == "E") {
                host.showMessage(QString(), ChipAddressMessage(name, texts::kCannotWriteAtErase, i));
                EndB(ctx);
                return;
            }
            link.wait(kReadPause);
            state.retryCount += 1;
            if (state.retryCount == kReadsPerByte) {
                state.retryCount = 0;
                host.showMessage(QString(), ChipMessage(name, texts::kEraseFailed));
                EndB(ctx);
                return;
            }
        }
        state.retryCount = 0;
        host.showProgress(double(i));
    }

    host.resetProgress();
    host.setWindowEnabled(true);
    host.setStatus(storedText(texts::kEraseDoneStored));
    EndB(ctx);
}
