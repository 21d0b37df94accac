#include "cli/cli_run.h"

#include "base/data_buffer.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/checksum_text.h"
#include "buffer/image_checksums.h"
#include "buffer/image_load.h"
#include "buffer/image_save.h"
#include "buffer/intel_hex_write.h"
#include "buffer/serial_number.h"
#include "buffer/serial_state.h"
#include "chips/catalogue.h"
#include "chips/chip_table.h"
#include "chips/signature.h"
#include "chips/size_display.h"
#include "cli/bench_run.h"
#include "cli/chip_choice.h"
#include "cli/cli_console.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/fuse_view.h"
#include "cli/help_layout.h"
#include "fuses/fuse_layouts.h"
#include "cli/image_files.h"
#include "cli/interrupt_signals.h"
#include "link/interruption.h"
#include "ops/op_guard.h"
#include "cli/port_finder.h"
#include "cli/terminal_progress.h"
#include "link/link.h"
#include "link/open_problem_text.h"
#include "link/qt_serial_line.h"
#include "ops/operation_context.h"
#include "ops/programmer_session.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/production/production_chip.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void PrintOut(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintError(const QString& text)
{
    std::fputs((Say(cli_texts::kProgramPrefix) + text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// ---- chips and ports: no chip, no programmer session ---------------------------------------

int ListChips()
{
    PrintOut(Say(cli_texts::kChipsHeader));
    for (const GroupRows& group : CatalogueGroups())
        for (const ChipEntry& chip : group.chips)
            PrintOut(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(QString::fromLatin1(chip.name), QString::fromLatin1(chip.group))
                         .arg(chip.flashSize)
                         .arg(chip.eepromSize));
    return kExitDone;
}

int ListPorts(const CliOptions& options)
{
    SteadyClock clock;
    QtEventPump pump;
    const PortMap map = options.port.isEmpty() ? PortMap::fromEnvironment() : PortMap({options.port});
    bool anyDevice = false;
    bool anyProgrammer = false;
    for (int n = 1; n <= PortMap::kPortCount; ++n) {
        const QString device = map.deviceFor(n);
        if (device.isEmpty())
            continue;
        anyDevice = true;
        QString why;
        QString answer;
        switch (ProbeDevice(device, n, clock, pump, why)) {
        case DeviceAnswer::Programmer:
            anyProgrammer = true;
            answer = Say(cli_texts::kPortAnswers);
            break;
        case DeviceAnswer::Silent:
            answer = Say(cli_texts::kPortSilent);
            break;
        case DeviceAnswer::CannotOpen:
            answer = Say(cli_texts::kPortCannotOpen).arg(why);
            break;
        }
        PrintOut(QStringLiteral("%1\t%2\t%3").arg(n).arg(device, answer));
    }
    if (!anyDevice) {
        PrintError(Say(cli_texts::kNoPorts));
        return kExitNoProgrammer;
    }
    return anyProgrammer ? kExitDone : kExitNoProgrammer;
}

// ---- A command on a chip ------------------------------------------------------------------------

// One command on the chip named, run as the main window runs its buttons: the
// same operations, the same handshake, with the command line playing the
// front end's roles. Everything that can be checked before the programmer is
// asked for anything (the files, the bytes of --set) is checked first.
class ChipCommand {
public:
    ChipCommand(const CliOptions& options, const ChipEntry& chip)
        : o_(options),
          named_(chip),
          map_(std::make_shared<PortMap>(options.port.isEmpty() ? PortMap::fromEnvironment() : PortMap({options.port}))),
          port_(map_),
          session_(port_, clock_, pump_),
          progress_(stderr, !options.quiet && ::isatty(fileno(stderr)), clock_),
          console_(progress_, clock_, {options.quiet, options.timeout, options.force})
    {
        // The programmer's silence beyond --timeout stops the operation.
        session_.attach(console_, options.timeout);
        session_.link().setClassicProtocol(options.classicProtocol);
        session_.link().setMaxBaud(options.maxBaud);
        // --chip, as if picked in the window's lists.
        session_.selection().selectGroup(QString::fromLatin1(chip.group));
        session_.selection().selectChipPosition(chip.position);
    }

    int run()
    {
        try {
            const int status = runCommand();
            progress_.clearLine();
            if (interruption::Requested())
                return interrupted();
            return status;
        } catch (const ProgrammerGone&) {
            console_.printError(Say(cli_texts::kProgrammerGone));
        } catch (const OperationStopped&) {
            if (interruption::Requested())
                return interrupted();
            console_.printError(Say(cli_texts::kProgrammerGone));
        } catch (const std::exception& failure) {
            console_.printError(QString::fromLocal8Bit(failure.what()));
        }
        return kExitProgrammerError;
    }

    int interrupted()
    {
        progress_.clearLine();
        console_.printError(Say(cli_texts::kInterrupted));
        return kExitInterrupted;
    }

private:
    int runCommand()
    {
        switch (o_.command) {
        case CliCommand::Identify: return identify();
        case CliCommand::Read: return readInto(ReadChip);
        case CliCommand::EepromRead: return readInto(ReadEeprom);
        case CliCommand::Write: return write();
        case CliCommand::Verify: return verify();
        case CliCommand::BlankCheck: return blankCheck();
        case CliCommand::Erase: return erase();
        case CliCommand::EepromWrite: return writeEeprom();
        case CliCommand::Fuses: return fuses();
        case CliCommand::Checksum: return checksum();
        case CliCommand::Program: return program();
        case CliCommand::Chips:
        case CliCommand::Ports: break;
        }
        return kExitUsage;
    }

    QString chipName() const { return QString::fromLatin1(named_.name); }
    bool hexFile() const { return ResolveFormat(o_.file, o_.format) == FileFormat::Hex; }

    // ---- The steps ------------------------------------------------------------------------

    // The FILE into the buffer by the loader of the open-file button, which
    // refuses a damaged file or one the chip cannot hold; then refused as
    // the write would refuse it when it is larger than `limit` bytes (the
    // memory written, the EEPROM's smaller than the flash the load checks
    // against), before any programmer is asked for anything.
    std::optional<int> loadFile(qint64 limit, const QString& memory)
    {
        console_.setFileToOpen({o_.file, hexFile() ? 0 : 1});
        const std::optional<OperationResult> loaded = session_.run(LoadProgramFile);
        if (!loaded || !loaded->ok())
            return kExitFileError;
        loadedBytes_ = loaded->bytes;
        if (BufferBytes(session_.buffer()) > limit) {
            console_.printError(VniToUnicode(texts::kImageLargerThanChip).arg(BufferBytes(session_.buffer())).arg(limit).arg(memory));
            return kExitFileError;
        }
        return std::nullopt;
    }

    // The checksums of the image's first `size` bytes, as the window shows them.
    QString checksums(qint64 size) const { return ChecksumText(ChecksumsOf(session_.buffer(), size)); }

    // The programmer found (or taken from --port) and connected by the handshake.
    bool connect()
    {
        int number = 1;
        if (o_.port.isEmpty()) {
            map_->refresh();
            QStringList devices;
            for (const QString& d : map_->devices())
                if (!d.isEmpty())
                    devices << d;
            if (devices.isEmpty()) {
                console_.printError(Say(cli_texts::kNoPorts));
                return false;
            }
            number = FindProgrammerPort(map_, clock_, pump_);
            if (number == 0) {
                console_.printError(Say(cli_texts::kNoProgrammerAnywhere).arg(devices.join(QStringLiteral(", "))));
                return false;
            }
        }
        const QString device = map_->deviceFor(number);
        if (!port_.open(number)) {
            // Why, naming the device, and what to do about it.
            console_.printError(OpenProblemText(number, port_.openProblem(), port_.errorText()));
            return false;
        }
        try {
            session_.connect();
        } catch (const ProgrammerGone&) {
            console_.printError(Say(cli_texts::kNoProgrammerOn).arg(device));
            return false;
        }
        console_.printResult(Say(cli_texts::kConnectedOn).arg(device));
        return true;
    }

    // One operation as a click of its button runs it, then the reconnect it
    // left waiting, as the window's session runs it once idle. How it ended
    // decides what the command does; after a failure the command ends
    // without waiting for the programmer.
    OperationResult operation(void (*handler)(OperationContext&))
    {
        // Nothing else runs in the command line: the session always takes it.
        OperationResult result;
        if (const std::optional<OperationResult> ran = session_.run(handler))
            result = *ran;
        else
            result.end = OperationEnd::Failed;
        if (result.end != OperationEnd::Failed && result.end != OperationEnd::Stopped)
            session_.settle();
        return result;
    }

    // The signature read and checked against the chip named.
    bool identifyNamedChip(bool printDecoding)
    {
        const OperationResult identified = operation(IdentifySignature);
        if (!identified.ok())
            return false;
        return signatureNamesChip(identified, printDecoding);
    }

    // The last signature must name the chip of --chip: by the position its
    // decoding selected, or by a line of the decoding (a chip it names
    // without selecting it).
    bool signatureNamesChip(const OperationResult& result, bool printDecoding)
    {
        if (result.signatureLines.isEmpty())
            return false;
        if (printDecoding)
            PrintOut(result.signatureLines.join(QLatin1Char('\n')));
        if (SignaturePair(result.signature, 1) == "FF") {
            console_.printError(VniToUnicode(texts::kNoChipIdentified));
            return false;
        }
        if (result.identifiedPosition && *result.identifiedPosition != named_.position) {
            console_.printError(Say(cli_texts::kOtherChip).arg(session_.selection().chipName(), chipName()));
            return false;
        }
        if (!result.identifiedPosition && !result.signatureLines.contains(chipName())) {
            console_.printError(Say(cli_texts::kUnnamedChip).arg(chipName()));
            return false;
        }
        return true;
    }

    // Bytes that can lock the user out of the chip only with --force, else
    // refused with what they would do; allowed ones stand in for the
    // configuration window.
    bool fuseBytesAllowed(const ConfigBytes& before, const ConfigBytes& after, int count)
    {
        const std::vector<RiskyFuseChange> risky = RiskyChanges(chipName(), before, after, count);
        if (!risky.empty() && !o_.force) {
            console_.printError(Say(cli_texts::kRiskyHead).arg(chipName()));
            for (const RiskyFuseChange& change : risky)
                console_.printNote(RiskLine(change));
            console_.printNote(Say(cli_texts::kAddForce));
            return false;
        }
        console_.setFuseBytes(after);
        return true;
    }

    // ---- The commands ------------------------------------------------------------------------

    // The signature and its decoding, then the programmer's identification
    // where it gave one.
    int identify()
    {
        if (!connect())
            return kExitNoProgrammer;
        const bool named = identifyNamedChip(true);
        if (!console_.programmer().isEmpty())
            PrintOut(Say(cli_texts::kProgrammerIs).arg(console_.programmer()));
        return named ? kExitDone : kExitProgrammerError;
    }

    // read and eeprom-read: the memory into the FILE.
    int readInto(void (*handler)(OperationContext&))
    {
        const bool eeprom = handler == ReadEeprom;
        OutputFile out;
        QString why;
        if (!out.prepare(o_.file, o_.force, why)) {
            console_.printError(why);
            return kExitFileError;
        }
        if (!connect())
            return kExitNoProgrammer;
        const OperationResult read = operation(handler);
        if (!read.ok())
            return kExitProgrammerError;
        const qint64 size = read.bytes;
        const QByteArray bytes = ImageFileBytes(session_.buffer(), size);
        if (!out.write(hexFile() ? IntelHexText(bytes) : bytes, why)) {
            console_.printError(why);
            return kExitFileError;
        }
        console_.printResult(Say(eeprom ? cli_texts::kEepromReadDone : cli_texts::kReadDone)
                                 .arg(size)
                                 .arg(chipName(), Shown(o_.file)));
        console_.printResult(checksums(size));
        return kExitDone;
    }

    int write()
    {
        if (const auto refused = loadFile(named_.flashSize, chipName()))
            return *refused;
        const qint64 size = loadedBytes_;
        if (!connect())
            return kExitNoProgrammer;
        session_.selection().setVerifyTicked(!o_.noVerify);
        const OperationResult written = operation(WriteChip);
        if (written.end == OperationEnd::Differs)
            return kExitVerifyMismatch;
        if (!written.ok() || (!o_.noVerify && written.verifiedSame != true))
            return kExitProgrammerError;
        console_.printResult(Say(cli_texts::kWriteDone).arg(size).arg(Shown(o_.file), chipName()));
        console_.printResult(checksums(size));
        return kExitDone;
    }

    int verify()
    {
        if (const auto refused = loadFile(named_.flashSize, chipName()))
            return *refused;
        if (!connect())
            return kExitNoProgrammer;
        const OperationResult verified = operation(VerifyChip);
        if (verified.end == OperationEnd::Differs)
            return kExitVerifyMismatch;
        if (!verified.ok() || verified.verifiedSame != true)
            return kExitProgrammerError;
        return kExitDone;
    }

    // blank-check: what the chip holds, against an erased chip's all FF.
    int blankCheck()
    {
        if (!connect())
            return kExitNoProgrammer;
        const OperationResult checked = operation(BlankCheck);
        if (checked.end == OperationEnd::Differs)
            return kExitVerifyMismatch;
        if (!checked.ok() || checked.blank != true)
            return kExitProgrammerError;
        return kExitDone;
    }

    int erase()
    {
        if (!connect())
            return kExitNoProgrammer;
        if (!operation(EraseChip).ok())
            return kExitProgrammerError;
        console_.printResult(Say(cli_texts::kEraseDone).arg(chipName()));
        return kExitDone;
    }

    int writeEeprom()
    {
        if (const auto refused = loadFile(named_.eepromSize, QStringLiteral("EEPROM ") + chipName()))
            return *refused;
        const qint64 size = loadedBytes_;
        if (!connect())
            return kExitNoProgrammer;
        if (!operation(WriteEeprom).ok())
            return kExitProgrammerError;
        console_.printResult(Say(cli_texts::kEepromWriteDone).arg(size).arg(Shown(o_.file), chipName()));
        console_.printResult(checksums(size));
        return kExitDone;
    }

    // checksum: the FILE loaded as the window loads it for this chip (a
    // file the chip cannot hold is refused), and its sums; no programmer.
    int checksum()
    {
        if (const auto refused = loadFile(named_.flashSize, chipName()))
            return *refused;
        PrintOut(checksums(named_.flashSize));
        return kExitDone;
    }

    // The plan of program's options, or nullopt with `status` set (what was
    // wrong is printed). Everything is checked before the file is loaded
    // or the programmer asked for anything.
    std::optional<ProductionPlan> productionPlan(int& status)
    {
        const auto usage = [this, &status](const QString& text) {
            console_.printError(text);
            console_.printNote(Say(cli_texts::kSeeHelp));
            status = kExitUsage;
            return std::nullopt;
        };
        const bool avr = IsAvrGroup(QString::fromLatin1(named_.group));
        std::vector<ProgramStep> steps{ProgramStep::Write, ProgramStep::Verify};
        if (o_.steps) {
            steps.clear();
            for (const QString& name : o_.steps->split(QLatin1Char(','))) {
                const std::optional<ProgramStep> step = ProgramStepNamed(name);
                if (!step)
                    return usage(Say(cli_texts::kBadStep).arg(name));
                steps.push_back(*step);
            }
        }
        if (const std::optional<ProgramStep> missing = FirstStepNotForFamily(steps, named_.familyCode))
            return usage(Say(cli_texts::kStepNotForChip).arg(chipName(), ProgramStepName(*missing)));
        const bool lock = std::find(steps.begin(), steps.end(), ProgramStep::Lock) != steps.end();
        const int fuseCount = FuseByteCount(named_.familyCode);
        if (o_.fuseBytes && !(lock && avr))
            return usage(Say(cli_texts::kSetNeedsAvrLock));
        if (lock && avr && !o_.fuseBytes)
            return usage(Say(cli_texts::kLockNeedsSet).arg(chipName()));
        if (o_.fuseBytes && !ParseFuseBytes(*o_.fuseBytes, fuseCount, {}))
            return usage(Say(cli_texts::kBadFuseBytes).arg(chipName()).arg(fuseCount).arg(FuseBytesPattern(fuseCount), *o_.fuseBytes));

        ProductionPlan plan;
        plan.steps = steps;
        plan.logPath = o_.log ? QFileInfo(*o_.log).absoluteFilePath() : QString();
        if (o_.fuseBytes)
            plan.lockBytes = ChosenLockBytes{*ParseFuseBytes(*o_.fuseBytes, fuseCount, {}), o_.force, chipName()};
        if (o_.serialPlace) {
            const SerialPlaceParse place = ParseSerialPlace(*o_.serialPlace);
            if (!place.place)
                return usage(place.error);
            const auto number = [&](const std::optional<QString>& typed, const char* option, quint64 min) -> std::optional<quint64> {
                if (!typed)
                    return 1;
                const std::optional<quint64> value = ParseSerialValue(*typed, min);
                if (!value) {
                    console_.printError(Say(cli_texts::kBadSerialValue).arg(QString::fromLatin1(option)).arg(min).arg(*typed));
                    console_.printNote(Say(cli_texts::kSeeHelp));
                }
                return value;
            };
            const std::optional<quint64> start = number(o_.serialStart, "--serial-start", 0);
            const std::optional<quint64> step = number(o_.serialStep, "--serial-step", 1);
            if (!start || !step) {
                status = kExitUsage;
                return std::nullopt;
            }
            SerialPlan serial{*place.place, QFileInfo(*o_.serialState).absoluteFilePath(), *start, *step, o_.serialOverwrite};
            if (const QString problem = SameFilesProblem(plan.logPath, serial.statePath, QFileInfo(o_.file).absoluteFilePath());
                !problem.isEmpty()) {
                console_.printError(problem);
                status = kExitFileError;
                return std::nullopt;
            }
            // What the next chip would get, checked now: the number is
            // taken only once the file is loaded, just before the chip.
            const SerialStateRead next = SerialState(serial.statePath, serial.start, serial.step).peek();
            if (!next.error.isEmpty()) {
                console_.printError(next.error);
                status = kExitFileError;
                return std::nullopt;
            }
            if (const QString problem = SerialProblem(serial.place, *next.next, named_.flashSize, chipName()); !problem.isEmpty())
                return usage(problem);
            plan.serial = serial;
        }
        return plan;
    }

    // program: the steps of --steps on the chip, the serial number of
    // --serial stamped into a copy of the image, one line in the --log; on
    // several programmers at once (RunsOnBench), each on its own chip.
    int program()
    {
        int status = kExitDone;
        const std::optional<ProductionPlan> plan = productionPlan(status);
        if (!plan)
            return status;
        const std::vector<ProgramStep>& steps = plan->steps;
        if (const auto refused = loadFile(named_.flashSize, chipName()))
            return *refused;
        if (RunsOnBench(o_))
            return RunProgramOnBench(o_, named_, *plan, console_, ::isatty(fileno(stderr)));
        // Everything the chip needs, before the programmer is asked for
        // anything: the log open, the number taken from the state file.
        ProductionChip chip(session_, *plan);
        if (const QString refusal = chip.prepare(); !refusal.isEmpty()) {
            console_.printError(refusal);
            if (chip.serialOverData()) {
                console_.printNote(Say(cli_texts::kSerialOverwriteHint));
                return kExitUsage;
            }
            return kExitFileError;
        }
        if (!connect())
            return kExitNoProgrammer;
        if (chip.serial())
            console_.printResult(Say(cli_texts::kSerialForChip).arg(chipName()).arg(*chip.serial()));

        ProgramHooks hooks;
        // An interruption ends the chip between two steps.
        hooks.afterStep = [](const OperationResult&) { return !interruption::Requested(); };
        const ProductionChipRun run = chip.run(hooks);
        const ProgramOutcome& outcome = run.outcome;

        status = kExitDone;
        if (outcome.passed) {
            QStringList names;
            for (const ProgramStep step : AllProgramSteps())
                if (std::find(steps.begin(), steps.end(), step) != steps.end())
                    names << ProgramStepName(step);
            console_.printResult(Say(cli_texts::kProgramPassed).arg(chipName(), names.join(QLatin1Char(',')), Shown(o_.file)));
            console_.printResult(ChecksumText(outcome.sums));
        } else if (outcome.failedStep) {
            const QString why = outcome.failure.message.isEmpty() ? Say(cli_texts::kProgramNotPassed) : outcome.failure.message;
            console_.printError(Say(cli_texts::kProgramFailed).arg(chipName(), ProgramStepName(*outcome.failedStep), why));
            if (outcome.failure.lockoutRefused)
                console_.printNote(Say(cli_texts::kAddForce));
            status = outcome.failure.end == OperationEnd::Differs ? kExitVerifyMismatch : kExitProgrammerError;
        } else {
            status = kExitInterrupted;
        }
        if (!run.logError.isEmpty()) {
            console_.printError(run.logError);
            if (status == kExitDone)
                status = kExitFileError;
        }
        return status;
    }

    // fuses, and fuses --set: the bytes read by the signature, the lock with
    // the bytes given in place of the configuration window, and the bytes
    // read back by the signature that follows the lock.
    int fuses()
    {
        const int count = FuseByteCount(named_.familyCode);
        if (o_.fuseBytes && !ParseFuseBytes(*o_.fuseBytes, count, {})) {
            console_.printError(Say(cli_texts::kBadFuseBytes)
                                    .arg(chipName())
                                    .arg(count)
                                    .arg(FuseBytesPattern(count), *o_.fuseBytes));
            console_.printNote(Say(cli_texts::kSeeHelp));
            return kExitUsage;
        }
        if (!connect())
            return kExitNoProgrammer;
        if (!identifyNamedChip(false))
            return kExitProgrammerError;
        const ConfigBytes before = BytesOf(session_.chipConfig());
        if (!o_.fuseBytes) {
            for (const QString& line : FuseViewLines(chipName(), before, count))
                PrintOut(line);
            return kExitDone;
        }

        const ConfigBytes after = *ParseFuseBytes(*o_.fuseBytes, count, before);
        if (!fuseBytesAllowed(before, after, count))
            return kExitUsage;
        const OperationResult lock = operation(LockChip);
        if (!lock.ok())
            return kExitProgrammerError;
        // The lock identifies the chip again: that reading is the check.
        if (!signatureNamesChip(lock, false))
            return kExitProgrammerError;
        if (!ConfigurationReadable(chipName())) {
            console_.printResult(Say(cli_texts::kFusesNotReadable).arg(chipName(), FuseBytesText(after, count)));
            return kExitDone;
        }
        const ConfigBytes readBack = BytesOf(session_.chipConfig());
        if (!SameNamedBits(chipName(), readBack, after, count)) {
            console_.printError(Say(cli_texts::kFuseReadBack)
                                    .arg(chipName(), FuseBytesText(readBack, count), FuseBytesText(after, count)));
            return kExitProgrammerError;
        }
        for (const QString& line : FuseViewLines(chipName(), readBack, count))
            PrintOut(line);
        console_.printResult(Say(cli_texts::kFusesSet).arg(chipName(), FuseBytesText(after, count)));
        return kExitDone;
    }

    const CliOptions& o_;
    const ChipEntry& named_;
    SteadyClock clock_;
    QtEventPump pump_;
    std::shared_ptr<PortMap> map_;  // shared by the search and the port
    QtSerialLine port_;
    ProgrammerSession session_;
    TerminalProgress progress_;
    CliConsole console_;
    qint64 loadedBytes_ = 0;  // the image size of the FILE loaded
};

int UsageFailure(const QString& text)
{
    PrintError(text);
    std::fputs((Say(cli_texts::kSeeHelp) + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return kExitUsage;
}

} // namespace

int RunCommandLine(const QStringList& arguments)
{
    const ParsedArguments parsed = ParseArguments(arguments);
    const CliOptions& options = parsed.options;
    SetCliLanguage(options.language);
    if (parsed.error)
        return UsageFailure(parsed.error->shown());
    if (options.help) {
        std::fputs(AlignedHelp(Say(cli_texts::kHelp)).toUtf8().constData(), stdout);
        return kExitDone;
    }
    if (options.version) {
        PrintOut(Say(cli_texts::kVersion)
                     .arg(QStringLiteral("%1.%2.%3").arg(CORVENA_VERSION_MAJOR).arg(CORVENA_VERSION_MINOR).arg(CORVENA_VERSION_PATCH)));
        return kExitDone;
    }
    if (options.command == CliCommand::Chips)
        return ListChips();
    if (options.command == CliCommand::Ports)
        return ListPorts(options);

    const ChipEntry* chip = FindChip(options.chip);
    if (!chip) {
        QString text = Say(cli_texts::kUnknownChip).arg(options.chip);
        const QStringList close = CloseChipNames(options.chip);
        text += QLatin1Char('\n') + (close.isEmpty() ? Say(cli_texts::kListChips)
                                                     : Say(cli_texts::kCloseNames).arg(close.join(QStringLiteral(", "))));
        return UsageFailure(text);
    }
    if (const std::optional<CliText> refusal = CommandRefusal(options.command, *chip))
        return UsageFailure(Say(*refusal).arg(QString::fromLatin1(chip->name)));

    InstallInterruptSignals();
    ChipCommand command(options, *chip);
    return command.run();
}
