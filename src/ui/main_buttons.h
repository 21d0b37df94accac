#pragma once
#include "ops/operation_context.h"
#include "ui/pictures.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

// The buttons of the main window, in the order the window creates them (the
// order the Tab key follows).
enum class MainButton : std::uint8_t {
    Write,        // button_write
    Read,         // button_read
    Verify,       // button_verify
    WriteEeprom,  // button_Write_EEprom
    ReadEeprom,   // button_Read_EEprom
    Lock,         // button_lock
    Signature,    // button_signature
    Clear,        // button_clear
    Config,       // button_config
    OpenFile,     // button_open_file
    SaveFile,     // button_save_file
    Buffer,       // button_buffer
    TestIc,       // button_test_IC
    About,        // Command1
    Connect,      // button_connect
};
inline constexpr int kMainButtonCount = 15;

// A set of main window buttons, e.g. the enabled ones.
class ButtonSet {
public:
    constexpr ButtonSet() = default;
    constexpr ButtonSet(std::initializer_list<MainButton> buttons)
    {
        for (MainButton b : buttons)
            set(b, true);
    }
    static constexpr ButtonSet All() { return ButtonSet(kAllBits); }

    constexpr bool contains(MainButton b) const { return (bits_ & Bit(b)) != 0; }
    constexpr void set(MainButton b, bool in) { bits_ = in ? (bits_ | Bit(b)) : (bits_ & ~Bit(b)); }
    constexpr bool isEmpty() const { return bits_ == 0; }
    friend constexpr bool operator==(ButtonSet, ButtonSet) = default;

private:
    static constexpr std::uint32_t kAllBits = (1u << kMainButtonCount) - 1;
    constexpr explicit ButtonSet(std::uint32_t bits) : bits_(bits) {}
    static constexpr std::uint32_t Bit(MainButton b) { return 1u << static_cast<unsigned>(b); }
    std::uint32_t bits_ = 0;
};

// How the group's rule (EnableButtonsForGroup) sets a button.
enum class GroupRule : std::uint8_t {
    Keep,          // left as it is
    On,            // on for every group
    OffForMcu,     // on, but off for the microcontroller groups
    OnForMcu,      // on for the microcontroller groups, left otherwise
    OnForPhilips,  // on for the Philips group, left otherwise
    OnForAvr,      // on for the AVR group, left otherwise
};

// How the chip selection sets a button.
enum class ChipRule : std::uint8_t {
    Keep,       // left as it is
    On,         // on for every chip
    OffForMcu,  // on, but off for a microcontroller
    OnForMcu,   // off, but on for a microcontroller
};

// One button of the main window: where it sits, what it shows and does, and
// how the enabling rules treat it.
struct MainButtonRow {
    MainButton id;
    const char* objectName;
    int left, top, width, height;  // twips
    std::optional<pictures::ButtonPicture> picture;
    const char* caption = nullptr;  // the text of a button without a picture
    const char* hint = nullptr;     // the status line's hint (stored text), or none
    // What a click runs inside the operation frame; the window's own buttons
    // (buffer, About, connect) have none here.
    void (*operation)(OperationContext&) = nullptr;
    bool enabledAtStart = false;    // as the window is built, before the first group is chosen
    bool operationButton = true;    // DisableOperationButtons turns it off
    GroupRule group = GroupRule::Keep;
    ChipRule chip = ChipRule::Keep;
};

// Every button, in MainButton order.
std::span<const MainButtonRow> MainButtonTable();
const MainButtonRow& RowOf(MainButton button);
// The button with this object name (exact, case-sensitive), if there is one.
std::optional<MainButton> MainButtonNamed(const QString& objectName);
// The object names of the buttons in a set, in table order.
QStringList ObjectNamesOf(ButtonSet buttons);
