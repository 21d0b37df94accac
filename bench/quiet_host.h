#pragma once
#include "ops/front_end.h"

#include <QString>
#include <functional>
#include <optional>

// A front end that shows nothing, counts the messages and never stops a wait.
class QuietHost final : public FrontEnd {
public:
    int messages = 0;
    QString lastMessage;
    // Runs when a handshake begins (the reconnect after an operation).
    std::function<void()> onConnecting;

    void show(const SessionEvent& event) override
    {
        if (event.kind == SessionEvent::Kind::Connecting && onConnecting)
            onConnecting();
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
