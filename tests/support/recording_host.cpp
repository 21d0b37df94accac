/*
 * Keeps a record of what a session shows and asks, and answers its questions from scripts.
 * Incoming events go through show(), which updates the plain members and, for most kinds, appends
 * a line of text to `events`. The questions are logged first and then answered from the front of
 * their queue, with a fixed fallback once it is empty. Hooks run after the recording, so a hook
 * finds its own event already in the lists.
 */
#include "support/recording_host.h"

// A longer prefix narrows the count: "showMessage:" matches every message, "showMessage:Error"
// just those whose caption begins that way.
int RecordingHost::count(const QString& prefix) const
{
    int n = 0;
    for (const QString& e : events)
        if (e.startsWith(prefix))
            ++n;
    return n;
}

int RecordingHost::indexOf(const QString& prefix, int from) const
{
    // A negative `from` counts as 0, and one past the end finds nothing. Passing the last result
    // plus one finds the next match.
    for (int i = qMax(0, from); i < events.size(); ++i)
        if (events[i].startsWith(prefix))
            return i;
    return -1;
}

void RecordingHost::show(const SessionEvent& event)
{
    using Kind = SessionEvent::Kind;
    switch (event.kind) {
    case Kind::Status:
        statuses.push_back(event.text);
        events << QStringLiteral("setStatus:") + event.text;
        break;
    case Kind::Connecting:
        ++connectHandshakeCalls;
        events << QStringLiteral("connectHandshake");
        if (onConnectHandshake)
            onConnectHandshake();
        break;
    case Kind::NoConnection:
        // Recorded as a message with an exit button, hook included, before the limit is checked.
        showMessage(QString(), event.text, true);
        // With a limit of 3, the first three messages pass and the fourth throws. The count runs
        // over the host's whole life; a successful connection does not reset it.
        if (++noConnections_ > noConnectionLimit)
            throw NeverConnected();
        break;
    case Kind::Connected:
        ++connectedCalls;
        progressValue = 0;
        progressBarVisible = false;
        statuses.push_back(event.text);
        events << QStringLiteral("connected:") + event.text;
        break;
    case Kind::ReconnectPending:
        timer1Running = event.on;
        // The conditional picks one of the two counters itself, and the increment then applies to
        // that one.
        ++(event.on ? timerStarts : timerStops);
        events << (event.on ? QStringLiteral("startTimer1") : QStringLiteral("stopTimer1"));
        break;
    case Kind::Result:
        results.push_back(event.text);
        break;
    case Kind::ProgrammerNamed:
        programmerNames.push_back(event.text);
        events << QStringLiteral("programmer:") + event.text;
        break;
    case Kind::ProgressRange:
        progressMax = event.value;
        progressMaxima.push_back(event.value);
        events << QStringLiteral("setProgressMax:%1").arg(event.value);
        break;
    case Kind::Progress:
        // Positions can be many (one per byte): kept in progressPositions only.
        progressValue = event.value;
        progressPositions.push_back(event.value);
        break;
    case Kind::ProgressReset:
        // Only the position goes back to zero; the maximum and the bar's visibility stay as they
        // were.
        progressValue = 0;
        ++resetProgressCalls;
        events << QStringLiteral("resetProgress");
        break;
    case Kind::ProgressIdle:
        progressValue = 0;
        ++progressIdleCalls;
        break;
    case Kind::ProgressShown:
        progressBarVisible = true;
        events << QStringLiteral("setProgressBarVisible:1");
        break;
    case Kind::Message:
        showMessage(event.caption, event.text, event.on);
        break;
    case Kind::Note:
        plainMessages.push_back(event.text);
        events << QStringLiteral("showPlainMessage:") + event.text;
        break;
    case Kind::SelectionChanged:
        selectionChanged(event.on);
        break;
    }
}

// The event only says whether a chip was selected; which chip and which caption are read from
// `selection` at this moment. A chip is recorded even when it is the same as before, a caption
// only when it differs, and the chip's entry comes first.
void RecordingHost::selectionChanged(bool chipSelected)
{
    if (!selection)
        return;
    shownChip_ = selection->selectedChipIndex();
    if (chipSelected) {
        selectedPositions.push_back(shownChip_);
        events << QStringLiteral("selectChipPosition:%1").arg(shownChip_);
    }
    if (selection->sizeChipCaption() != shownCaption_) {
        shownCaption_ = selection->sizeChipCaption();
        sizeChipHistory.push_back(shownCaption_);
        events << QStringLiteral("setSizeChipCaption:") + shownCaption_;
    }
}

// Sets the baseline for the caption comparison. Without it, the first change would also record a
// caption that was there from the start.
void RecordingHost::takeSelectionAsSeen()
{
    if (!selection)
        return;
    shownChip_ = selection->selectedChipIndex();
    shownCaption_ = selection->sizeChipCaption();
}

void RecordingHost::showMessage(const QString& caption, const QString& text, bool exitButton)
{
    // The hook gets this local copy, not the element in `messages`: a further message shown from
    // inside the hook may reallocate that vector.
    Message m{caption, text, exitButton};
    messages.push_back(m);
    events << QStringLiteral("showMessage:%1|%2|%3").arg(caption, text).arg(exitButton ? 1 : 0);
    if (onShowMessage)
        onShowMessage(m);
}

// `selection` is the caller's own object, so the hook answers by changing it; without a hook it
// stays untouched.
void RecordingHost::editConfiguration(const QString&, const ChipConfig& config, FuseSelection& selection)
{
    configWindowShown.push_back(config);
    events << QStringLiteral("runConfigurationWindow");
    if (onConfigurationWindow)
        onConfigurationWindow(config, selection);
}

namespace {
// The next scripted answer of a file dialog; cancel when none is left.
std::optional<FileChoice> takeChoice(std::deque<std::optional<FileChoice>>& queue)
{
    // An empty entry in the queue is a scripted Cancel. With {nullopt, file} queued, the first
    // dialog is cancelled and the second returns the file.
    std::optional<FileChoice> choice;
    if (!queue.empty()) {
        choice.swap(queue.front());
        queue.pop_front();
    }
    return choice;
}
} // namespace

std::optional<FileChoice> RecordingHost::askOpenFile()
{
    ++openDialogs;
    events << QStringLiteral("askOpenFile");
    return takeChoice(openChoices);
}

std::optional<FileChoice> RecordingHost::askSaveFile()
{
    ++saveDialogs;
    events << QStringLiteral("askSaveFile");
    return takeChoice(saveChoices);
}

// Only the caption goes into `events`; the text is kept in `confirmations`.
bool RecordingHost::askConfirmation(const QString& caption, const QString& text)
{
    confirmations.push_back({caption, text, false});
    events << QStringLiteral("askConfirmation:") + caption;
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool RecordingHost::askStopWaiting(double silentSeconds)
{
    stopQuestions.push_back(silentSeconds);
    // The seconds are written in short form: 30.0 gives "askStopWaiting:30", 12.5 gives
    // "askStopWaiting:12.5".
    events << QStringLiteral("askStopWaiting:%1").arg(silentSeconds);
    if (stopAnswers.empty())
        return stopWhenUnscripted;
    const bool answer = stopAnswers.front();
    stopAnswers.pop_front();
    return answer;
}
