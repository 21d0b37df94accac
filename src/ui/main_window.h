#pragma once
#include "base/chip_config.h"
#include "ops/chip_selection.h"
#include "base/data_buffer.h"
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "base/session_state.h"
#include "ops/user_questions.h"
#include "chips/catalogue.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/programmer_session.h"
#include "ui/file_chooser.h"
#include "ui/input_blocker.h"
#include "ui/main_buttons.h"
#include "ui/program_exit.h"
#include "ui/progress_meter.h"
#include "ui/repaint_pacer.h"
#include "ui/simple_combo_box.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class MessageWindow;
class ChecksumLine;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;

// The main window (object name "Interface", the name the window has always
// had for anything that finds its controls by name): the device-group and chip lists, the operation buttons, the
// status line and the progress display. It drives a ProgrammerSession, which
// owns the records, the link and the operations; the serial port, the clock
// and the event pump are lent. It plays every role of the front end for the
// operations and the handshake.
//
// Its buttons, their places, pictures, hints, operations and enabling rules
// come from the button table (ui/main_buttons.h).
//
// The application creates it hidden (its start-up runs in the constructor),
// connects the table's operations, and lets the port search window hand the
// port over and show it.
class MainWindow : public QWidget,
                  public ChipSelection,
                  public ProgressDisplay,
                  public UserQuestions,
                  public SessionControl,
                  public ProgramExit {
    Q_OBJECT
public:
    MainWindow(SerialPort& port, Clock& clock, EventPump& pump, QWidget* parent = nullptr);
    ~MainWindow() override;

    using OperationHandler = std::function<void(OperationContext&)>;
    // The Click handler of a button with an operation in the table (read,
    // write, verify, clear, lock, signature, the EEPROM buttons, config, open
    // and save file). The click runs it inside RunOperation.
    void setOperation(MainButton button, OperationHandler handler);
    bool hasOperation(MainButton button) const;
    // Every such button gets the operation of the button table.
    void connectOperations();
    // Runs an operation that has no button of its own (from the menu) as a
    // click runs a button's: not while anything runs.
    void startOperation(const OperationHandler& handler);

    // Loads the program file at `path` into the buffer as button_open_file
    // loads a file chosen in its dialog, once the window is idle: shown,
    // connected, no operation, handshake or modal window running. A later
    // request replaces one still waiting.
    void openFileWhenIdle(const QString& path);
    // The file still waiting to be loaded ("" when none).
    const QString& pendingFile() const { return session_.pendingFile(); }

    // The open and save dialogs (their folders are remembered between runs).
    FileChooser& files() { return files_; }
    // The captions, hints and lines that show stored texts, put on the
    // controls again in the language now in use.
    void retranslate();

    // Who ends the program once the port is closed (the exit button of the
    // message window, closing this window). None (the default): EndProgramNow().
    void setExitAction(ProgramExit* end);
    // Closes the port and ends the program.
    void exitProgram() override;

    // ---- Records and link ---------------------------------------------------------------
    ProgrammerSession& session() { return session_; }
    SessionState& state() { return session_.state(); }
    DataBuffer& buffer() { return session_.buffer(); }
    ChipConfig& chipConfig() { return session_.chipConfig(); }
    FuseSelection& fuses() { return session_.fuses(); }
    Link& link() { return session_.link(); }
    OperationContext& context() { return session_.context(); }
    SerialPort& port() { return port_; }

    // ---- Controls ------------------------------------------------------------------------
    // The status line, the strip and the bar show the latest values once
    // asked for here (what waits for its repaint is put on them first).
    QPushButton* button(MainButton button) const { return buttons_[static_cast<int>(button)]; }
    QListWidget* groupList() const { return groupList_; }
    SimpleComboBox* chipList() const { return chipList_; }
    QLabel* nameChip() const { return chipNameLabel_; }
    QLabel* statusLine() const
    {
        pacer_->flush();
        return status_;
    }
    QLabel* sizeLabel() const { return sizeLabel_; }
    // The image's checksums, under the strip.
    ChecksumLine* checksumLine() const { return checksums_; }
    QCheckBox* checkVerify() const { return checkVerify_; }
    QCheckBox* checkLock() const { return checkLock_; }
    QProgressBar* progressBar() const
    {
        pacer_->flush();
        return progressBar_;
    }
    QLabel* strip() const
    {
        pacer_->flush();
        return strip_;
    }
    // The status text, the strip and the bar repaint through this.
    RepaintPacer* pacer() const { return pacer_; }
    QLabel* placementLabel() const { return placementPicture_; }
    QTimer* timer1() const { return timer1_; }

    // ---- Progress display state --------------------------------------------------------
    double progressMaximum() const { return progress_.maximum(); }
    double progressValue() const { return progress_.value(); }
    bool progressBarVisible() const;
    float image1WidthTwips() const { return progress_.image1Width(); }
    float stripFullWidthTwips() const { return ProgressMeter::kFullTwips; }
    float stripWidthTwips() const { return progress_.stripWidth(); }
    Placement shownPlacement() const { return placement_; }
    bool operationRunning() const { return session_.running(); }
    // Whether the user can give commands: not while the session is busy or a
    // reconnect is pending (refreshInput); the window looks
    // the same either way.
    bool windowEnabled() const { return windowEnabled_; }
    // The last operation's result ("" when none is kept).
    const QString& lastResult() const { return result_; }

    // ---- Routines of the window --------------------------------------------------------
    void fillDeviceGroups();
    void groupSelection();
    void chipSelection();
    void sizeDisplay();

    // ---- ChipSelection ---------------------------------------------------------------------
    QString selectedGroup() const override;
    int selectedChipIndex() const override;
    QString chipName() const override;
    QString chipListText() const override;
    void selectChipPosition(int position) override;
    void applyChipSizes() override;
    QString sizeChipCaption() const override;
    void setSizeChipCaption(const QString& caption) override;
    bool verifyTicked() const override;
    bool lockTicked() const override;

    // ---- ProgressDisplay -------------------------------------------------------------------
    void setStatus(const QString& text) override;
    // The connected text, and after it the last operation's result while
    // there is one: "Đã kết nối máy nạp ! — Đọc chip xong: ATMega8, 8 KB".
    void setConnectedStatus(const QString& text) override;
    // Kept until the next operation starts; shown at once when the status
    // line shows the connected text.
    void setResult(const QString& text) override;
    void setProgressIdle() override;
    void setProgressMax(double maximum) override;
    void showProgress(double position) override;
    void resetProgress() override;
    void setProgressValueZero() override;
    void setProgressBarVisible(bool visible) override;

    // ---- UserQuestions ---------------------------------------------------------------------
    void showMessage(const QString& caption, const QString& text, bool exitButton = false) override;
    void showPlainMessage(const QString& text) override;
    void showNoConnectionMessage(const QString& text) override;
    void closeNoConnectionMessage() override;
    // The handshake's no-programmer message while it is shown, else nullptr.
    MessageWindow* noConnectionMessage() const;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override;
    bool askStopWaiting(double silentSeconds) override;
    bool askConfirmation(const QString& caption, const QString& text) override;
    void runConfigurationWindow(const ChipConfig& config, FuseSelection& selection) override;

    // ---- SessionControl --------------------------------------------------------------------
    void connectHandshake() override;
    void startTimer1() override;
    void stopTimer1() override;
    void disableOperationButtons() override;
    void enableButtonsForGroup() override;

signals:
    // A program file was loaded into the buffer (chosen in the open dialog,
    // dropped on the window, named on the command line).
    void fileLoaded(const QString& path);
    // An operation (a button's, or a load of a waiting file) has ended.
    void operationEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void startUp();
    void onTimer1();
    void onConnectClicked();
    void onPortLost();
    void onButtonClicked(MainButton button);
    void runOperationFor(MainButton button);
    void runOperation(const OperationHandler& handler);
    bool idle() const;
    // Input taken or kept away as the session's state says.
    void refreshInput();
    // A look at the waiting file once the events at hand are handled.
    void schedulePendingFile();
    void loadPendingFile();
    void openBufferWindow();
    // The checksum line worked out again (after a load, a read, an edit, a
    // change of chip).
    void showChecksums();
    void openAboutWindow();
    // The program's end itself, once the port is closed.
    void endProgram();
    void showSurfaceHint();
    void showButtonHint(QObject* button, const QString& hint);
    void endButtonHint(QObject* button);
    // The one place the status line's text is set (put on the line by the pacer).
    void showStatusText(const QString& text);
    // Puts the status text, the bar's value and the strip's width on their
    // controls (the pacer calls it).
    void putDisplay();
    // `text`, then the result kept, if any.
    QString withResult(const QString& text) const;
    // The buttons enabled now, and a new set of them put on the buttons.
    ButtonSet enabledButtons() const;
    void setEnabledButtons(ButtonSet enabled);
    // Parent for the modal windows: this window, unless it is hidden.
    QWidget* dialogParent();

    SerialPort& port_;
    ProgrammerSession session_;

    std::array<QPushButton*, kMainButtonCount> buttons_{};
    std::array<OperationHandler, kMainButtonCount> operations_{};
    ProgramExit* programEnd_ = nullptr;

    QLabel* chipNameLabel_ = nullptr;
    QListWidget* groupList_ = nullptr;
    SimpleComboBox* chipList_ = nullptr;
    QCheckBox* checkVerify_ = nullptr;
    QCheckBox* checkLock_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* strip_ = nullptr;
    QLabel* placementPicture_ = nullptr;
    QLabel* sizeCaption_ = nullptr;
    ChecksumLine* checksums_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QTimer* timer1_ = nullptr;
    InputBlocker* inputBlocker_ = nullptr;
    bool windowEnabled_ = true;

    ProgressMeter progress_;
    RepaintPacer* pacer_ = nullptr;
    QString statusText_;
    bool statusChanged_ = false;
    bool progressChanged_ = false;
    Placement placement_ = Placement::Empty;
    // The window was closed while an operation ran: it closes once the
    // operation has left the programmer ready.
    bool closeWhenDone_ = false;
    // The last result, and the connected text while the status line shows it.
    QString result_;
    QString connectedText_;
    bool connectedShown_ = false;
    // A button's hint and what it covers on the status line: when the pointer
    // leaves the button, the covered text comes back (with the connected text
    // the result as it is then), unless the line was written meanwhile.
    struct HintCover {
        QObject* button = nullptr;
        QString hint;
        QString covered;
        bool coveredConnected = false;
    };
    std::optional<HintCover> hintCover_;
    QPointer<MessageWindow> noConnection_;
    FileChooser files_;
    // The file the running operation loads, if it loads one.
    QString fileBeingLoaded_;
};
