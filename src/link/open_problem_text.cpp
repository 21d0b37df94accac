#include "link/open_problem_text.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/port_label.h"

QString OpenProblemText(int portNumber, const SerialPort::OpenProblem& problem, const QString& errorText)
{
    using Failure = SerialPort::OpenFailure;
    const QString number = QString::number(portNumber);
    switch (problem.kind) {
    case Failure::None:
        return QString();
    case Failure::PermissionDenied:
        // Joining a group helps only when the group may open the node; a
        // node for its owner alone needs a rule that gives it to the user.
        if (problem.group.isEmpty())
            return VniToUnicode(texts::kPortPermissionNoGroup).arg(number, problem.device);
        return VniToUnicode(texts::kPortPermissionDenied).arg(number, problem.device, problem.group);
    case Failure::Busy:
        if (!problem.holder.isEmpty())
            return VniToUnicode(texts::kPortHeldBy).arg(number, problem.device, problem.holder);
        if (!problem.lockFile.isEmpty())
            return VniToUnicode(texts::kPortStaleLock).arg(number, problem.device, problem.lockFile);
        return VniToUnicode(texts::kPortBusy).arg(number, problem.device);
    case Failure::Gone:
        return VniToUnicode(texts::kPortGone).arg(number, problem.device);
    case Failure::NoDevice:
        if (!problem.device.isEmpty())
            return VniToUnicode(texts::kPortGone).arg(number, problem.device);
        break;
    case Failure::Other:
        break;
    }
    // The platform's words may name the device already: then it is not named twice.
    const QString device = errorText.contains(problem.device) ? QString() : problem.device;
    return VniToUnicode(texts::kPortOpenFailed) + QStringLiteral(" %1 : %2").arg(PortLabel(portNumber, device), errorText);
}
