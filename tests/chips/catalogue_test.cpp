/*
 * Holds the chip catalogue to two tables of expected values, one row per chip and one per family.
 * Chips are reached through their group and position and again through their name, and both ways
 * must end at the same entry. Families are checked the other way round: their members are gathered
 * by walking the groups, then compared with the table. The remaining tests cover what the tables
 * can't show, such as unknown codes, names that almost match, the group predicates and rules that
 * hold across the whole list.
 */
#include "chips/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct Row {
    const char* group;
    // Counted from 0 within the group, not over the whole table: 24C01 is the 36th row but has
    // position 0 in its group.
    int position;
    const char* name;
    int family;
    // In bytes. For the serial memories this is the size of the memory itself, so 24C01 has 128
    // here and 0 for the EEPROM.
    int flash;
    int eeprom;
};

// The catalogue as the programmer's firmware expects it, position by position.
const Row kExpected[] = {
    {"MCU Atmel MCS51", 0, "AT89C1051", 0, 1024, 0},
    {"MCU Atmel MCS51", 1, "AT89C2051", 0, 2048, 0},
    {"MCU Atmel MCS51", 2, "AT89C4051", 0, 4096, 0},
    {"MCU Atmel MCS51", 3, "AT89C51", 1, 4096, 0},
    {"MCU Atmel MCS51", 4, "AT89C52", 1, 8192, 0},
    {"MCU Atmel MCS51", 5, "AT89C55", 1, 20480, 0},
    {"MCU Atmel MCS51", 6, "AT89LV51", 1, 4096, 0},
    {"MCU Atmel MCS51", 7, "AT89LV52", 1, 8192, 0},
    {"MCU Atmel MCS51", 8, "AT89LV55", 1, 20480, 0},
    {"MCU Atmel MCS51", 9, "AT89S51", 2, 4096, 0},
    {"MCU Atmel MCS51", 10, "AT89S52", 2, 8192, 0},
    {"MCU Atmel MCS51", 11, "AT89S53", 9, 12288, 0},
    {"MCU Atmel MCS51", 12, "AT89S8252", 9, 8192, 0},
    {"MCU Atmel AVR", 0, "ATTiny13", 11, 1024, 64},
    {"MCU Atmel AVR", 1, "ATTiny15", 12, 1024, 64},
    {"MCU Atmel AVR", 2, "AT90S1200", 10, 1024, 64},
    {"MCU Atmel AVR", 3, "AT90S2313", 10, 2048, 128},
    {"MCU Atmel AVR", 4, "ATTiny2313", 15, 2048, 128},
    {"MCU Atmel AVR", 5, "ATMega8515", 13, 8192, 512},
    {"MCU Atmel AVR", 6, "ATMega8535", 13, 8192, 512},
    {"MCU Atmel AVR", 7, "ATMega48", 14, 4096, 256},
    {"MCU Atmel AVR", 8, "ATMega8", 13, 8192, 512},
    {"MCU Atmel AVR", 9, "ATMega88", 14, 8192, 512},
    {"MCU Atmel AVR", 10, "ATMega16", 13, 16384, 512},
    {"MCU Atmel AVR", 11, "ATMega32", 13, 32768, 1024},
    {"MCU Atmel AVR", 12, "ATMega64", 14, 65536, 2048},
    {"MCU Atmel AVR", 13, "ATMega406", 13, 40960, 512},
    {"MCU Atmel AVR", 14, "ATMega162", 14, 16384, 512},
    {"MCU Atmel AVR", 15, "ATMega165", 14, 16384, 512},
    {"MCU Atmel AVR", 16, "ATMega168", 14, 16384, 512},
    {"MCU Atmel AVR", 17, "ATMega644", 14, 65536, 2048},
    {"MCU Philips", 0, "P89C51X2", 8, 4096, 0},
    {"MCU Philips", 1, "P89C52X2", 8, 8192, 0},
    {"MCU Philips", 2, "P89C54X2", 8, 16384, 0},
    {"MCU Philips", 3, "P89C58X2", 8, 32768, 0},
    {"Serial", 0, "24C01", 3, 128, 0},
    {"Serial", 1, "24C02", 3, 256, 0},
    {"Serial", 2, "24C04", 3, 512, 0},
    {"Serial", 3, "24C08", 3, 1024, 0},
    {"Serial", 4, "24C16", 3, 2048, 0},
    {"Serial", 5, "24C32", 4, 4096, 0},
    {"Serial", 6, "24C64", 4, 8192, 0},
    {"Serial", 7, "24C128", 4, 16384, 0},
    {"Serial", 8, "24C256", 4, 32768, 0},
    {"Serial", 9, "24C512", 4, 65536, 0},
    {"Serial", 10, "93C46", 5, 128, 0},
    {"Serial", 11, "93C56", 7, 256, 0},
    {"Serial", 12, "93C57", 6, 256, 0},
    {"Serial", 13, "93C66", 7, 512, 0},
};

