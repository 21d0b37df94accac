#pragma once
#include "chips/catalogue.h"
#include "ui/main_buttons.h"
#include "ui/main_window_controls.h"

#include <QString>

class ChipSelection;
class DataBuffer;

// The main window's lists, labels, placement picture, check boxes and
// buttons as the session's selection and connection have them. Only what
// changed since it was last shown is shown anew, so a chip selected again
// does not refill the lists.
class SelectionView {
public:
    explicit SelectionView(const MainWindowControls& controls) : c_(controls) {}

    // The selection as it is now.
    void show(const ChipSelection& selection, const DataBuffer& buffer);
    // The checksum line over the selected chip's flash.
    void showChecksums(const ChipSelection& selection, const DataBuffer& buffer);
    // The handshake began: every operation button off; it succeeded: the
    // buttons of `group` on.
    void connecting();
    void connected(const QString& group);

    Placement placement() const { return placement_; }

private:
    ButtonSet enabledButtons() const;
    void setEnabledButtons(ButtonSet enabled);

    const MainWindowControls& c_;
    Placement placement_ = Placement::Empty;
    QString shownGroup_;
    int shownChip_ = -2;
    QString shownCaption_;
};
