#pragma once
#include "base/chip_config.h"

#include <QString>
#include <optional>

// A file the user chose: its path and the 0-based entry of the filter list
// it was chosen under.
struct FileChoice {
    QString path;
    int filterIndex = 0;
};

// What the operations tell the user and ask of them; each call returns once
// the user has answered. One of the roles a front end plays (the main
// window's message window, message boxes, file dialogs and configuration
// window).
class UserQuestions {
public:
    virtual ~UserQuestions() = default;

    // A result or a failure. `caption` empty keeps "Error"; with the exit
    // button the user can end the program from it.
    virtual void showMessage(const QString& caption, const QString& text, bool exitButton = false) = 0;
    // The connection handshake's message that no programmer answers, with
    // the exit button. It returns at once: the attempts go on while it is
    // shown, and a message still shown is brought up to date rather than
    // joined by a second one. OK closes it; the exit button ends the
    // program. A front end that can only wait for the answer shows it as
    // any other message.
    virtual void showNoConnectionMessage(const QString& text) { showMessage(QString(), text, true); }
    // The programmer answered: that message, if still shown, goes away.
    virtual void closeNoConnectionMessage() {}
    // A plain note with an OK button ("Saved file !").
    virtual void showPlainMessage(const QString& text) = 0;

    // The file to load or to save to, or nullopt when the user cancelled.
    virtual std::optional<FileChoice> askOpenFile() = 0;
    virtual std::optional<FileChoice> askSaveFile() = 0;

    // The programmer has been silent for `silentSeconds`: true to stop the
    // operation, false to keep waiting.
    virtual bool askStopWaiting(double silentSeconds) = 0;

    // A question before something that cannot be undone (replacing a file,
    // configuration bytes that can lock the user out of a chip): true only
    // when the user said yes. No is the default answer; a front end that
    // cannot ask answers no.
    virtual bool askConfirmation(const QString& caption, const QString& text) = 0;

    // The lock and fuse bits of the chip: reads `config`, writes `selection`
    // (accepted when the user confirmed; left as it was when they cancelled).
    virtual void runConfigurationWindow(const ChipConfig& config, FuseSelection& selection) = 0;
};
