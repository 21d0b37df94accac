/*
 * Builds display texts for the status line from stored ones, converting them on each call.
 */
#include "ui/hints.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/port_label.h"
#include "ui/main_buttons.h"

QString HintForControl(const QString& objectName)
{
    const std::optional<MainButton> button = MainButtonNamed(objectName);
    // The order matters: RowOf is reached only once the name has matched a button, as
    // dereferencing an empty optional is undefined.
    if (!button || !RowOf(*button).hint)
        return QString();
    return VniToUnicode(RowOf(*button).hint);
}

QString WindowSurfaceHint(int port, const QString& device)
{
    // Only the stored text is converted; the port is joined after.
    return VniToUnicode(texts::kHintWindowPrefix) + QLatin1Char(' ') + PortLabel(port, device) +
           QString::fromUtf8(texts::kHintWindowSuffix);
}
