#pragma once
#include "base/chip_config.h"
#include "base/session_state.h"
#include "ops/chip_selection.h"
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "ops/user_questions.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A main window that only records what it was told. It plays every role of
// the front end (ChipSelection, ProgressDisplay, UserQuestions,
// SessionControl); every call is kept in plain members, in the order it
// happened, so a test can assert what the user would have seen. What the window would answer (selection,
// check boxes, file choices, "stop waiting?") is set by the test beforehand.
class RecordingHost : public ChipSelection,
                      public ProgressDisplay,
                      public UserQuestions,
                      public SessionControl {
public:
    struct Message {
        QString caption;
        QString text;
        bool exitButton = false;
    };

    // ---- Every call, in order ------------------------------------------------
    // One entry per call, e.g. "setStatus:Hoàn tất", "setWindowEnabled:0",
    // "showMessage:Error|text|0", "connectHandshake". Good for order checks.
    QStringList events;
    // Number of entries in `events` that start with `prefix`.
    int count(const QString& prefix) const;
    // Index of the first event starting with `prefix` at or after `from`, -1 if none.
    int indexOf(const QString& prefix, int from = 0) const;

    // ---- Status line -------------------------------------------------------------
    std::vector<QString> statuses;
    QString lastStatus() const { return statuses.empty() ? QString() : statuses.back(); }
    // Every setResult, in order (kept out of `events`).
    std::vector<QString> results;
    QString lastResult() const { return results.empty() ? QString() : results.back(); }

    // ---- Window and buttons ---------------------------------------------------------
    // Whether a window would take commands after the operation: not while
    // a reconnect is pending (Timer1).
    bool windowEnabled() const { return !timer1Running; }
    int disableButtonsCalls = 0;
    int enableButtonsCalls = 0;

    // ---- Timer1 ------------------------------------------------------------------
    bool timer1Running = false;
    int timerStarts = 0;
    int timerStops = 0;

    // ---- Progress display ---------------------------------------------------------
    std::vector<double> progressMaxima;   // every setProgressMax, in order
    std::vector<double> progressPositions; // every showProgress, in order
    double progressMax = 0;
    double progressValue = 0;             // ProgressBar1.Value as last set
    int resetProgressCalls = 0;
    int progressIdleCalls = 0;            // setProgressIdle (kept out of `events`)
    int progressValueZeroCalls = 0;
    bool progressBarVisible = false;
    std::vector<bool> progressBarVisibleHistory;

    // ---- Message window and message box ---------------------------------------------
    std::vector<Message> messages;
    std::vector<QString> plainMessages;
    // Runs inside showMessage (e.g. to check state while the message is up).
    std::function<void(const Message&)> onShowMessage;

    // ---- Selection, chip and sizes (set by the test) -----------------------------------
    QString group;
    int chipIndex = -1;
    QString chip;
    QString listText;
    bool verifyTick = false;
    bool lockTick = false;
    std::vector<int> selectedPositions;   // every selectChipPosition, in order
    // Runs inside selectChipPosition; without it the call only sets chipIndex.
    std::function<void(int)> onSelectChipPosition;

    QString sizeChip;                     // the SizeChip caption
    std::vector<QString> sizeChipHistory; // every caption it had, in order (set or applied)

    int applyChipSizesCalls = 0;
    // When set, applyChipSizes writes this size as the SizeChip caption and,
    // with `state` attached, into flashSize, and sets progressMax (what the
    // catalogue would give; not recorded as setSizeChipCaption/setProgressMax).
    std::optional<int> chipSize;
    SessionState* state = nullptr;
    // Runs inside applyChipSizes, after the default above.
    std::function<void()> onApplyChipSizes;

    // ---- Handshake ------------------------------------------------------------------
    int connectHandshakeCalls = 0;
    std::function<void()> onConnectHandshake;

    // ---- Dialogs ----------------------------------------------------------------------
    std::vector<ChipConfig> configWindowShown;
    std::function<void(const ChipConfig&, FuseSelection&)> onConfigurationWindow;

    // Scripted file choices, taken front first; an empty queue means Cancel.
    std::deque<std::optional<FileChoice>> openChoices;
    std::deque<std::optional<FileChoice>> saveChoices;
    int openDialogs = 0;
    int saveDialogs = 0;
    void chooseOpenFile(const QString& path, int filterIndex) { openChoices.push_back(FileChoice{path, filterIndex}); }
    void chooseSaveFile(const QString& path, int filterIndex) { saveChoices.push_back(FileChoice{path, filterIndex}); }

    // Scripted answers to "stop waiting?", taken front first; when the queue
    // is empty the answer is `stopWhenUnscripted` (stop, so no test can hang).
    std::deque<bool> stopAnswers;
    bool stopWhenUnscripted = true;
    std::vector<double> stopQuestions;    // silentSeconds of every question

    // Scripted answers to the confirmation questions, taken front first; when
    // the queue is empty the answer is no (the default button).
    std::deque<bool> confirmAnswers;
    std::vector<Message> confirmations;   // caption and text of every question

    // ---- ChipSelection --------------------------------------------------------------------
    QString selectedGroup() const override { return group; }
    int selectedChipIndex() const override { return chipIndex; }
    QString chipName() const override { return chip; }
    QString chipListText() const override { return listText; }
    void selectChipPosition(int position) override;
    void applyChipSizes() override;
    QString sizeChipCaption() const override { return sizeChip; }
    void setSizeChipCaption(const QString& caption) override;
    bool verifyTicked() const override { return verifyTick; }
    bool lockTicked() const override { return lockTick; }

    // ---- ProgressDisplay ------------------------------------------------------------------
    void setStatus(const QString& text) override;
    void setProgressMax(double maximum) override;
    void showProgress(double position) override;
    void resetProgress() override;
    void setProgressValueZero() override;
    void setProgressBarVisible(bool visible) override;
    void setResult(const QString& text) override { results.push_back(text); }
    void setProgressIdle() override;

    // ---- UserQuestions --------------------------------------------------------------------
    void showMessage(const QString& caption, const QString& text, bool exitButton = false) override;
    void showPlainMessage(const QString& text) override;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override;
    bool askStopWaiting(double silentSeconds) override;
    bool askConfirmation(const QString& caption, const QString& text) override;
    void runConfigurationWindow(const ChipConfig& config, FuseSelection& selection) override;

    // ---- SessionControl -------------------------------------------------------------------
    void connectHandshake() override;
    void startTimer1() override;
    void stopTimer1() override;
    void disableOperationButtons() override;
    void enableButtonsForGroup() override;
};
