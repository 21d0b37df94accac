/*
 * Decides the start language from environment variables alone, rereading them on each call.
 */
#include "base/system_language.h"

#include <QString>
#include <QtGlobal>

bool EnvironmentAsksForEnglish()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name).section(QLatin1Char(':'), 0, 0).trimmed();
        if (value.isEmpty())
            continue;
        // Returns for other languages too, so LANGUAGE=vi wins over LANG=en_US.
        return value.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
    }
    return false;
}
