#pragma once
#include "cli/terminal_progress.h"
#include "link/clock.h"
#include "ops/front_end.h"

#include <QString>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>

// The handshake's attempts went on for the whole time limit without an
// answer: the command line gives up where the window would show its message
// with the exit button again.
struct ProgrammerGone : std::runtime_error {
    ProgrammerGone() : std::runtime_error("no answer from the programmer") {}
};

// The front end of a session, as the command line plays it: the progress on
// a terminal line, the messages printed. Nobody sits at the keyboard, so
// every question has its answer beforehand:
// - a message is printed (results on standard error unless quiet, failures
//   always); how the operation ended comes from its result, not from here;
// - the file to open is the FILE of the command line, saving is never asked;
// - the programmer's silence beyond --timeout stops the operation;
// - the configuration window gives the bytes of fuses --set, or is cancelled;
// - the handshake's every-tenth-attempt message lets the attempts go on until
//   --timeout has passed, then ends the command (ProgrammerGone);
// - the window, its lists and its buttons do not exist.
class CliConsole final : public FrontEnd {
public:
    struct Settings {
        bool quiet = false;
        double timeout = 5.0;
        bool force = false;  // yes to the questions before what cannot be undone
    };
    // Messages go to `out` (standard error of the command).
    CliConsole(TerminalProgress& progress, Clock& clock, Settings settings, std::FILE* out = stderr);

    // ---- Answers given beforehand -----------------------------------------------------------
    void setFileToOpen(FileChoice choice) { fileToOpen_ = std::move(choice); }
    // The bytes that stand in for the configuration window.
    void setFuseBytes(std::optional<std::array<int, 4>> bytes) { fuseBytes_ = bytes; }

    // ---- Printing ------------------------------------------------------------------------
    void printResult(const QString& text);  // unless quiet
    // The programmer's identification, once it gave one ("" otherwise).
    const QString& programmer() const { return programmer_; }
    void printError(const QString& text);   // always, "corvena-cli: " first
    void printNote(const QString& text);    // always (the lines under an error)

    // ---- FrontEnd ------------------------------------------------------------------------------
    void show(const SessionEvent& event) override;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    bool askStopWaiting(double silentSeconds) override;
    bool askConfirmation(const QString& caption, const QString& text) override;
    void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection) override;

private:
    QString programmer_;
    void print(const QString& text);
    void showMessage(const QString& caption, const QString& text, bool exitButton);

    TerminalProgress& progress_;
    Clock& clock_;
    Settings settings_;
    std::FILE* out_;
    std::optional<FileChoice> fileToOpen_;
    std::optional<std::array<int, 4>> fuseBytes_;
    double handshakeStarted_ = 0;
};
