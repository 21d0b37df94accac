#pragma once
#include <QStringList>

// The exit statuses of corvena-cli.
enum CliExit {
    kExitDone = 0,
    kExitVerifyMismatch = 1,  // verify (or write's verify) found a difference; blank-check: not blank
    kExitUsage = 2,           // bad arguments, or a command refused before anything was sent
    kExitNoProgrammer = 3,    // no programmer answered
    kExitProgrammerError = 4, // the programmer or the chip failed, or went silent
    kExitFileError = 5,       // a file could not be read or written
    kExitInterrupted = 130,   // Ctrl-C or SIGTERM: ended where the programmer is ready
};

// Runs the command line (the arguments without the program's name) and
// returns the exit status. Needs a QCoreApplication.
int RunCommandLine(const QStringList& arguments);
