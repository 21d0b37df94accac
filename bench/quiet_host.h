#pragma once
#include "ops/front_end.h"

#include <QString>
#include <optional>

// A front end that shows nothing, counts the messages and never stops a wait.
class QuietHost final : public FrontEnd {
public:
    int messages = 0;
    QString lastMessage;

    void show(const SessionEvent& event) override
    {
        if (event.kind != SessionEvent::Kind::Message)
            return;
        ++messages;
        lastMessage = event.caption + QStringLiteral(": ") + event.text;
    }
    std::optional<FileChoice> askOpenFile() override { return std::nullopt; }
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    bool askStopWaiting(double) override { return false; }
    bool askConfirmation(const QString&, const QString&) override { return false; }
    void editConfiguration(const QString&, const ChipConfig&, FuseSelection&) override {}
};
