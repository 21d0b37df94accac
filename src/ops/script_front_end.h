#pragma once
#include "ops/front_end.h"

#include <QString>

// The front end of a program that runs operations by itself (a benchmark, a
// test's host): messages kept as one line, questions answered no, nothing
// shown.
class ScriptFrontEnd final : public FrontEnd {
public:
    void show(const SessionEvent& event) override
    {
        if (event.kind == SessionEvent::Kind::Message)
            said += event.text.simplified() + QLatin1Char(' ');
        if (event.kind == SessionEvent::Kind::ProgrammerNamed)
            programmer = event.text;
    }
    std::optional<FileChoice> askOpenFile() override { return std::nullopt; }
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    bool askStopWaiting(double) override { return true; }
    bool askConfirmation(const QString&, const QString&) override { return false; }
    void editConfiguration(const QString&, const ChipConfig&, FuseSelection&) override {}

    QString said;
    QString programmer;
};
