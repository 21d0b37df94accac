/*
 * Holds the chip catalogue as constant tables: one array of rows per group, an array that binds
 * each group name to its rows, and an array of socket pictures by family code. A lookup goes from
 * group to row to family code to picture: ATMega8 is AVR row 8 with family 13, which gives
 * Placement::Empty. The two functions hand out views of these arrays, which live as long as the
 * program, so pointers to the rows stay valid.
 */
#include "chips/chip_table.h"

namespace {

//  name         group          pos family  flash  eeprom
constexpr ChipEntry kMcs51[] = {
    {"AT89C1051", kGroupMcs51,   0,  0,   1024, 0},
    {"AT89C2051", kGroupMcs51,   1,  0,   2048, 0},
    {"AT89C4051", kGroupMcs51,   2,  0,   4096, 0},
    {"AT89C51",   kGroupMcs51,   3,  1,   4096, 0},
    {"AT89C52",   kGroupMcs51,   4,  1,   8192, 0},
    {"AT89C55",   kGroupMcs51,   5,  1,  20480, 0},
    {"AT89LV51",  kGroupMcs51,   6,  1,   4096, 0},  // no size of its own: that of its twin AT89C51
    {"AT89LV52",  kGroupMcs51,   7,  1,   8192, 0},
    {"AT89LV55",  kGroupMcs51,   8,  1,  20480, 0},
    {"AT89S51",   kGroupMcs51,   9,  2,   4096, 0},
    {"AT89S52",   kGroupMcs51,  10,  2,   8192, 0},
    {"AT89S53",   kGroupMcs51,  11,  9,  12288, 0},
    {"AT89S8252", kGroupMcs51,  12,  9,   8192, 0},
};

// A row's position has to equal its index here, and the signature table repeats it as a plain
// number: its row for 93 07 selects 8, which is ATMega8. A chip put in the middle would shift
// both.
constexpr ChipEntry kAvr[] = {
    {"ATTiny13",   kGroupAvr,  0, 11,  1024,   64},
    {"ATTiny15",   kGroupAvr,  1, 12,  1024,   64},
    {"AT90S1200",  kGroupAvr,  2, 10,  1024,   64},
    {"AT90S2313",  kGroupAvr,  3, 10,  2048,  128},
    {"ATTiny2313", kGroupAvr,  4, 15,  2048,  128},
    {"ATMega8515", kGroupAvr,  5, 13,  8192,  512},
    {"ATMega8535", kGroupAvr,  6, 13,  8192,  512},
    {"ATMega48",   kGroupAvr,  7, 14,  4096,  256},
    {"ATMega8",    kGroupAvr,  8, 13,  8192,  512},
    {"ATMega88",   kGroupAvr,  9, 14,  8192,  512},
    {"ATMega16",   kGroupAvr, 10, 13, 16384,  512},
    {"ATMega32",   kGroupAvr, 11, 13, 32768, 1024},
    {"ATMega64",   kGroupAvr, 12, 14, 65536, 2048},
    {"ATMega406",  kGroupAvr, 13, 13, 40960,  512},
    {"ATMega162",  kGroupAvr, 14, 14, 16384,  512},
    {"ATMega165",  kGroupAvr, 15, 14, 16384,  512},
    {"ATMega168",  kGroupAvr, 16, 14, 16384,  512},
    {"ATMega644",  kGroupAvr, 17, 14, 65536, 2048},
};

constexpr ChipEntry kPhilips[] = {
    {"P89C51X2", kGroupPhilips, 0, 8,  4096, 0},
    {"P89C52X2", kGroupPhilips, 1, 8,  8192, 0},
    {"P89C54X2", kGroupPhilips, 2, 8, 16384, 0},
    {"P89C58X2", kGroupPhilips, 3, 8, 32768, 0},
};

// The 24C part numbers count kilobits, the size column bytes: 24C08 is 8 * 1024 / 8 = 1024. 93C56
// and 93C57 have the same size but different families, so the family can't be derived from the
// size.
constexpr ChipEntry kSerial[] = {
    {"24C01",  kGroupSerial,  0, 3,   128, 0},
    {"24C02",  kGroupSerial,  1, 3,   256, 0},
    {"24C04",  kGroupSerial,  2, 3,   512, 0},
    {"24C08",  kGroupSerial,  3, 3,  1024, 0},
    {"24C16",  kGroupSerial,  4, 3,  2048, 0},
    {"24C32",  kGroupSerial,  5, 4,  4096, 0},
    {"24C64",  kGroupSerial,  6, 4,  8192, 0},
    {"24C128", kGroupSerial,  7, 4, 16384, 0},
    {"24C256", kGroupSerial,  8, 4, 32768, 0},
    {"24C512", kGroupSerial,  9, 4, 65536, 0},
    {"93C46",  kGroupSerial, 10, 5,   128, 0},
    {"93C56",  kGroupSerial, 11, 7,   256, 0},
    {"93C57",  kGroupSerial, 12, 6,   256, 0},
    {"93C66",  kGroupSerial, 13, 7,   512, 0},
};

constexpr GroupRows kGroups[] = {
    {kGroupMcs51, kMcs51},
    {kGroupAvr, kAvr},
    {kGroupPhilips, kPhilips},
    {kGroupSerial, kSerial},
};

// The family code is the index, so the order is fixed and a new code needs its entry at the
// matching place.
constexpr Placement kFamilyPlacement[] = {
    Placement::Pin20,  //  0 AT89C1051, AT89C2051, AT89C4051
    Placement::Pin40,  //  1 AT89C51/52/55, AT89LV51/52/55
    Placement::Pin40,  //  2 AT89S51, AT89S52
    Placement::Pin8,   //  3 24C01 ... 24C16
    Placement::Pin8,   //  4 24C32 ... 24C512
    Placement::Pin8,   //  5 93C46
    Placement::Pin8,   //  6 93C57
    Placement::Pin8,   //  7 93C56, 93C66
    Placement::Pin40,  //  8 P89C5xX2
    Placement::Pin40,  //  9 AT89S53, AT89S8252
    Placement::Pin20,  // 10 AT90S1200, AT90S2313
    Placement::Pin8,   // 11 ATTiny13
    Placement::Pin8,   // 12 ATTiny15
    Placement::Empty,  // 13 ATMega8, 16, 32, 406, 8515, 8535
    Placement::Empty,  // 14 ATMega48, 88, 64, 162, 165, 168, 644
    Placement::Pin20,  // 15 ATTiny2313
};

} // namespace

std::span<const GroupRows> CatalogueGroups()
{
    return kGroups;
}

std::span<const Placement> FamilyPlacements()
{
    return kFamilyPlacement;
}
