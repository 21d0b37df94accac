#pragma once
#include "base/chip_config.h"

#include <QString>
#include <QStringList>
#include <optional>

// A file the user chose: its path and the 0-based entry of the filter list
// it was chosen under.
struct FileChoice {
    QString path;
    int filterIndex = 0;
};

// Something a session shows: its progress, its messages and the changes of
// its state. A front end shows each as it sees fit, or not at all.
struct SessionEvent {
    enum class Kind {
        Status,            // text: the status line, shown as given
        Connecting,        // the handshake began: no operation can be asked for
        NoConnection,      // text: every tenth attempt found no programmer; the
                           // attempts go on while it is shown (one shown already
                           // is brought up to date); its exit button ends the program
        Connected,         // text: the programmer answered; the no-programmer
                           // message goes and the progress is back at 0
        ReconnectPending,  // on: a reconnect waits to run (true), or not any more
        Result,            // text: the outcome of the operation that runs, kept
                           // until the next starts ("" clears it)
        ProgressRange,     // value: the progress's maximum
        Progress,          // value: the position reached
        ProgressReset,     // back to 0 at the end of a transfer
        ProgressIdle,      // back to how it looks when nothing runs (a stopped or
                           // failed operation's partial strip would mislead)
        ProgressShown,     // a transfer begins: the progress bar is shown
        Message,           // caption, text, on (the exit button): a result or a
                           // failure; it returns once the user has read it
        Note,              // text: a plain note with an OK button ("Saved file !")
        SelectionChanged,  // the group, the chip, its sizes or the check boxes
                           // changed; on: a chip was selected (also the same again)
        ProgrammerNamed,   // text: the programmer's identification (its answer to
                           // "Y"), once it came; "" when the port was opened afresh
    };

    SessionEvent() = default;
    SessionEvent(Kind k, QString t = {}) : kind(k), text(std::move(t)) {}

    Kind kind = Kind::Status;
    QString text;
    QString caption;  // a Message's ("" keeps "Error")
    double value = 0;
    bool on = false;
};

// What a session needs from its front end: to show its events, and the
// questions only the user can answer. Each question returns once answered.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual void show(const SessionEvent& event) = 0;

    // The file to load or to save to, or nullopt when the user cancelled.
    virtual std::optional<FileChoice> askOpenFile() = 0;
    virtual std::optional<FileChoice> askSaveFile() = 0;

    // The programmer has been silent for `silentSeconds`: true to stop the
    // operation, false to keep waiting.
    virtual bool askStopWaiting(double silentSeconds) = 0;

    // A question before something that cannot be undone (replacing a file,
    // configuration bytes that can lock the user out of a chip): true only
    // when the user said yes. No is the default; a front end that cannot ask
    // answers no.
    virtual bool askConfirmation(const QString& caption, const QString& text) = 0;

    // The lock and fuse bits of `chip`: reads `config`, writes `selection`
    // (accepted when the user confirmed; left as it was when they cancelled).
    virtual void editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection) = 0;

    // One of `chips` (an index into it) the user takes, or nullopt when they
    // take none. A front end that cannot ask takes none.
    virtual std::optional<int> askChipChoice(const QString& /*caption*/, const QString& /*text*/,
                                             const QStringList& /*chips*/)
    {
        return std::nullopt;
    }
};
