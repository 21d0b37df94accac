#pragma once
#include "ui/program_exit.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Frm_msg_error: the modal window through which results and failures reach
// the user: a caption ("Error" unless set), a word-wrapped text, the OK
// button and, only when asked for, the exit button that ends the program.
//
// Each showing uses a window made afresh, so a caption or an exit button of
// one message never carries over to the next.
class MessageWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget* parent = nullptr);

    void setCaption(const QString& caption);  // empty keeps "Error"
    void setExitVisible(bool visible);
    void setText(const QString& text);
    // Who ends the program when button_exit is pressed. None (the default):
    // the program ends at once (EndProgramNow).
    void setExitAction(ProgramExit* exit);

    // The message as the caller gave it (lines separated by carriage returns).
    const QString& text() const { return text_; }
    QLabel* textLabel() const { return label_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* exitButton() const { return exit_; }
    bool exitVisible() const;

    // Shows a message modally over `parent` and returns when the user closed it.
    // `caption` empty keeps "Error".
    static void Show(QWidget* parent, const QString& caption, const QString& text, bool exitButton,
                     ProgramExit* exit = nullptr);

protected:
    void done(int result) override;

private:
    void startFresh();
    void exitNow();

    QString text_;
    QLabel* label_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* exit_ = nullptr;
    ProgramExit* programExit_ = nullptr;
};

// Ends the program at once, without the close handling of any window: a plain
// return from the application's event loop when nothing else is running, or
// the process ends here when nested waits (a handshake, a modal window) are
// still on the stack.
void EndProgramNow();