// Family code, its members, its placement picture.
struct Family {
    int code;
    // A set, so the order in which the names are written below doesn't matter to the comparison.
    std::set<QString> members;
    Placement picture;
};

// The codes run from 0 to 15 without a gap. Families 13 and 14 have the empty picture although
// they are known, so that picture alone doesn't tell a known family from an unknown one.
const Family kFamilies[] = {
    {0, {"AT89C1051", "AT89C2051", "AT89C4051"}, Placement::Pin20},
    {1, {"AT89C51", "AT89C52", "AT89C55", "AT89LV51", "AT89LV52", "AT89LV55"}, Placement::Pin40},
    {2, {"AT89S51", "AT89S52"}, Placement::Pin40},
    {3, {"24C01", "24C02", "24C04", "24C08", "24C16"}, Placement::Pin8},
    {4, {"24C32", "24C64", "24C128", "24C256", "24C512"}, Placement::Pin8},
    {5, {"93C46"}, Placement::Pin8},
    {6, {"93C57"}, Placement::Pin8},
    {7, {"93C56", "93C66"}, Placement::Pin8},
    {8, {"P89C51X2", "P89C52X2", "P89C54X2", "P89C58X2"}, Placement::Pin40},
    {9, {"AT89S53", "AT89S8252"}, Placement::Pin40},
    {10, {"AT90S1200", "AT90S2313"}, Placement::Pin20},
    {11, {"ATTiny13"}, Placement::Pin8},
    {12, {"ATTiny15"}, Placement::Pin8},
    {13, {"ATMega8", "ATMega16", "ATMega32", "ATMega406", "ATMega8515", "ATMega8535"}, Placement::Empty},
    {14, {"ATMega48", "ATMega88", "ATMega64", "ATMega162", "ATMega165", "ATMega168", "ATMega644"}, Placement::Empty},
    {15, {"ATTiny2313"}, Placement::Pin20},
};

} // namespace

TEST(Catalogue, GroupsAreTheFourInListOrder)
{
    // Comparing lists checks the order as well as the names.
    EXPECT_EQ(GroupNames(), (QStringList{"MCU Atmel MCS51", "MCU Atmel AVR", "MCU Philips", "Serial"}));
}

TEST(Catalogue, GroupSizes)
{
    EXPECT_EQ(ChipsOfGroup("MCU Atmel MCS51").size(), 13u);
    EXPECT_EQ(ChipsOfGroup("MCU Atmel AVR").size(), 18u);
    EXPECT_EQ(ChipsOfGroup("MCU Philips").size(), 4u);
    EXPECT_EQ(ChipsOfGroup("Serial").size(), 14u);
}

