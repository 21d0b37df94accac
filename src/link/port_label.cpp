#include "link/port_label.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

QString PortLabel(int portNumber, const QString& device)
{
    const QString number = QString::number(portNumber);
    const QString shown = device.trimmed();
    if (shown.isEmpty() || shown.compare(QStringLiteral("COM") + number, Qt::CaseInsensitive) == 0)
        return number;
    return QStringLiteral("%1 (%2)").arg(number, shown);
}

QString PortLostText(int portNumber, const QString& device, const QString& reason)
{
    // Only the stored text is converted; the port and the reason are joined after.
    QString text = VniToUnicode(texts::kPortLost) + QLatin1Char(' ') + PortLabel(portNumber, device);
    if (!reason.isEmpty())
        text += QStringLiteral(" : ") + reason;
    return text;
}
