#include "ui/hints.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

namespace {

constexpr HintRow kHints[] = {
    {"button_write", texts::kHintWrite},
    {"button_read", texts::kHintRead},
    {"button_verify", texts::kHintVerify},
    {"button_lock", texts::kHintLock},
    {"button_signature", texts::kHintSignature},
    {"button_clear", texts::kHintClear},
    {"button_config", texts::kHintConfig},
    {"button_open_file", texts::kHintOpenFile},
    {"button_save_file", texts::kHintSaveFile},
    {"button_buffer", texts::kHintBuffer},
    {"button_test_IC", texts::kHintTestIc},
    {"Command1", texts::kHintAbout},
    {"button_connect", texts::kHintConnect},
};

} // namespace

std::span<const HintRow> HintTable()
{
    return kHints;
}

QString HintForControl(const QString& objectName)
{
    for (const HintRow& row : kHints)
        if (objectName == QLatin1String(row.objectName))
            return VniToUnicode(row.storedText);
    return QString();
}

QString WindowSurfaceHint(int port)
{
    // Only the stored text is converted; the number is joined after.
    return VniToUnicode(texts::kHintWindowPrefix) + QLatin1Char(' ') + QString::number(port) +
           QString::fromUtf8(texts::kHintWindowSuffix);
}