// Starts from the expected rows, so by itself the loop can't notice a chip the catalogue has in
// excess; the counts after it do that.
TEST(Catalogue, EveryRowMatchesPositionByPosition)
{
    std::map<QString, int> seen;
    for (const Row& row : kExpected) {
        const auto chips = ChipsOfGroup(row.group);
        // Stops the test here, because the next line would otherwise index past the end of a group
        // that is too short.
        ASSERT_LT(size_t(row.position), chips.size()) << row.name;
        const ChipEntry& chip = chips[row.position];
        EXPECT_STREQ(chip.name, row.name);
        EXPECT_STREQ(chip.group, row.group) << row.name;
        EXPECT_EQ(chip.position, row.position) << row.name;
        EXPECT_EQ(chip.familyCode, row.family) << row.name;
        EXPECT_EQ(chip.flashSize, row.flash) << row.name;
        EXPECT_EQ(chip.eepromSize, row.eeprom) << row.name;
        EXPECT_EQ(ChipNamesOfGroup(row.group).at(row.position), QString::fromLatin1(row.name));
        const ChipEntry* found = FindChip(row.name);
        ASSERT_NE(found, nullptr) << row.name;
        // Compares addresses, not contents: the group's list and the lookup by name must refer to
        // the same stored entry. A list made of copies would fail here even with equal fields.
        EXPECT_EQ(found, &chip) << row.name;
        EXPECT_EQ(FamilyCodeOf(row.name), row.family) << row.name;
        ++seen[row.name];
    }
    // The groups' sizes add up to 13 + 18 + 4 + 14 = 49, the number of expected rows. With every
    // row found above, an equal total leaves no room for an extra chip.
    size_t total = 0;
    for (const QString& group : GroupNames())
        total += ChipsOfGroup(group).size();
    EXPECT_EQ(total, std::size(kExpected));
    // A name occurring twice would share one key in the map and leave it smaller than the table.
    EXPECT_EQ(seen.size(), std::size(kExpected)) << "chip names are unique";
}

TEST(Catalogue, FamiliesAndPlacementPictures)
{
    std::map<int, std::set<QString>> members;
    for (const QString& group : GroupNames())
        for (const ChipEntry& chip : ChipsOfGroup(group))
            members[chip.familyCode].insert(QString::fromLatin1(chip.name));
    // The loop below visits only the codes in the table, so a family found only in the catalogue
    // would go unnoticed without this count.
    ASSERT_EQ(members.size(), std::size(kFamilies));
    for (const Family& family : kFamilies) {
        EXPECT_EQ(members[family.code], family.members) << "family " << family.code;
        EXPECT_EQ(PlacementOfFamily(family.code), family.picture) << "family " << family.code;
        // Codes 3 to 7 are exactly the families whose members are in the "Serial" group.
        EXPECT_EQ(IsSerialEepromFamily(family.code), family.code >= 3 && family.code <= 7) << family.code;
    }
}

TEST(Catalogue, UnknownFamiliesShowTheEmptySocket)
{
    // -1 and 16 lie just outside the known codes 0 to 15; the others are far from them, up to the
    // limits of int.
    for (int code : {-1, 16, 255, INT_MIN, INT_MAX}) {
        EXPECT_EQ(PlacementOfFamily(code), Placement::Empty) << code;
        EXPECT_FALSE(IsSerialEepromFamily(code)) << code;
    }
}

TEST(Catalogue, NamesMatchExactlyAndCaseSensitively)
{
    // Covers wrong case, a space at either end, the empty name and beginnings of real names:
    // "AT89C5" must not find AT89C51.
    for (const char* name : {"atmega8", "ATMEGA8", "ATMega8 ", " ATMega8", "ATMega", "", "AT89C5", "24c01"}) {
        EXPECT_EQ(FindChip(name), nullptr) << '"' << name << '"';
        // No value is different from 0, which is a real family code (AT89C1051 has it).
        EXPECT_FALSE(FamilyCodeOf(name).has_value()) << name;
    }
    EXPECT_TRUE(ChipsOfGroup("mcu atmel avr").empty());
    EXPECT_TRUE(ChipsOfGroup("").empty());
    EXPECT_TRUE(ChipNamesOfGroup("Serial ").isEmpty());
}

