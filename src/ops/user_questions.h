#pragma once
#include "ops/front_end.h"

// The operations' way to tell the user something and to ask: messages are
// events for the front end, questions go to it as they are.
class UserQuestions {
public:
    explicit UserQuestions(FrontEnd& front) : front_(front) {}

    // A result or a failure. `caption` empty keeps "Error"; with the exit
    // button the user can end the program from it.
    void showMessage(const QString& caption, const QString& text, bool exitButton = false)
    {
        SessionEvent event;
        event.kind = SessionEvent::Kind::Message;
        event.caption = caption;
        event.text = text;
        event.on = exitButton;
        front_.show(event);
    }
    // A plain note with an OK button.
    void showPlainMessage(const QString& text)
    {
        SessionEvent event;
        event.kind = SessionEvent::Kind::Note;
        event.text = text;
        front_.show(event);
    }

    std::optional<FileChoice> askOpenFile() { return front_.askOpenFile(); }
    std::optional<FileChoice> askSaveFile() { return front_.askSaveFile(); }
    bool askStopWaiting(double silentSeconds) { return front_.askStopWaiting(silentSeconds); }
    bool askConfirmation(const QString& caption, const QString& text) { return front_.askConfirmation(caption, text); }
    void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection)
    {
        front_.editConfiguration(chip, config, selection);
    }
    std::optional<int> askChipChoice(const QString& caption, const QString& text, const QStringList& chips)
    {
        return front_.askChipChoice(caption, text, chips);
    }

private:
    FrontEnd& front_;
};
