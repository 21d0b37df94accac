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

// The usage text.
QString StartUsage();
