// Four tables of chips live beside the catalogue: the emulator's, the rig's,
// the firmware's and avrdude's part descriptions (the one of the four written
// by others). Each chip of the catalogue is looked up in every one of them;
// where two say the same thing (a name, a size, a page, a signature) they
// must agree, so that adding or moving a chip in one cannot pass unseen.

#include "chips/catalogue.h"
#include "chips/chip_table.h"
#include "chips/signature.h"
#include "part_descriptions.h"
#include "sim/programmer_emulator.h"
#include "target_chips.h"

extern "C" {
#include "chips.h"
}

#include <gtest/gtest.h>

namespace {

struct CatalogueChip {
    const ChipEntry* entry;
    QString group;
};

std::vector<CatalogueChip> AllChips()
{
    std::vector<CatalogueChip> out;
    for (const GroupRows& group : CatalogueGroups())
        for (const ChipEntry& chip : group.chips)
            out.push_back({&chip, QString::fromLatin1(group.name)});
    return out;
}

const PartDescriptions& Avrdude()
{
    static PartDescriptions parts;
    static std::string error;
    static const bool loaded = parts.load(PartDescriptions::defaultPath(), error);
    EXPECT_TRUE(loaded) << error;
    return parts;
}

// The list position the program selects for an AVR signature reply (with
// four configuration bytes after it), as identification does.
std::optional<int> PositionIdentified(std::uint8_t second, std::uint8_t third, const char* chipName)
{
    const QByteArray reply = QString::asprintf("1E%02X%02XFFFFFFFF", second, third).toLatin1();
    const QString name = QString::fromLatin1(chipName);
    return DecodeSignature(reply, QString::fromLatin1(kGroupAvr), name, name, ChipConfig{}).selectPosition;
}

// The rig's kind of model for what the firmware does with a family.
std::optional<TargetKind> KindOfAlgorithm(enum algorithm a)
{
    switch (a) {
    case ALG_AVR: return TargetKind::Avr;
    case ALG_AT89S: return TargetKind::At89s;
    case ALG_AT89S8252: return TargetKind::At89s8252;
    case ALG_I2C_SHORT:
    case ALG_I2C_LONG: return TargetKind::I2c;
    case ALG_MICROWIRE: return TargetKind::Microwire;
    case ALG_REFUSED: break;
    }
    return std::nullopt;
}

TEST(ChipTables, EveryChipTheFirmwareServesHasAModelOfItsKind)
{
    int served = 0;
    for (const CatalogueChip& c : AllChips()) {
        SCOPED_TRACE(c.entry->name);
        const enum algorithm a = algorithm_of(std::uint8_t(c.entry->familyCode));
        const TargetChip* model = FindTargetChip(c.entry->name);
        const std::optional<TargetKind> kind = KindOfAlgorithm(a);
        if (!kind) {
            EXPECT_FALSE(c.group == QLatin1String(kGroupAvr) || c.group == QLatin1String(kGroupSerial));
            continue;
        }
        ++served;
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->kind, *kind);
        if (model->kind == TargetKind::I2c) {
            EXPECT_EQ(model->twoAddressBytes, a == ALG_I2C_LONG);
        }
    }
    EXPECT_GE(served, 35);
}

TEST(ChipTables, AvrChipsAgreeWithAvrdudesPartDescriptions)
{
    int checked = 0;
    for (const CatalogueChip& c : AllChips()) {
        if (c.group != QLatin1String(kGroupAvr))
            continue;
        SCOPED_TRACE(c.entry->name);
        const TargetChip* model = FindTargetChip(c.entry->name);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->avrdudeId, nullptr);
        const PartDescription* part = Avrdude().find(model->avrdudeId);
        ASSERT_NE(part, nullptr) << model->avrdudeId;
        const MemoryDescription* flash = part->memory("flash");
        const MemoryDescription* eeprom = part->memory("eeprom");
        ASSERT_NE(flash, nullptr);
        ASSERT_NE(eeprom, nullptr);

        // The catalogue's sizes.
        EXPECT_EQ(c.entry->flashSize, flash->size);
        EXPECT_EQ(c.entry->eepromSize, eeprom->size);

        // The firmware's row at the chip's position: its flash page and
        // whether it can be programmed serially at all.
        const avr_part fw = avr_part_of(std::uint8_t(c.entry->position));
        EXPECT_EQ(fw.page_words * 2, flash->paged ? flash->pageSize : 0);
        EXPECT_EQ((fw.flags & AVR_NO_ISP) != 0, !part->hasIsp());

        // The chip's own signature identifies it, and so does the one the
        // emulator answers with for it.
        ASSERT_EQ(part->signature.size(), 3u);
        EXPECT_EQ(part->signature[0], 0x1E);
        EXPECT_EQ(PositionIdentified(part->signature[1], part->signature[2], c.entry->name), c.entry->position);
        const std::optional<EmulatedChip> emulated = EmulatedChipAt(c.entry->familyCode, c.entry->position);
        ASSERT_TRUE(emulated);
        EXPECT_STREQ(emulated->name, c.entry->name);
        EXPECT_EQ(PositionIdentified(emulated->signature2, emulated->signature3, c.entry->name), c.entry->position);
        ++checked;
    }
    EXPECT_EQ(checked, 18);
}

TEST(ChipTables, Mcs51ChipsAreTheEmulatorsAndTheRigs)
{
    for (const CatalogueChip& c : AllChips()) {
        if (c.group != QLatin1String(kGroupMcs51))
            continue;
        SCOPED_TRACE(c.entry->name);
        const std::optional<EmulatedChip> emulated = EmulatedChipAt(c.entry->familyCode, c.entry->position);
        ASSERT_TRUE(emulated);
        EXPECT_STREQ(emulated->name, c.entry->name);
        const TargetChip* model = FindTargetChip(c.entry->name);
        if (!model)
            continue;  // parallel programming only: no model
        EXPECT_EQ(model->size, c.entry->flashSize);
        if (model->kind == TargetKind::At89s) {
            EXPECT_EQ(emulated->signature2, model->signature[1]);
            EXPECT_EQ(emulated->signature3, model->signature[2]);
        }
    }
}

TEST(ChipTables, SerialEepromsAgreeOnSizesPagesAndAddressBits)
{
    int checked = 0;
    for (const CatalogueChip& c : AllChips()) {
        if (c.group != QLatin1String(kGroupSerial))
            continue;
        SCOPED_TRACE(c.entry->name);
        const TargetChip* model = FindTargetChip(c.entry->name);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->size, c.entry->flashSize);
        EXPECT_TRUE(IsSerialEepromFamily(c.entry->familyCode));
        if (model->kind == TargetKind::I2c) {
            EXPECT_EQ(i2c_page_size(std::uint8_t(c.entry->position)), model->i2cPage);
        } else {
            EXPECT_EQ(microwire_address_bits(std::uint8_t(c.entry->familyCode)), model->microwireBits);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 14);
}

} // namespace
