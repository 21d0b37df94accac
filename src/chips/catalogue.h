#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// The fixed catalogue of device groups and chips. A chip's position in its
// group's list is the chip index every command frame carries, so the order is
// part of the protocol with the programmer's firmware.

inline constexpr char kGroupMcs51[] = "MCU Atmel MCS51";
inline constexpr char kGroupAvr[] = "MCU Atmel AVR";
inline constexpr char kGroupPhilips[] = "MCU Philips";
inline constexpr char kGroupSerial[] = "Serial";

// The placement pictures: which chip sits how in the programmer's 40-pin socket.
enum class Placement {
    Pin8,   // an 8-pin chip in the top four rows
    Pin20,  // a 20-pin chip in the top ten rows
    Pin40,  // a 40-pin chip over all twenty rows
    Empty,  // the socket with no chip (the chip goes on an adapter)
};

struct ChipEntry {
    const char* name;
    const char* group;
    int position;
    int familyCode;
    int flashSize;   // bytes; for serial EEPROMs the whole memory
    int eepromSize;  // bytes; AVR chips only, 0 elsewhere
};

// The four group names in list order.
QStringList GroupNames();
// The chips of a group in list order (empty for an unknown group).
std::span<const ChipEntry> ChipsOfGroup(const QString& group);
QStringList ChipNamesOfGroup(const QString& group);
// A chip found by its exact, case-sensitive name.
const ChipEntry* FindChip(const QString& name);
// The family code of a chip name, or nullopt for a name without a row.
std::optional<int> FamilyCodeOf(const QString& name);
// The placement picture of a family code (0 to 15).
Placement PlacementOfFamily(int familyCode);
// Families 3 to 7 are the serial EEPROMs; every other family is a microcontroller.
bool IsSerialEepromFamily(int familyCode);
// Group tests by name.
bool IsAvrGroup(const QString& group);
bool IsMcuGroup(const QString& group);      // first three characters "MCU"
bool IsPhilipsGroup(const QString& group);
