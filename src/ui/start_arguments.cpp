#include "ui/start_arguments.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

StartArguments ParseStartArguments(const QStringList& arguments)
{
    StartArguments start;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            start.action = StartArguments::Action::Help;
            continue;
        }
        if (options && argument.startsWith(QLatin1Char('-'))) {
            start.action = StartArguments::Action::UsageError;
            start.error = VniToUnicode(texts::kStartUnknownOption).arg(argument);
            return start;
        }
        if (!start.file.isEmpty()) {
            start.action = StartArguments::Action::UsageError;
            start.error = VniToUnicode(texts::kStartExtraArgument).arg(argument);
            return start;
        }
        if (argument.isEmpty()) {
            start.action = StartArguments::Action::UsageError;
            start.error = VniToUnicode(texts::kStartExtraArgument).arg(QStringLiteral("\"\""));
            return start;
        }
        start.file = argument;
    }
    return start;
}

QString StartUsage()
{
    return VniToUnicode(texts::kStartUsage);
}
