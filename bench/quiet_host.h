#pragma once
#include "ops/chip_selection.h"
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "ops/user_questions.h"

#include <QString>
#include <optional>

// A main window that shows nothing and never stops a wait.
class QuietHost final : public ChipSelection,
                        public ProgressDisplay,
                        public UserQuestions,
                        public SessionControl {
public:
    QString group, chip;
    int chipIndex = 0;
    QString sizeChip;
    int messages = 0;
    QString lastMessage;

    void setStatus(const QString&) override {}
    void disableOperationButtons() override {}
    void enableButtonsForGroup() override {}
    void startTimer1() override {}
    void stopTimer1() override {}
    void setProgressValueZero() override {}
    void setProgressBarVisible(bool) override {}
    void showMessage(const QString& caption, const QString& text, bool) override
    {
        ++messages;
        lastMessage = caption + QStringLiteral(": ") + text;
    }
    QString selectedGroup() const override { return group; }
    int selectedChipIndex() const override { return chipIndex; }
    QString chipName() const override { return chip; }
    QString chipListText() const override { return chip; }
    void selectChipPosition(int) override {}
    void applyChipSizes() override {}
    QString sizeChipCaption() const override { return sizeChip; }
    void setSizeChipCaption(const QString& caption) override { sizeChip = caption; }
    bool verifyTicked() const override { return false; }
    bool lockTicked() const override { return false; }
    void setProgressMax(double) override {}
    void showProgress(double) override {}
    void resetProgress() override {}
    void connectHandshake() override {}  // the bench runs it itself, outside the timing
    void runConfigurationWindow(const ChipConfig&, FuseSelection&) override {}
    std::optional<FileChoice> askOpenFile() override { return std::nullopt; }
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    void showPlainMessage(const QString&) override {}
    bool askStopWaiting(double) override { return false; }
    bool askConfirmation(const QString&, const QString&) override { return false; }
};
