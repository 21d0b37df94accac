#pragma once
#include "base/chip_config.h"
#include "base/session_state.h"
#include "ops/chip_selection.h"
#include "ops/front_end.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A front end that only records what it was shown and asked. Every event is
// kept in plain members, in the order it came, so a test can assert what
// the user would have seen. What the user would answer (file choices, "stop
// waiting?", confirmations, the configuration bytes) is set by the test
// beforehand.
class RecordingHost : public FrontEnd {
public:
    struct Message {
        QString caption;
        QString text;
        bool exitButton = false;
    };

    // ---- Every event, in order -------------------------------------------------
    // One entry per event, e.g. "setStatus:Hoàn tất", "connectHandshake",
    // "showMessage:Error|text|0", "startTimer1". Good for order checks.
    QStringList events;
    // Number of entries in `events` that start with `prefix`.
    int count(const QString& prefix) const;
    // Index of the first event starting with `prefix` at or after `from`, -1 if none.
    int indexOf(const QString& prefix, int from = 0) const;

    // ---- Status line -------------------------------------------------------------
    std::vector<QString> statuses;
    QString lastStatus() const { return statuses.empty() ? QString() : statuses.back(); }
    // Every result, in order (kept out of `events`).
    std::vector<QString> programmerNames;  // every identification shown
    std::vector<QString> results;
    QString lastResult() const { return results.empty() ? QString() : results.back(); }

    // ---- The session's state as told ----------------------------------------------
    // Whether a window would take commands after the operation: not while
    // a reconnect is pending.
    bool windowEnabled() const { return !timer1Running; }
    // A reconnect waits ("startTimer1"/"stopTimer1" in `events`).
    bool timer1Running = false;
    int timerStarts = 0;
    int timerStops = 0;
    // Handshakes begun ("connectHandshake"), and a hook run at each.
    int connectHandshakeCalls = 0;
    std::function<void()> onConnectHandshake;
    int connectedCalls = 0;  // handshakes that reached the programmer

    // ---- Progress display ---------------------------------------------------------
    std::vector<double> progressMaxima;   // every maximum, in order
    std::vector<double> progressPositions; // every position, in order
    double progressMax = 0;
    double progressValue = 0;
    int resetProgressCalls = 0;
    int progressIdleCalls = 0;            // kept out of `events`
    bool progressBarVisible = false;

    // ---- Messages --------------------------------------------------------------------
    std::vector<Message> messages;
    std::vector<QString> plainMessages;
    // Runs inside a message (e.g. to check state while the message is up).
    std::function<void(const Message&)> onShowMessage;
    // The handshake's no-programmer messages a test lets go by; one more
    // ends it with NeverConnected, so that no test can hang on a line that
    // never answers.
    int noConnectionLimit = 3;
    struct NeverConnected : std::runtime_error {
        NeverConnected() : std::runtime_error("the programmer never answered the handshake") {}
    };

    // ---- The selection --------------------------------------------------------------
    // The session's selection, read at each change (AttachHost sets it).
    const ChipSelection* selection = nullptr;
    // Every chip the selection moved to, in order ("selectChipPosition:N").
    std::vector<int> selectedPositions;
    std::vector<QString> sizeChipHistory; // every image size caption it had, in order
    // The selection as it is now taken as seen, without recording it (a
    // selection made before the test begins).
    void takeSelectionAsSeen();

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

    // Scripted answers to the chip choice, taken front first; when the queue
    // is empty none is taken.
    std::deque<std::optional<int>> chipChoices;
    struct ChipChoice {
        QString caption;
        QString text;
        QStringList chips;
    };
    std::vector<ChipChoice> chipQuestions;  // every choice offered

    // ---- FrontEnd ------------------------------------------------------------------------
    void show(const SessionEvent& event) override;
    std::optional<FileChoice> askOpenFile() override;
    std::optional<FileChoice> askSaveFile() override;
    bool askStopWaiting(double silentSeconds) override;
    bool askConfirmation(const QString& caption, const QString& text) override;
    void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection) override;
    std::optional<int> askChipChoice(const QString& caption, const QString& text, const QStringList& chips) override
    {
        chipQuestions.push_back({caption, text, chips});
        events << QStringLiteral("askChipChoice:") + chips.join(QLatin1Char(','));
        if (chipChoices.empty())
            return std::nullopt;
        const std::optional<int> choice = chipChoices.front();
        chipChoices.pop_front();
        return choice;
    }

private:
    void showMessage(const QString& caption, const QString& text, bool exitButton);
    void selectionChanged(bool chipSelected);
    int noConnections_ = 0;
    int shownChip_ = -1;
    QString shownCaption_;
};
