/*
 * Turns the command line's arguments into a `CliOptions`, or into the first usage error found. One
 * pass over the arguments sets the options, collecting the words that are not options and the
 * names of the options typed. Only then is the command looked up in `kCommands`, its file and chip
 * demanded, and the options checked against it, so options may stand before or after the command.
 * The same table answers the questions other code asks about a command.
 */
#include "cli/cli_options.h"

#include "base/system_language.h"
#include "buffer/image_format.h"

#include <QFileInfo>

#include <array>
#include <span>
#include <utility>

namespace {

// The two flags demand as well as permit: a command that takes a chip fails without --chip, and
// one that takes a file fails without a file name. Where a flag is false, --chip or --format is
// refused instead.
struct CommandRow {
    const char* name;
    CliCommand command;
    bool takesChip;
    bool takesFile;
};

// Each command needs a row of its own here, since both the parser and `RowOf` search this table.
// The names are matched exactly, case included.
constexpr std::array<CommandRow, 13> kCommands{{
    {"identify", CliCommand::Identify, true, false},
    {"read", CliCommand::Read, true, true},
    {"write", CliCommand::Write, true, true},
    {"verify", CliCommand::Verify, true, true},
    {"blank-check", CliCommand::BlankCheck, true, false},
    {"erase", CliCommand::Erase, true, false},
    {"eeprom-read", CliCommand::EepromRead, true, true},
    {"eeprom-write", CliCommand::EepromWrite, true, true},
    {"fuses", CliCommand::Fuses, true, false},
    {"checksum", CliCommand::Checksum, true, true},
    {"program", CliCommand::Program, true, true},
    {"chips", CliCommand::Chips, false, false},
    {"ports", CliCommand::Ports, false, false},
}};

// Whether two device names are one device (a link to it counts).
bool SameDevice(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    // A device that does not exist has an empty canonical path. Without the emptiness test, two
    // different missing devices would both give "" and count as one.
    return a == b || (!canonicalA.isEmpty() && canonicalA == canonicalB);
}

const CommandRow& RowOf(CliCommand command)
{
    for (const CommandRow& row : kCommands)
        if (row.command == command)
            return row;
    // A command without a row gets the first one, so it would pass for "identify": a new
    // `CliCommand` value must be given its row.
    return kCommands.front();
}

UsageError Error(const CliText& text, QStringList args = {})
{
    return UsageError{text, std::move(args)};
}

// The options that only some commands take: the option, and whether the
// command takes it.
std::optional<UsageError> OptionsForCommand(const CliOptions& o, const QStringList& given)
{
    const QString name = CommandName(o.command);
    const auto notWith = [&](const char* option) { return Error(cli_texts::kNotWithCommand, {QString::fromLatin1(option), name}); };
    const bool file = CommandTakesFile(o.command);
    // This asks for the name typed rather than the value kept, so "chips --chip=" is refused
    // although the chip is empty.
    if (given.contains(QStringLiteral("--chip")) && !CommandTakesChip(o.command))
        return notWith("--chip");
    if (given.contains(QStringLiteral("--port")) && o.command == CliCommand::Chips)
        return notWith("--port");
    if (given.contains(QStringLiteral("--format")) && !file)
        return notWith("--format");
    if (o.noVerify && o.command != CliCommand::Write)
        return notWith("--no-verify");
    const bool program = o.command == CliCommand::Program;
    if (o.fuseBytes && o.command != CliCommand::Fuses && !program)
        return notWith("--set");
    // --force answers a question, so it is accepted only where one can arise: reads that may
    // replace a file, and fuse bytes given with --set. "program --force" without --set is
    // therefore refused.
    const bool replacesFile = o.command == CliCommand::Read || o.command == CliCommand::EepromRead;
    const bool setsFuses = (o.command == CliCommand::Fuses || program) && o.fuseBytes;
    if (o.force && !replacesFile && !setsFuses)
        return notWith("--force");
    // The order matters: the serial check further down takes the four rows from index 2,
    // --serial-state to --serial-overwrite, by position. A row put before or among them shifts
    // that range.
    const std::pair<const char*, bool> programOnly[] = {
        {"--steps", o.steps.has_value()},
        {"--serial", o.serialPlace.has_value()},
        {"--serial-state", o.serialState.has_value()},
        {"--serial-start", o.serialStart.has_value()},
        {"--serial-step", o.serialStep.has_value()},
        {"--serial-overwrite", o.serialOverwrite},
        {"--log", o.log.has_value()},
    };
    // Inside this loop `given` is the row's flag and hides the parameter of the same name, the
    // list of options typed.
    for (const auto& [option, given] : programOnly)
        if (given && !program)
            return notWith(option);
    // Several programmers at once: only for program.
    if (o.ports.size() > 1 && !program)
        return Error(cli_texts::kPortTwice, {name});
    // One programmer cannot take two chips at once.
    for (qsizetype i = 0; i < o.ports.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (SameDevice(o.ports[i], o.ports[j]))
                return Error(cli_texts::kSamePortTwice, {o.ports[i], o.ports[j]});
    if (o.allPorts && !program)
        return notWith("--all-ports");
    if (o.allPorts && !o.ports.isEmpty())
        return Error(cli_texts::kAllPortsAndPort, {});
    if (o.repeat && !program)
        return notWith("--repeat");
    // --count needs no check of its own against the command: with --repeat, the check before has
    // already refused any command but program, and without --repeat it fails here.
    if (o.count && !o.repeat)
        return Error(cli_texts::kCountNeedsRepeat, {});
    // The settings of a serial number mean nothing without its place.
    for (const auto& [option, given] : std::span(programOnly).subspan(2, 4))
        if (given && !o.serialPlace)
            return Error(cli_texts::kNeedsSerial, {QString::fromLatin1(option)});
    // Without a state file every chip would get the same number.
    if (o.serialPlace && !o.serialState)
        return Error(cli_texts::kSerialNeedsState, {});
    return std::nullopt;
}

} // namespace

QString UsageError::shown() const
{
    // The text is looked up only when the error is shown, not when it is found. The arguments fill
    // the text's place markers from the lowest number up, so `args` must be in that order.
    QString text = Say(this->text);
    for (const QString& a : args)
        text = text.arg(a);
    return text;
}

bool RunsOnBench(const CliOptions& options)
{
    // A single --port without --repeat is not a bench run. `ports` also counts just what was
    // typed, so --all-ports leads here however many programmers are found.
    return options.command == CliCommand::Program && (options.ports.size() > 1 || options.allPorts || options.repeat);
}

QString CommandName(CliCommand command)
{
    return QString::fromLatin1(RowOf(command).name);
}

bool CommandTakesFile(CliCommand command)
{
    return RowOf(command).takesFile;
}

bool CommandTakesChip(CliCommand command)
{
    return RowOf(command).takesChip;
}

std::optional<FileFormat> ResolveFormat(const QString& path, FileFormat given)
{
    // A format given outright wins over the name, so "--format bin" with "a.hex" gives binary.
    // Nullopt means that neither the option nor the name tells the format.
    if (given != FileFormat::ByExtension)
        return given;
    const std::optional<ImageFormat> byName = ImageFormatByName(path);
    if (!byName)
        return std::nullopt;
    return *byName == ImageFormat::IntelHex ? FileFormat::Hex : FileFormat::Bin;
}

ParsedArguments ParseArguments(const QStringList& arguments)
{
    ParsedArguments result;
    CliOptions& o = result.options;
    // The system's language unless --lang says otherwise.
    o.language = EnvironmentAsksForEnglish() ? CliLanguage::English : CliLanguage::Vietnamese;
    QStringList positional;
    QStringList given;
    std::optional<UsageError> error;
    // Keeps the first error and drops later ones. Parsing goes on after a failure, so a --lang or
    // --help further along still counts.
    const auto fail = [&error](UsageError e) {
        if (!error)
            error = std::move(e);
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString a = arguments[i];
        // Everything after "--" is taken as it stands, which lets a file name begin with a dash:
        // "erase-me" needs no such help, "-a.hex" does.
        if (a == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            positional << a;
            continue;
        }
        std::optional<QString> inlineValue;
        if (a.startsWith(QLatin1String("--"))) {
            // Only the first "=" splits, so "--log=a=b.txt" gives the value "a=b.txt". Short
            // options are not split: "-q=1" ends up as an unknown option.
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            if (eq > 0) {
                inlineValue = a.mid(eq + 1);
                a = a.left(eq);
            }
        }
        // Recorded after the "=value" part is cut off, so that "--port=X" and "--port X" are both
        // found as "--port" later.
        given << a;
        // Without an inline value this takes the next argument and moves the loop's `i` past it,
        // so call it at most once per option. The next argument is taken even if it begins with a
        // dash: "--chip --quiet" makes "--quiet" the chip's name.
        const auto value = [&]() -> std::optional<QString> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            fail(Error(cli_texts::kNeedsValue, {a}));
            return std::nullopt;
        };
        const auto flag = [&](bool& field) {
            if (inlineValue)
                fail(Error(cli_texts::kTakesNoValue, {a}));
            field = true;
        };

        if (a == QLatin1String("--chip")) {
            if (auto v = value())
                o.chip = *v;
        } else if (a == QLatin1String("--port")) {
            if (auto v = value()) {
                // A path names the device from here, whatever the serial
                // library would make of a name without a leading slash.
                o.port = v->contains(QLatin1Char('/')) ? QFileInfo(*v).absoluteFilePath() : *v;
                // `port` ends up as the last one typed, while `ports` keeps them all in order for
                // the duplicate check and the bench.
                o.ports << o.port;
            }
        } else if (a == QLatin1String("--all-ports")) {
            flag(o.allPorts);
        } else if (a == QLatin1String("--repeat")) {
            flag(o.repeat);
        } else if (a == QLatin1String("--count")) {
            if (auto v = value()) {
                bool ok = false;
                // `toInt` reads decimal and reports failure on overflow, so "0", "-3", "0x10" and
                // a number too big for an int are all refused.
                const int n = v->toInt(&ok);
                if (ok && n >= 1)
                    o.count = n;
                else
                    fail(Error(cli_texts::kBadCount, {*v}));
            }
        } else if (a == QLatin1String("--format")) {
            if (auto v = value()) {
                if (*v == QLatin1String("hex"))
                    o.format = FileFormat::Hex;
                else if (*v == QLatin1String("bin"))
                    o.format = FileFormat::Bin;
                else
                    fail(Error(cli_texts::kBadFormat, {*v}));
            }
        } else if (a == QLatin1String("--set")) {
            // The text is kept as typed, as it is for the steps, serial and log options below; its
            // form is not checked in this parser. Even an empty value counts as given in the
            // checks that follow.
            if (auto v = value())
                o.fuseBytes = *v;
        } else if (a == QLatin1String("--steps")) {
            if (auto v = value())
                o.steps = *v;
        } else if (a == QLatin1String("--serial")) {
            if (auto v = value())
                o.serialPlace = *v;
        } else if (a == QLatin1String("--serial-state")) {
            if (auto v = value())
                o.serialState = *v;
        } else if (a == QLatin1String("--serial-start")) {
            if (auto v = value())
                o.serialStart = *v;
        } else if (a == QLatin1String("--serial-step")) {
            if (auto v = value())
                o.serialStep = *v;
        } else if (a == QLatin1String("--log")) {
            if (auto v = value())
                o.log = *v;
        } else if (a == QLatin1String("--timeout")) {
            if (auto v = value()) {
                bool ok = false;
                const double t = v->toDouble(&ok);
                if (ok && t >= kMinTimeout && t <= kMaxTimeout)
                    o.timeout = t;
                else
                    fail(Error(cli_texts::kBadTimeout, {QString::number(kMinTimeout), QString::number(kMaxTimeout), *v}));
            }
        } else if (a == QLatin1String("--lang")) {
            if (auto v = value()) {
                if (*v == QLatin1String("vi"))
                    o.language = CliLanguage::Vietnamese;
                else if (*v == QLatin1String("en"))
                    o.language = CliLanguage::English;
                else
                    fail(Error(cli_texts::kBadLanguage, {*v}));
            }
        } else if (a == QLatin1String("--no-verify")) {
            flag(o.noVerify);
        } else if (a == QLatin1String("--serial-overwrite")) {
            flag(o.serialOverwrite);
        } else if (a == QLatin1String("--classic-protocol")) {
            flag(o.classicProtocol);
        } else if (a == QLatin1String("--max-baud")) {
            if (auto v = value()) {
                bool ok = false;
                const int baud = v->toInt(&ok);
                if (ok && (baud == 57600 || baud == 500000 || baud == 1000000))
                    o.maxBaud = baud;
                else
                    fail(Error(cli_texts::kBadMaxBaud, {*v}));
            }
        } else if (a == QLatin1String("--force")) {
            flag(o.force);
        } else if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            flag(o.quiet);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            flag(o.help);
        } else if (a == QLatin1String("--version")) {
            flag(o.version);
        } else {
            fail(Error(cli_texts::kUnknownOption, {a}));
        }
    }

    // Help and version need no command, so they return before one is demanded. An error from the
    // options already read is still handed back beside them.
    if (o.help || o.version) {
        result.error = error;
        return result;
    }
    if (!error) {
        if (positional.isEmpty()) {
            fail(Error(cli_texts::kNoCommand));
        } else {
            const QString name = positional.takeFirst();
            const CommandRow* row = nullptr;
            for (const CommandRow& r : kCommands)
                if (name == QLatin1String(r.name))
                    row = &r;
            if (!row) {
                fail(Error(cli_texts::kUnknownCommand, {name}));
            } else {
                o.command = row->command;
                if (row->takesFile) {
                    if (positional.isEmpty())
                        fail(Error(cli_texts::kNeedsFile, {name}));
                    else
                        o.file = positional.takeFirst();
                }
                // Whatever is left once the command and its file are taken is too much: "read
                // a.hex b.hex" names b.hex, while "erase a.hex" names a.hex.
                if (!positional.isEmpty())
                    fail(Error(cli_texts::kExtraArgument, {positional.first()}));
                if (row->takesChip && o.chip.isEmpty())
                    fail(Error(cli_texts::kNeedsChip, {name}));
                if (auto e = OptionsForCommand(o, given))
                    fail(*e);
                // Checked last and only without an earlier error, so a missing file name is not
                // also tested for its extension. A name that tells no format needs --format.
                if (row->takesFile && !error && !ResolveFormat(o.file, o.format))
                    fail(Error(cli_texts::kUnknownExtension, {o.file}));
            }
        }
    }
    result.error = error;
    return result;
}
