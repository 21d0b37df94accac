#pragma once
#include "cli/cli_texts.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for:
//   corvena-cli [--port DEVICE] --chip NAME COMMAND [FILE]   and   chips | ports
enum class CliCommand { Identify, Read, Write, Verify, BlankCheck, Erase, EepromRead, EepromWrite, Fuses, Checksum, Program, Chips, Ports };

enum class FileFormat { ByExtension, Hex, Bin };

struct CliOptions {
    CliCommand command = CliCommand::Chips;
    QString chip;                  // as typed; checked against the catalogue later
    QString port;                  // the device; empty: search ports 1 to 20
    QStringList ports;             // program: every --port given, in order
    bool allPorts = false;         // program: every port where a programmer answers
    bool repeat = false;           // program: chip after chip until Ctrl-C or --count
    std::optional<int> count;      // program --repeat: chips to program in all
    QString file;
    FileFormat format = FileFormat::ByExtension;
    bool noVerify = false;
    bool force = false;
    bool classicProtocol = false;         // --classic-protocol
    int maxBaud = 1000000;                // --max-baud
    std::optional<QString> fuseBytes;  // --set, as typed
    // program: the steps, the serial number and the log, as typed (checked
    // by the command, in the language chosen).
    std::optional<QString> steps;         // --steps
    std::optional<QString> serialPlace;   // --serial ADDR:LEN[:le|be]
    std::optional<QString> serialState;   // --serial-state FILE
    std::optional<QString> serialStart;   // --serial-start N
    std::optional<QString> serialStep;    // --serial-step N
    std::optional<QString> log;           // --log FILE
    bool serialOverwrite = false;         // --serial-overwrite
    double timeout = 5.0;              // seconds of silence before giving up
    bool quiet = false;
    CliLanguage language = CliLanguage::Vietnamese;  // --lang, else the system's
    bool help = false;
    bool version = false;
};

inline constexpr double kMinTimeout = 0.1;
inline constexpr double kMaxTimeout = 3600.0;

// A usage error: the text and what fills its placeholders. Shown in the
// language the arguments chose (known only once all are read).
struct UsageError {
    CliText text;
    QStringList args;
    QString shown() const;
};

struct ParsedArguments {
    CliOptions options;                // --lang is set even when there is an error
    std::optional<UsageError> error;
};

// Reads the arguments (without the program's name). Options go before or
// after the command; "--opt=value" and "--opt value" both work; "--" ends the
// options. --help and --version need nothing else.
ParsedArguments ParseArguments(const QStringList& arguments);

// Whether the command runs on a bench of programmers (program with several
// --port, --all-ports or --repeat) rather than on one.
bool RunsOnBench(const CliOptions& options);

// The command's name as typed on the command line.
QString CommandName(CliCommand command);
bool CommandTakesFile(CliCommand command);
bool CommandTakesChip(CliCommand command);

// The format of `path`: the one given, or by its extension (.hex, .ihx, .ihex;
// .bin). Nullopt when the extension tells nothing.
std::optional<FileFormat> ResolveFormat(const QString& path, FileFormat given);
