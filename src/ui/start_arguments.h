#pragma once
#include <QString>
#include <QStringList>

// The command line of the window program, once Qt has taken its own options:
//   corvena [--] [FILE]
// FILE is loaded into the buffer at start; "--" ends the options, so that a
// file whose name starts with '-' can be named. --help (-h) asks for the
// usage; any other option, or a second FILE, is a usage error.
struct StartArguments {
    enum class Action { Run, Help, UsageError };
    Action action = Action::Run;
    QString file;   // "" when none was given
    QString error;  // what was wrong, for a usage error
};

// `arguments` without the program's name.
StartArguments ParseStartArguments(const QStringList& arguments);

// The same, read from the command line as the program got it, before the
// application object exists (which needs a display): the options Qt takes
// for itself (-platform NAME, -style=NAME, --reverse ...) are left out, so
// that --help and usage errors are answered without a display.
StartArguments ParseStartArgumentsBeforeQt(const QStringList& arguments);

// The usage text.
QString StartUsage();
