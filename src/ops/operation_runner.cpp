#include "ops/operation_runner.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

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
    } catch (const PortLost& lost) {
        ctx.state.flashSize = flashBefore;
        ctx.progress.resetProgress();
        const int n = ctx.link.port().portNumber();
        ctx.link.port().close();
        ctx.questions.showMessage(QString(), VniToUnicode(texts::kPortLost) + QStringLiteral(" %1 : %2")
                                                     .arg(n).arg(QString::fromStdString(lost.what())));
        ReportFailure(ctx, VniToUnicode(texts::kPortLost) + QStringLiteral(" %1").arg(n));
    }
    EndB(ctx);
}
