#include "ops/operation_runner.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/port_label.h"

void EndA(OperationContext& ctx)
{
    ctx.session.connectHandshake();
}

void EndB(OperationContext& ctx)
{
    ctx.session.startTimer1();
}

void ReportFailure(OperationContext& ctx, const QString& result)
{
    ctx.progress.setProgressIdle();
    ctx.progress.setResult(result);
}

void ReportFailure(OperationContext& ctx)
{
    ReportFailure(ctx, VniToUnicode(texts::kResultFailed));
}

void RunOperation(OperationContext& ctx, const std::function<void(OperationContext&)>& handler)
{
    const double flashBefore = ctx.state.flashSize;
    try {
        SilenceWatch watch(ctx.link, true);
        handler(ctx);
        return;
    } catch (const OperationStopped&) {
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        ctx.progress.setStatus(VniToUnicode(texts::kOperationStopped));
        ReportFailure(ctx, VniToUnicode(texts::kResultStopped));
    } catch (const CommandRefused&) {
        ctx.link.setTransferOpen(false);
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kCommandRefused).arg(ctx.selection.chipName()));
        ReportFailure(ctx);
    } catch (const PortLost& lost) {
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        SerialPort& port = ctx.link.port();
        const int n = port.portNumber();
        const QString device = port.deviceName();
        port.close();
        ctx.questions.showMessage(QString(), PortLostText(n, device, QString::fromStdString(lost.what())));
        ReportFailure(ctx, PortLostText(n, device, QString()));
    }
    EndB(ctx);
}
