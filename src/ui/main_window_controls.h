#pragma once
#include "ui/main_buttons.h"
#include "ui/simple_combo_box.h"

#include <QPushButton>
#include <array>

class ChecksumLine;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QWidget;

// The main window's controls, made and placed on `window` as the window has
// always had them. Their object names are the ones anything that finds a
// control by name relies on (scripts, tests, the hints): "ListManufacture"
// the group list, "List_Support_chips" the chip list, "name_chip" the chip's
// name, "Label1" the status line, "Picture3" the progress strip, "Picture1"
// the chip's placement in the socket, "size_chip2" the image size,
// "Check_verify" and "Check_Lock" the check boxes, "ProgressBar1" the
// progress bar below the client area (never seen), and the buttons' names
// from the button table.
struct MainWindowControls {
    static MainWindowControls Build(QWidget* window);

    std::array<QPushButton*, kMainButtonCount> buttons{};
    QLabel* chipName = nullptr;
    QListWidget* groupList = nullptr;
    SimpleComboBox* chipList = nullptr;
    QCheckBox* checkVerify = nullptr;
    QCheckBox* checkLock = nullptr;
    QLabel* size = nullptr;
    QLabel* status = nullptr;
    QLabel* strip = nullptr;
    QLabel* placement = nullptr;
    ChecksumLine* checksums = nullptr;
    QProgressBar* progressBar = nullptr;

    QPushButton* button(MainButton b) const { return buttons[static_cast<int>(b)]; }
};
