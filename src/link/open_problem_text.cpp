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
    case Failure::PermissionDenied: {
        // Debian's serial ports belong to dialout; other systems name their own group.
        const QString group = problem.group.isEmpty() ? QStringLiteral("dialout") : problem.group;
        return VniToUnicode(texts::kPortPermissionDenied).arg(number, problem.device, group);
    }
    case Failure::Busy:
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
