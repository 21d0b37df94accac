#include "support/recording_host.h"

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
    for (int i = qMax(0, from); i < events.size(); ++i)
        if (events[i].startsWith(prefix))
            return i;
    return -1;
}

void RecordingHost::setStatus(const QString& text)
{
    statuses.push_back(text);
    events << QStringLiteral("setStatus:") + text;
}

void RecordingHost::disableOperationButtons()
{
    ++disableButtonsCalls;
    events << QStringLiteral("disableOperationButtons");
}

void RecordingHost::enableButtonsForGroup()
{
    ++enableButtonsCalls;
    events << QStringLiteral("enableButtonsForGroup");
}

void RecordingHost::startTimer1()
{
    timer1Running = true;
    ++timerStarts;
    events << QStringLiteral("startTimer1");
}

void RecordingHost::stopTimer1()
{
    timer1Running = false;
    ++timerStops;
    events << QStringLiteral("stopTimer1");
}

void RecordingHost::setProgressValueZero()
{
    progressValue = 0;
    ++progressValueZeroCalls;
    events << QStringLiteral("setProgressValueZero");
}

void RecordingHost::setProgressBarVisible(bool visible)
{
    progressBarVisible = visible;
    progressBarVisibleHistory.push_back(visible);
    events << QStringLiteral("setProgressBarVisible:%1").arg(visible ? 1 : 0);
}

void RecordingHost::showMessage(const QString& caption, const QString& text, bool exitButton)
{
    Message m{caption, text, exitButton};
    messages.push_back(m);
    events << QStringLiteral("showMessage:%1|%2|%3").arg(caption, text).arg(exitButton ? 1 : 0);
    if (onShowMessage)
        onShowMessage(m);
}

void RecordingHost::selectChipPosition(int position)
{
    selectedPositions.push_back(position);
    events << QStringLiteral("selectChipPosition:%1").arg(position);
    if (onSelectChipPosition)
        onSelectChipPosition(position);
    else
        chipIndex = position;
}

void RecordingHost::applyChipSizes()
{
    ++applyChipSizesCalls;
    events << QStringLiteral("applyChipSizes");
    if (chipSize) {
        sizeChip = QString::number(*chipSize);
        sizeChipHistory.push_back(sizeChip);
        if (state)
            state->flashSize = *chipSize;
        progressMax = *chipSize;
    }
    if (onApplyChipSizes)
        onApplyChipSizes();
}

void RecordingHost::setSizeChipCaption(const QString& caption)
{
    sizeChip = caption;
    sizeChipHistory.push_back(caption);
    events << QStringLiteral("setSizeChipCaption:") + caption;
}

void RecordingHost::setProgressMax(double maximum)
{
    progressMax = maximum;
    progressMaxima.push_back(maximum);
    events << QStringLiteral("setProgressMax:%1").arg(maximum);
}

void RecordingHost::showProgress(double position)
{
    progressValue = position;
    progressPositions.push_back(position);
    // Positions can be many (one per byte): they are kept in
    // progressPositions only, not in `events`.
}

void RecordingHost::resetProgress()
{
    progressValue = 0;
    ++resetProgressCalls;
    events << QStringLiteral("resetProgress");
}

void RecordingHost::setProgressIdle()
{
    progressValue = 0;
    ++progressIdleCalls;
}

void RecordingHost::connectHandshake()
{
    ++connectHandshakeCalls;
    events << QStringLiteral("connectHandshake");
    if (onConnectHandshake)
        onConnectHandshake();
}

void RecordingHost::runConfigurationWindow(const ChipConfig& config, FuseSelection& selection)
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

void RecordingHost::showPlainMessage(const QString& text)
{
    plainMessages.push_back(text);
    events << QStringLiteral("showPlainMessage:") + text;
}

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
    events << QStringLiteral("askStopWaiting:%1").arg(silentSeconds);
    if (stopAnswers.empty())
        return stopWhenUnscripted;
    const bool answer = stopAnswers.front();
    stopAnswers.pop_front();
    return answer;
}
