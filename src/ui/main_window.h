#pragma once
#include "ops/front_end.h"
#include "ops/programmer_session.h"
#include "ui/file_chooser.h"
#include "ui/main_window_controls.h"
#include "ui/program_exit.h"
#include "ui/selection_view.h"
#include "ui/status_display.h"
#include "ui/window_dialogs.h"

#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <vector>

class InputBlocker;
class MessageWindow;

// The main window (object name "Interface", the name it has always had for
// anything that finds its controls by name). It is a view of a
// ProgrammerSession, which owns the records, the selection, the link, the
// operations and the reconnects (the serial port, the clock and the event
// pump are lent): it shows the session's events, asks the user its
// questions, and hands the user's picks and clicks to it. Whether the user
// can give commands follows the session's state.
//
// Its buttons, their places, pictures, hints, operations and enabling rules
// come from the button table (ui/main_buttons.h). The application creates it
// hidden (its start-up runs in the constructor), connects the table's
// operations, and lets the port search window hand the port over and show it.
class MainWindow : public QWidget, public FrontEnd, public ProgramExit {
    Q_OBJECT
public:
    MainWindow(SerialPort& port, Clock& clock, EventPump& pump, QWidget* parent = nullptr);
    ~MainWindow() override;

    using OperationHandler = std::function<void(OperationContext&)>;
    // The Click handler of a button with an operation in the table. The
    // click runs it through the session.
    void setOperation(MainButton button, OperationHandler handler);
    bool hasOperation(MainButton button) const;
    // Every such button gets the operation of the button table.
    void connectOperations();
    // Runs an operation that has no button of its own (from the menu) as a
    // click runs a button's: not while anything runs.
    void startOperation(const OperationHandler& handler);

    // Runs `body`, which runs operations through the session one after the
    // other (a program sequence), as a click runs a button's: not while
    // anything runs. The window takes no commands from its start to its end,
    // between the operations too; a file waiting to load waits for the end,
    // and closing the window asks the body to stop (closing()).
    void runSequence(const std::function<void()>& body);
    bool sequenceRunning() const { return sequenceRunning_; }
    // The window was closed while an operation or a sequence ran: it closes
    // once they end.
    bool closing() const { return closeWhenDone_; }
    // While held, the operations' messages (not those that offer to end the
    // program) wait instead of coming up one after the other: a production
    // chip that passes shows its result, not a message per step. Released,
    // they are shown in order, or dropped.
    void holdMessages() { holding_ = true; }
    void releaseMessages(bool show);

    // The program file loaded last into the buffer ("" when none was).
    const QString& loadedFile() const { return loadedFile_; }

    // Loads the program file at `path` as the open button loads a file chosen
    // in its dialog, once the window is idle: shown, ready, no modal window.
    // A later request replaces one still waiting.
    void openFileWhenIdle(const QString& path);
    const QString& pendingFile() const { return session_.pendingFile(); }

    // The open and save dialogs (their folders are remembered between runs).
    FileChooser& files() { return dialogs_.files(); }
    // The texts on the controls again, in the language now in use.
    void retranslate();

    // Who ends the program once the port is closed. None: EndProgramNow().
    void setExitAction(ProgramExit* end);
    // Closes the port and ends the program.
    void exitProgram() override;

    ProgrammerSession& session() { return session_; }
    SerialPort& port() { return port_; }

    // ---- Controls (what waits for its repaint is put on them first) --------------------------
    QPushButton* button(MainButton b) const { return c_.button(b); }
    QListWidget* groupList() const { return c_.groupList; }
    SimpleComboBox* chipList() const { return c_.chipList; }
    QLabel* nameChip() const { return c_.chipName; }
    QLabel* sizeLabel() const { return c_.size; }
    ChecksumLine* checksumLine() const { return c_.checksums; }
    QCheckBox* checkVerify() const { return c_.checkVerify; }
    QCheckBox* checkLock() const { return c_.checkLock; }
    QLabel* placementLabel() const { return c_.placement; }
    QLabel* statusLine() const { return flushed(c_.status); }
    QProgressBar* progressBar() const { return flushed(c_.progressBar); }
    QLabel* strip() const { return flushed(c_.strip); }
    RepaintPacer* pacer() const { return display_->pacer(); }

    // ---- What they show -------------------------------------------------------------------
    const ProgressMeter& progress() const { return display_->meter(); }
    bool progressBarVisible() const { return !c_.progressBar->isHidden(); }
    Placement shownPlacement() const { return selectionView_.placement(); }
    // Whether the user can give commands: only while the session is ready;
    // the window looks the same either way.
    bool windowEnabled() const { return windowEnabled_; }
    // The last operation's result ("" when none is kept).
    const QString& lastResult() const { return display_->result(); }
    // The handshake's no-programmer message while it is shown, else nullptr.
    MessageWindow* noConnectionMessage() const { return dialogs_.noConnectionMessage(); }

    // ---- FrontEnd --------------------------------------------------------------------------
    void show(const SessionEvent& event) override;
    using QWidget::show;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override { return dialogs_.askSaveFile(); }
    bool askStopWaiting(double silentSeconds) override { return dialogs_.askStopWaiting(silentSeconds); }
    bool askConfirmation(const QString& caption, const QString& text) override
    {
        return dialogs_.askConfirmation(caption, text);
    }
    void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection) override
    {
        dialogs_.editConfiguration(chip, config, selection, *this);
    }
    std::optional<int> askChipChoice(const QString& caption, const QString& text, const QStringList& chips) override
    {
        return dialogs_.askChipChoice(caption, text, chips);
    }

signals:
    // A program file was loaded into the buffer (chosen, dropped, named on
    // the command line).
    void fileLoaded(const QString& path);
    // An operation (a button's, or a load of a waiting file) has ended.
    void operationEnded();
    // The selection shown changed (group, chip, sizes or check boxes).
    void selectionShown();
    // The texts on the controls are now in the language in use.
    void retranslated();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <class Control>
    Control* flushed(Control* control) const
    {
        display_->flush();
        return control;
    }
    void connectControls();
    void onButtonClicked(MainButton button);
    void runOperation(const OperationHandler& handler);
    // What follows an exception out of an operation: reported, and a reconnect.
    void reportUnexpected(const std::exception& failure);
    // The end of an operation or a sequence, as the user sees it; `loaded`
    // the file it loaded, if it loaded one.
    void operationDone(const QString& loaded = QString());
    // Input taken or kept away as the session's state says.
    void refreshInput();
    // A look at the waiting file once the events at hand are handled.
    void schedulePendingFile();
    void loadPendingFile();
    void showChecksums() { selectionView_.showChecksums(session_.selection(), session_.buffer()); }
    void endProgram();

    SerialPort& port_;
    ProgrammerSession session_;
    MainWindowControls c_;
    StatusDisplay* display_ = nullptr;
    InputBlocker* inputBlocker_ = nullptr;
    std::array<OperationHandler, kMainButtonCount> operations_{};
    ProgramExit* programEnd_ = nullptr;
    bool windowEnabled_ = true;
    SelectionView selectionView_{c_};
    WindowDialogs dialogs_;
    // The window was closed while an operation ran: it closes once the
    // operation has left the programmer ready.
    bool closeWhenDone_ = false;
    // The file the running operation loads, if it loads one.
    QString fileBeingLoaded_;
    QString loadedFile_;
    bool sequenceRunning_ = false;
    bool holding_ = false;
    std::vector<SessionEvent> held_;
};
