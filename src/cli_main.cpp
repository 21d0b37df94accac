#include "cli/cli_run.h"

#include <QCoreApplication>

// corvena-cli: the programmer from a shell. No window, no widgets: the core
// of Corvena with the command line playing the front end's roles.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvena-cli"));
    return RunCommandLine(QCoreApplication::arguments().mid(1));
}
