/*
 * Erases a serial EEPROM by sending 255 for each address and waiting for the programmer's answer
 * before the next one goes out. The answer arrives in the session's replyText, and retryCount,
 * which the connect handshake also uses, limits the wait for each byte. A refusal or a byte left
 * unanswered too long ends the erase with a message and a later reconnect.
 */
#include "link/commands.h"
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "base/vni_windows.h"

#include <cmath>

namespace {
// Unanswered reads of one byte before the erase is given up.
constexpr int kReadsPerByte = 500;
// In seconds: 500 reads with this pause make at least 2.5 s of waiting for a byte.
constexpr double kReadPause = 0.005;
} // namespace

// button_clear: a serial EEPROM filled with 255, one acknowledged byte at a time.
void EraseChip(OperationContext& ctx)
{
    Link& link = ctx.link;
    SessionState& state = ctx.state;
    if (RefuseUnsendable(ctx, state.flashSize, double(WholeBytes(state.flashSize))))
        return;

    ctx.reconnect.cancel();
    ctx.progress.setStatus(VniWindowsToUnicode(texts::kErasingStored));
    ctx.progress.resetProgress();

    SettleLine(link);
    if (!SendCommand(link, 'B', ctx.selection.selectedChipIndex())) {
        ShowUnsendable(ctx, double(WholeBytes(state.flashSize)));
        ReconnectLater(ctx);
        return;
    }

    link.setTransferOpen(true);
    const QString name = ctx.selection.chipName();
    // The index of the last byte, rounded down as the size is not an integer type: 256 gives 255
    // and a total of 256, and so does 256.5.
    const double lastByte = std::floor(state.transferSize - 1);
    const double total = lastByte + 1;
    // Each byte's wait counts its own reads: counting on from the
    // handshake's probes cut the first byte's wait short.
    state.retryCount = 0;
    for (qint64 i = 0; double(i) <= lastByte; ++i) {
        ShowPercentStatus(ctx.progress, texts::kErasingChip, double(i), total);
        link.sendByte(255);
        for (;;) {
            link.readReply();
            // The whole text is compared, so an N that arrives right behind an "OK" needs its own
            // case.
            if (state.replyText == "N" || state.replyText == "OKN")
                break;
            // The programmer refused this byte; `i` is the address shown to the user.
            if (state.replyText == "E") {
                ctx.questions.showMessage(QString(), ChipAddressMessage(name, texts::kCannotWriteAtErase, i));
                ReportFailure(ctx, WriteFailedResult(i, name));
                ReconnectLater(ctx);
                return;
            }
            link.wait(kReadPause);
            state.retryCount += 1;
            if (state.retryCount == kReadsPerByte) {
                state.retryCount = 0;
                ctx.questions.showMessage(QString(), ChipMessage(name, texts::kEraseFailed));
                ReportFailure(ctx, VniToUnicode(texts::kResultEraseFailed) + name);
                ReconnectLater(ctx);
                return;
            }
        }
        // Starting again from 0 gives the next byte its full 500 reads, however many this one
        // took.
        state.retryCount = 0;
        ctx.progress.showProgress(double(i));
    }
    link.setTransferOpen(false);
    ShowPercentStatus(ctx.progress, texts::kErasingChip, total, total);

    ctx.progress.resetProgress();
    ctx.progress.setStatus(VniWindowsToUnicode(texts::kEraseDoneStored));
    ReportDone(ctx, SizedResult(texts::kResultErase, name, qint64(total)), qint64(total));
    ReconnectLater(ctx);
}
