#pragma once
#include "ops/session_control.h"
#include "ops/user_questions.h"
#include "cli/terminal_progress.h"
#include "link/clock.h"
#include "link/link.h"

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

// The questions to the user and the session, as the command line plays them.
// Nobody sits at the keyboard, so every question has its answer beforehand:
// - a message is printed (results on standard error unless quiet, failures
//   always); how the operation ended comes from its result, not from here;
// - the file to open is the FILE of the command line, saving is never asked;
// - the programmer's silence beyond --timeout stops the operation;
// - the configuration window gives the bytes of fuses --set, or is cancelled;
// - the handshake's every-tenth-attempt message lets the attempts go on until
//   --timeout has passed, then ends the command (ProgrammerGone);
// - Timer1 ticks as the window's does: 0.1 s after it started, a wait of the
//   operation (Timer1Pump) runs the handshake, as the lock's pause before its
//   identification does; one still due when the operation ends runs then;
// - the window, its height and its buttons do not exist.
class CliConsole final : public UserQuestions, public SessionControl {
public:
    struct Settings {
        bool quiet = false;
        double timeout = 5.0;
        bool force = false;  // yes to the questions before what cannot be undone
    };
    // Messages go to `out` (standard error of the command).
    CliConsole(TerminalProgress& progress, Clock& clock, Settings settings, std::FILE* out = stderr);

    // The link the handshake runs on; set before any operation.
    void attach(Link& link) { link_ = &link; }

    // ---- Answers given beforehand -----------------------------------------------------------
    void setFileToOpen(FileChoice choice) { fileToOpen_ = std::move(choice); }
    // The bytes that stand in for the configuration window, for `chip`; the
    // lock's message then says that they were written.
    void setFuseBytes(std::optional<std::array<int, 4>> bytes, const QString& chip = {})
    {
        fuseBytes_ = bytes;
        fuseChip_ = chip;
    }
    bool timer1Armed() const { return timer1_; }

    // ---- Printing ------------------------------------------------------------------------
    void printResult(const QString& text);  // unless quiet
    void printError(const QString& text);   // always, "corvena-cli: " first
    void printNote(const QString& text);    // always (the lines under an error)

    // ---- UserQuestions ----------------------------------------------------------------------
    void showMessage(const QString& caption, const QString& text, bool exitButton = false) override;
    void showPlainMessage(const QString& text) override;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    bool askStopWaiting(double silentSeconds) override;
    bool askConfirmation(const QString& caption, const QString& text) override;
    void runConfigurationWindow(const ChipConfig& config, FuseSelection& selection) override;

    // ---- SessionControl ----------------------------------------------------------------------
    void connectHandshake() override;
    void startTimer1() override
    {
        timer1_ = true;
        timer1Started_ = clock_.now();
    }
    void stopTimer1() override { timer1_ = false; }
    // When Timer1's first tick falls (the window's Timer1 ticks every 0.1 s).
    double timer1Due() const { return timer1Started_ + kTimer1Seconds; }
    static constexpr double kTimer1Seconds = 0.1;
    void disableOperationButtons() override {}
    void enableButtonsForGroup() override {}

private:
    void print(const QString& text);

    TerminalProgress& progress_;
    Clock& clock_;
    Settings settings_;
    std::FILE* out_;
    Link* link_ = nullptr;
    std::optional<FileChoice> fileToOpen_;
    std::optional<std::array<int, 4>> fuseBytes_;
    QString fuseChip_;
    bool timer1_ = false;
    double timer1Started_ = 0;
    double handshakeStarted_ = 0;
};
