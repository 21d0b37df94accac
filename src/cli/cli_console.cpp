#include "cli/cli_console.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "cli/cli_texts.h"

#include <cstdio>

namespace {

// How a message is printed, told by its caption: the message window's kinds.
enum class Said {
    Result,      // a result the user is told (printed unless quiet)
    Failure,     // an operation failed or refused (printed as an error)
    VerifyOk,    // "Verify Ok !" (a result)
    VerifyWrong, // "Verify Wrong !" with where the chip differs (printed)
    Signature,   // the signature's decoding (the command prints it from the result)
    Warning,     // done all the same, with a warning (printed)
};

Said Kind(const QString& caption)
{
    if (caption.isEmpty() || caption == QString::fromUtf8(texts::kMessageCaption)
        || caption == QString::fromUtf8(texts::kSignatureErrorCaption))
        return Said::Failure;
    if (caption == QString::fromUtf8(texts::kVerifyWrongCaption))
        return Said::VerifyWrong;
    if (caption == QString::fromUtf8(texts::kVerifyOkCaption))
        return Said::VerifyOk;
    if (caption.startsWith(QString::fromUtf8(texts::kSignatureCaptionPrefix)))
        return Said::Signature;
    if (caption == VniToUnicode(texts::kWarningCaption))
        return Said::Warning;
    return Said::Result;
}

} // namespace

CliConsole::CliConsole(TerminalProgress& progress, Clock& clock, Settings settings, std::FILE* out)
    : progress_(progress), clock_(clock), settings_(settings), out_(out)
{
}

void CliConsole::print(const QString& text)
{
    progress_.clearLine();
    std::fputs(text.toUtf8().constData(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void CliConsole::printResult(const QString& text)
{
    if (!settings_.quiet)
        print(text);
}

void CliConsole::printError(const QString& text)
{
    print(Say(cli_texts::kProgramPrefix) + text);
}

void CliConsole::printNote(const QString& text)
{
    print(text);
}

void CliConsole::showMessage(const QString& caption, const QString& text, bool exitButton)
{
    if (exitButton) {
        // The handshake's attempts failed ten times more. The window's OK lets
        // them go on; the command line lets them go on for --timeout.
        if (clock_.now() - handshakeStarted_ >= settings_.timeout)
            throw ProgrammerGone();
        return;
    }
    // The message window breaks lines at CR (the signature's lines).
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    switch (Kind(caption)) {
    case Said::Failure:
        printError(lines);
        break;
    case Said::VerifyWrong:
        print(lines);
        break;
    case Said::Result:
    case Said::VerifyOk:
        printResult(lines);
        break;
    case Said::Signature:
        break;
    case Said::Warning:
        printNote(caption + QStringLiteral(": ") + lines);
        break;
    }
}

void CliConsole::show(const SessionEvent& event)
{
    using Kind = SessionEvent::Kind;
    switch (event.kind) {
    case Kind::Status:
        progress_.setStatus(event.text);
        break;
    case Kind::Connecting:
        handshakeStarted_ = clock_.now();
        break;
    case Kind::NoConnection:
        showMessage(QString(), event.text, true);
        break;
    case Kind::Connected:
        progress_.connected();
        break;
    case Kind::ProgrammerNamed:
        programmer_ = event.text;
        break;
    case Kind::ProgressRange:
        progress_.setProgressMax(event.value);
        break;
    case Kind::Progress:
        progress_.showProgress(event.value);
        break;
    case Kind::ProgressReset:
        progress_.resetProgress();
        break;
    case Kind::Message:
        showMessage(event.caption, event.text, event.on);
        break;
    case Kind::Note:
        printResult(event.text);
        break;
    case Kind::ReconnectPending:
    case Kind::Result:
    case Kind::ProgressIdle:
    case Kind::ProgressShown:
    case Kind::SelectionChanged:
        break;  // the command's own output tells how it ended
    }
}

std::optional<FileChoice> CliConsole::askOpenFile()
{
    return std::exchange(fileToOpen_, std::nullopt);
}

bool CliConsole::askStopWaiting(double silentSeconds)
{
    printError(Say(cli_texts::kSilenceStopped).arg(silentSeconds));
    return true;
}

bool CliConsole::askConfirmation(const QString& caption, const QString& text)
{
    // Shown either way: what --force said yes to, or why nothing was done.
    printNote(caption + QStringLiteral(": ") + text);
    return settings_.force;
}

void CliConsole::editConfiguration(const QString&, const ChipConfig&, FuseSelection& selection)
{
    if (!fuseBytes_)
        return;  // cancelled: nothing is sent
    selection.byte1 = (*fuseBytes_)[0];
    selection.byte2 = (*fuseBytes_)[1];
    selection.byte3 = (*fuseBytes_)[2];
    selection.byte4 = (*fuseBytes_)[3];
    selection.accepted = true;
}
