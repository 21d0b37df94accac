/*
 * Runs an operation handler and turns the exceptions that can cut it short into an ordinary
 * result, with a message, a reset progress display and a later reconnect. The report helpers write
 * into the context's result, and RunOperation returns that same result, so what a handler reported
 * last is what the caller gets. A handler that returns normally gets no reconnect here.
 */
#include "ops/operation_runner.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/port_label.h"
#include "ops/block_transfer.h"
#include "ops/op_texts.h"

void ReconnectNow(OperationContext& ctx)
{
    ctx.reconnect.now();
}

void ReconnectLater(OperationContext& ctx)
{
    ctx.reconnect.later();
}

void NoteFailure(OperationContext& ctx, const QString& result)
{
    // The stop path sets Stopped before it calls ReportFailure, and this test keeps that end from
    // turning into Failed.
    if (ctx.result.end != OperationEnd::Stopped)
        ctx.result.end = OperationEnd::Failed;
    ctx.result.message = result;
}

void ReportFailure(OperationContext& ctx, const QString& result)
{
    NoteFailure(ctx, result);
    ctx.progress.setProgressIdle();
    ctx.progress.setResult(result);
}

void ReportDone(OperationContext& ctx, const QString& message, qint64 bytes)
{
    ctx.result.message = message;
    ctx.result.bytes = bytes;
    ctx.progress.setResult(message);
}

void ReportWriteRefused(OperationContext& ctx, const QString& chipName, qint64 address)
{
    ctx.questions.showMessage(QString(), ChipAddressMessage(chipName, texts::kCannotWriteAt, address));
    ReportFailure(ctx, WriteFailedResult(address, chipName));
    ReconnectLater(ctx);
}

void ReportFailure(OperationContext& ctx)
{
    ReportFailure(ctx, VniToUnicode(texts::kResultFailed));
}

OperationResult RunOperation(OperationContext& ctx, const std::function<void(OperationContext&)>& handler)
{
    ctx.result = OperationResult{};
    // Each catch puts this value back, because a handler cut short may have left another flash
    // size in the state.
    const double flashBefore = ctx.state.flashSize;
    try {
        SilenceWatch watch(ctx.link, true);
        handler(ctx);
        return ctx.result;
    } catch (const OperationStopped&) {
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        ctx.progress.setStatus(VniToUnicode(texts::kOperationStopped));
        ctx.result.end = OperationEnd::Stopped;
        ReportFailure(ctx, VniToUnicode(texts::kResultStopped));
    } catch (const CommandRefused&) {
        ctx.link.setTransferOpen(false);
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kCommandRefused).arg(ctx.selection.chipName()));
        ReportFailure(ctx);
    } catch (const BlocksDamaged& damaged) {
        ctx.link.setTransferOpen(false);
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        ctx.questions.showMessage(QString(), DamagedBlockText(damaged));
        ReportFailure(ctx);
    } catch (const PortLost& lost) {
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        SerialPort& port = ctx.link.port();
        // Number and name are read before the close, so the message does not depend on what a
        // closed port still reports.
        const int n = port.portNumber();
        const QString device = port.deviceName();
        port.close();
        ctx.questions.showMessage(QString(), PortLostText(n, device, QString::fromStdString(lost.what())));
        ReportFailure(ctx, PortLostText(n, device, QString()));
    }
    // Reached from the catches alone: a handler that returned normally has left inside the try.
    ReconnectLater(ctx);
    return ctx.result;
}