TEST(Catalogue, GroupTests)
{
    struct Case {
        const char* group;
        bool avr, mcu, philips;
    };
    // The AVR and Philips groups also count as MCU groups, so those flags overlap. A group name in
    // the wrong case belongs to none of them.
    const Case cases[] = {
        {"MCU Atmel MCS51", false, true, false},
        {"MCU Atmel AVR", true, true, false},
        {"MCU Philips", false, true, true},
        {"Serial", false, false, false},
        {"mcu atmel avr", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAvrGroup(c.group), c.avr) << c.group;
        EXPECT_EQ(IsMcuGroup(c.group), c.mcu) << c.group;
        EXPECT_EQ(IsPhilipsGroup(c.group), c.philips) << c.group;
    }
}

TEST(Catalogue, EdgeCases)
{
    // List order and family numbering do not follow each other.
    EXPECT_EQ(FindChip("93C56")->position, 11);
    EXPECT_EQ(FindChip("93C56")->familyCode, 7);
    EXPECT_EQ(FindChip("93C57")->position, 12);
    EXPECT_EQ(FindChip("93C57")->familyCode, 6);
    // The border between families 3 and 4.
    EXPECT_EQ(FindChip("24C16")->familyCode, 3);
    EXPECT_EQ(FindChip("24C32")->familyCode, 4);
    // Neighbours in the list, at positions 4 and 5, yet in different families: position can't
    // stand in for family.
    EXPECT_EQ(FindChip("24C32")->position, FindChip("24C16")->position + 1);
    // Same sizes, different family and position.
    const ChipEntry* m16 = FindChip("ATMega16");
    const ChipEntry* m162 = FindChip("ATMega162");
    // Both have 16384 and 512 bytes, so the family can't be worked out from the sizes.
    EXPECT_EQ(m16->flashSize, m162->flashSize);
    EXPECT_EQ(m16->eepromSize, m162->eepromSize);
    EXPECT_EQ(m16->familyCode, 13);
    EXPECT_EQ(m162->familyCode, 14);
    EXPECT_EQ(m16->position, 10);
    EXPECT_EQ(m162->position, 14);
    // The AT89LV51 carries the sizes of the AT89C51, like its low-voltage siblings.
    EXPECT_EQ(FindChip("AT89LV51")->flashSize, FindChip("AT89C51")->flashSize);
    EXPECT_EQ(FindChip("AT89LV52")->flashSize, FindChip("AT89C52")->flashSize);
    EXPECT_EQ(FindChip("AT89LV55")->flashSize, FindChip("AT89C55")->flashSize);
}

TEST(Catalogue, LargestAndSmallestSizes)
{
    std::set<QString> largest, smallest;
    // The minimum starts at the largest int so that the first chip replaces it.
    int maxSize = 0, minSize = INT_MAX;
    for (const QString& group : GroupNames())
        for (const ChipEntry& chip : ChipsOfGroup(group)) {
            maxSize = std::max(maxSize, chip.flashSize);
            minSize = std::min(minSize, chip.flashSize);
        }
    // A second pass is needed because the extremes are final only once every group has been seen.
    for (const QString& group : GroupNames())
        for (const ChipEntry& chip : ChipsOfGroup(group)) {
            if (chip.flashSize == maxSize)
                largest.insert(chip.name);
            if (chip.flashSize == minSize)
                smallest.insert(chip.name);
        }
    EXPECT_EQ(maxSize, 65536);
    EXPECT_EQ(minSize, 128);
    EXPECT_EQ(largest, (std::set<QString>{"24C512", "ATMega64", "ATMega644"}));
    EXPECT_EQ(smallest, (std::set<QString>{"24C01", "93C46"}));
}

TEST(Catalogue, OnlyAvrChipsHaveAnEepromSize)
{
    // Comparing the two truth values checks both directions: an AVR chip with size 0 fails, and so
    // does a chip of another group with a size above 0.
    for (const QString& group : GroupNames())
        for (const ChipEntry& chip : ChipsOfGroup(group))
            EXPECT_EQ(chip.eepromSize > 0, IsAvrGroup(group)) << chip.name;
}
