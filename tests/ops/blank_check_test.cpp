#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

// The blank check reads the chip as a read does and says whether every byte
// is FF, and where the first one that is not sits; the buffer is left alone.

namespace {

struct BlankCase {
    const char* name;
    const char* chip;
    int size;
    int notErasedAt;  // -1: every byte FF
    int loaded = 0;   // the size of a file loaded before (0: none); the whole chip is read all the same
};

} // namespace

TEST(BlankCheck, SaysWhetherEveryByteIsFFAndWhereTheFirstIsNot)
{
    const BlankCase cases[] = {
        {"MCS-51, blank", "AT89C2051", 2048, -1},
        {"MCS-51, last byte written", "AT89C2051", 2048, 2047},
        {"AVR, blank", "ATTiny13", 1024, -1},
        {"AVR, a byte at 123H", "ATTiny13", 1024, 0x123},
        {"serial EEPROM, first byte", "24C02", 256, 0},
        {"AVR, a 1500-byte file loaded, 00 past it", "ATMega8", 8192, 0x5DC, 1500},
        {"MCS-51, a short file loaded, blank", "AT89C2051", 2048, -1, 100},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.select(c.chip);
        const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
        QByteArray memory(c.size, char(0xFF));
        if (c.notErasedAt >= 0)
            memory[c.notErasedAt] = char(0x5A);
        rig.emulator().setFlash(chip->familyCode, chip->position, memory);
        rig.buffer.text = "1234";
        if (c.loaded > 0) {
            rig.state.flashSize = c.loaded;
            rig.selection.setSizeChipCaption(QString::number(c.loaded));
        }
        rig.connect();
        const OperationResult result = RunOperation(rig.ctx, BlankCheck);

        // The read's exchange: "A" with the unit count (words for an AVR),
        // then an "N" for every unit and two more.
        const int units = IsAvrGroup(QString::fromLatin1(chip->group)) ? c.size / 2 : c.size;
        EXPECT_EQ(rig.opBytes(),
                  Frame('A', {chip->familyCode, chip->position, units & 0xFF, units >> 8, 0}) + Repeat("N", units + 2));
        EXPECT_EQ(rig.buffer.text, QByteArray("1234"));  // the image is not touched
        if (c.loaded > 0) {
            EXPECT_EQ(rig.state.flashSize, c.loaded);  // nor its size
            EXPECT_EQ(rig.selection.sizeChipCaption(), QString::number(c.loaded));
        }
        EXPECT_EQ(result.bytes, c.size);
        ASSERT_TRUE(result.blank);
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Blank check"));
        const QString name = QString::fromLatin1(c.chip);
        if (c.notErasedAt < 0) {
            EXPECT_TRUE(result.ok());
            EXPECT_TRUE(*result.blank);
            EXPECT_FALSE(result.firstDifference);
            EXPECT_EQ(rig.host.messages[0].text,
                      QStringLiteral(u"Chip %1 trống: cả %2 byte đều là FF.").arg(name).arg(c.size));
        } else {
            EXPECT_EQ(int(result.end), int(OperationEnd::Differs));
            EXPECT_FALSE(*result.blank);
            EXPECT_EQ(result.firstDifference, c.notErasedAt);
            const QString at = QString::number(c.notErasedAt, 16).toUpper();
            EXPECT_EQ(rig.host.messages[0].text,
                      QStringLiteral(u"Chip %1 không trống: địa chỉ %2H chứa 5A.").arg(name, at));
            EXPECT_EQ(result.message, QStringLiteral(u"Chip không trống: %1, %2H").arg(name, at));
        }
        // Ends with the handshake at once, as a read does.
        EXPECT_EQ(rig.host.connectHandshakeCalls, 1);
    }
}

TEST(BlankCheck, NoChipSelectedSendsNothing)
{
    Rig rig;
    rig.select("AT89C2051");
    rig.selection.clearChip();
    rig.connect();
    const OperationResult result = RunOperation(rig.ctx, BlankCheck);
    EXPECT_EQ(int(result.end), int(OperationEnd::Failed));
    EXPECT_FALSE(result.blank);
    EXPECT_TRUE(rig.opBytes().isEmpty());
}
