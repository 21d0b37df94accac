#pragma once
#include <QString>

// The hints the main window's status line shows while the pointer moves over
// its buttons; the button table holds them as stored (VNI typed) texts, these
// return them converted for display.

// The hint of a control, or "" for a control without one (the EEPROM
// buttons, the lists, the labels, the check boxes ...).
QString HintForControl(const QString& objectName);

// The hint of the window's own surface, shown whenever the pointer moves
// over the background, and over a disabled button: "Đang làm việc ở COM n !"
// for the main port n, with its device: "Đang làm việc ở COM 6 (/dev/ttyUSB0) !".
QString WindowSurfaceHint(int port, const QString& device);
