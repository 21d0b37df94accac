/*
 * Opens the main window's dialogs and passes their answers back unchanged. The modal ones take
 * their parent from parent(), which first runs the beforeModal_ callback, so that call has a side
 * effect. The no-programmer message is the exception that stays: one window is kept in
 * noConnection_ and used again while it exists.
 */
#include "ui/window_dialogs.h"

#include "ops/user_questions.h"
#include "ui/configuration_window.h"
#include "ui/message_boxes.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "ui/program_exit.h"

#include <QWidget>

WindowDialogs::WindowDialogs(QWidget& window, ProgramExit& exit, std::function<void()> beforeModal)
    : window_(window), exit_(exit), beforeModal_(std::move(beforeModal))
{
}

QWidget* WindowDialogs::parent()
{
    // Also while the window's input is kept away: the blocker lets the modal
    // window's own input through.
    if (beforeModal_)
        beforeModal_();
    // A hidden window is not used as parent; the dialog then stands on its own.
    return window_.isVisible() ? &window_ : nullptr;
}

void WindowDialogs::message(const QString& caption, const QString& text, bool exitButton)
{
    MessageWindow::Show(parent(), caption, text, exitButton, &exit_);
}

void WindowDialogs::note(const QString& text)
{
    ShowPlainMessage(parent(), window_.windowTitle(), text);
}

void WindowDialogs::noConnection(const QString& text)
{
    if (!noConnection_) {
        // Closing the message deletes it, which sets the QPointer to null, and a later call makes
        // a new one. parent() and its callback run only on this path, not when an existing message
        // is updated.
        noConnection_ = new MessageWindow(parent());
        noConnection_->setAttribute(Qt::WA_DeleteOnClose);
        noConnection_->setModal(false);
    }
    noConnection_->setExitVisible(true);
    noConnection_->setExitAction(&exit_);
    noConnection_->setText(text);
    noConnection_->show();
    noConnection_->raise();
}

void WindowDialogs::closeNoConnection()
{
    // The pointer alone does not tell whether the message is on screen, so visibility is checked
    // as well.
    if (noConnection_ && noConnection_->isVisible())
        noConnection_->close();
}

MessageWindow* WindowDialogs::noConnectionMessage() const
{
    return noConnection_ && noConnection_->isVisible() ? noConnection_.data() : nullptr;
}

bool WindowDialogs::askStopWaiting(double silentSeconds)
{
    return AskStopWaiting(parent(), silentSeconds);
}

bool WindowDialogs::askConfirmation(const QString& caption, const QString& text)
{
    return AskConfirmation(parent(), caption, text);
}

std::optional<int> WindowDialogs::askChipChoice(const QString& caption, const QString& text, const QStringList& chips)
{
    return AskChipChoice(parent(), caption, text, chips);
}

std::optional<FileChoice> WindowDialogs::askOpenFile()
{
    return files_.askOpen(parent());
}

std::optional<FileChoice> WindowDialogs::askSaveFile()
{
    return files_.askSave(parent());
}

void WindowDialogs::editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection,
                                      FrontEnd& front)
{
    // The questions object lives on the stack and lasts just as long as the Run call that uses it.
    UserQuestions questions(front);
    ConfigurationWindow::Run(parent(), config, chip, selection, questions, pictures::WindowBackground());
}
