#pragma once
#include <QString>
#include <span>

// The hints the main window's status line shows while the pointer moves
// over its buttons. Stored texts are VNI typed; the functions below return
// them converted for display.
struct HintRow {
    const char* objectName;  // the control's object name
    const char* storedText;  // VNI typed
};

// The thirteen buttons that have a hint, in the order of the window's table.
std::span<const HintRow> HintTable();

// The converted hint of a control, or "" for a control without one (the
// EEPROM buttons, the lists, the labels, the check boxes ...).
QString HintForControl(const QString& objectName);

// The hint of the window's own surface, shown whenever the pointer moves
// over the background, and over a disabled button: "Đang làm việc ở COM n !"
// for the main port n.
QString WindowSurfaceHint(int port);
