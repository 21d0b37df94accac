/*
 * Turns the command line into an action, a file and an error text, stopping at the first usage
 * error. ParseStartArgumentsBeforeQt drops the options that belong to Qt and hands the rest to
 * ParseStartArguments, so both entry points follow one set of rules.
 */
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
            // The loop goes on after a help request, so a wrong argument behind it still wins:
            // "--help --foo" ends as UsageError.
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
        // An empty argument has to be refused, since an empty file means that none was given. The
        // message shows it as a pair of quotes.
        if (argument.isEmpty()) {
            start.action = StartArguments::Action::UsageError;
            start.error = VniToUnicode(texts::kStartExtraArgument).arg(QStringLiteral("\"\""));
            return start;
        }
        start.file = argument;
    }
    return start;
}

namespace {

// The options Qt's application objects take from the command line, without
// their leading '-' (Qt takes them with one or two).
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "geometry", "title", "icon", "display", "name", "session", "style", "stylesheet",
};
constexpr const char* kQtOptionsAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "testability", "sync"};
constexpr const char* kQtOptionsJoined[] = {"qmljsdebugger=", "style=", "stylesheet=", "session="};

} // namespace

StartArguments ParseStartArgumentsBeforeQt(const QStringList& arguments)
{
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The "--" is passed on with all that follows it, so that ParseStartArguments also
            // stops looking for options there.
            ours += arguments.mid(i);
            break;
        }
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        bool qt = false;
        if (name.startsWith(QLatin1Char('-'))) {
            name.remove(0, 1);
            // An option of this kind takes the next argument with it: "-platform offscreen a.hex"
            // leaves only "a.hex". As the last argument it has no value, so it is kept and ends as
            // an unknown option.
            for (const char* option : kQtOptionsWithValue)
                if (name == QLatin1String(option) && i + 1 < arguments.size()) {
                    qt = true;
                    ++i;  // its value
                    break;
                }
            for (const char* option : kQtOptionsAlone)
                qt = qt || name == QLatin1String(option);
            for (const char* option : kQtOptionsJoined)
                qt = qt || name.startsWith(QLatin1String(option));
        }
        if (!qt)
            ours << argument;
    }
    return ParseStartArguments(ours);
}

QString StartUsage()
{
    return VniToUnicode(texts::kStartUsage);
}
