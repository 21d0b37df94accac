/*
 * Makes both messages, then installs one handler for three signals. The request flag tells the
 * handler whether a signal is the first or a later one.
 */
#include "cli/interrupt_signals.h"

#include "cli/cli_run.h"
#include "cli/cli_texts.h"
#include "link/interruption.h"

#include <QByteArray>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// The messages, made before any signal can come: a handler may only write.
struct Note {
    char text[512];
    std::size_t size;
};
Note g_finishing{};
Note g_quitting{};

void Prepare(Note& note, const QString& text)
{
    const QByteArray bytes = (Say(cli_texts::kProgramPrefix) + text + QLatin1Char('\n')).toUtf8();
    // Cut at 512 bytes and without a closing zero, as Write goes by size.
    note.size = std::min<std::size_t>(std::size_t(bytes.size()), sizeof note.text);
    std::memcpy(note.text, bytes.constData(), note.size);
}

void Write(const Note& note)
{
    ssize_t ignored = ::write(STDERR_FILENO, note.text, note.size);
    (void)ignored;
}

extern "C" void OnInterrupt(int)
{
    if (interruption::Requested()) {
        // _exit skips destructors and exit handlers, which are not fit to run inside a signal
        // handler.
        Write(g_quitting);
        ::_exit(kExitInterrupted);
    }
    interruption::Request();
    Write(g_finishing);
}

} // namespace

void InstallInterruptSignals()
{
    Prepare(g_finishing, Say(cli_texts::kInterruptFinishing));
    Prepare(g_quitting, Say(cli_texts::kInterruptQuitting));
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets many system calls resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}
