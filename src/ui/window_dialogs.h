#pragma once
#include "base/chip_config.h"
#include "ops/front_end.h"
#include "ui/file_chooser.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class MessageWindow;
class ProgramExit;
class QWidget;

// The main window's messages and questions: the message window, the
// handshake's no-programmer message, the message boxes, the file dialogs and
// the configuration window, each over `window` while it is shown.
class WindowDialogs {
public:
    // `exit` ends the program from a message's exit button; `beforeModal`
    // runs before a modal window opens (the window behind it shows what is
    // current).
    WindowDialogs(QWidget& window, ProgramExit& exit, std::function<void()> beforeModal);

    void message(const QString& caption, const QString& text, bool exitButton);
    void note(const QString& text);
    // Not modal: the handshake's attempts go on behind it, and a programmer
    // plugged in meanwhile is connected without waiting for OK. A message
    // still shown is brought up to date.
    void noConnection(const QString& text);
    void closeNoConnection();
    // The no-programmer message while it is shown, else nullptr.
    MessageWindow* noConnectionMessage() const;

    bool askStopWaiting(double silentSeconds);
    bool askConfirmation(const QString& caption, const QString& text);
    std::optional<int> askChipChoice(const QString& caption, const QString& text, const QStringList& chips);
    std::optional<FileChoice> askOpenFile();
    std::optional<FileChoice> askSaveFile();
    void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection, FrontEnd& front);

    // The open and save dialogs (their folders are remembered between runs).
    FileChooser& files() { return files_; }
    // Parent for the modal windows: the window, unless it is hidden.
    QWidget* parent();

private:
    QWidget& window_;
    ProgramExit& exit_;
    std::function<void()> beforeModal_;
    QPointer<MessageWindow> noConnection_;
    FileChooser files_;
};
