#include "ui/hints.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/main_buttons.h"

QString HintForControl(const QString& objectName)
{
    const std::optional<MainButton> button = MainButtonNamed(objectName);
    if (!button || !RowOf(*button).hint)
        return QString();
    return VniToUnicode(RowOf(*button).hint);
}

QString WindowSurfaceHint(int port)
{
    // Only the stored text is converted; the number is joined after.
    return VniToUnicode(texts::kHintWindowPrefix) + QLatin1Char(' ') + QString::number(port) +
           QString::fromUtf8(texts::kHintWindowSuffix);
}
