/*
 * Holds the table of lock and fuse bit layouts and answers questions about it by chip name. A
 * lookup finds the row of a chip, the mask test tells which bits of a byte have a usable box, and
 * the lock check combines both to judge a lock byte. Rows are built from shared byte layouts where
 * chips agree, so a change to a shared one reaches every chip that uses it. The table is constant
 * and lives as long as the program, so the pointers and spans handed out stay valid.
 */
#include "fuses/fuse_layouts.h"

namespace {

// Bytes without a mask: every box disabled and captioned "0".
constexpr FuseByteLayout kNoByte{nullptr, {"0", "0", "0", "0", "0", "0", "0", "0"}};

// The mask reads from bit 7 down but the captions from bit 0 up, so the two leading zeros disable
// the last two captions, "6" and "7".
constexpr FuseByteLayout kMegaLock{"00111111", {"LB1", "LB2", "BLB01", "BLB02", "BLB11", "BLB12", "6", "7"}};
constexpr FuseByteLayout kMegaClockBod{"11111111", {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0", "SUT1", "BODEN", "BODLEVEL"}};
// Agrees with the layout above in bits 0 to 5; only bits 6 and 7 differ, so a row given the wrong
// one of the two still looks right in its clock boxes.
constexpr FuseByteLayout kMegaClockDiv{"11111111", {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0", "SUT1", "CKOUT", "CKDIV8"}};
// High fuse byte of the JTAG chips with the CKOPT clock option (16, 32, 64,
// 128), and of those whose bit 4 holds WDTON instead (162, 165, 644).
constexpr FuseByteLayout kMegaHighJtag{"11111111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "JTAGEN", "OCDEN"}};
// Clock presets find their boxes by caption, so on chips with this byte the CKOPT part of a preset
// matches nothing and bit 4 keeps its value.
constexpr FuseByteLayout kMegaHighJtagWdt{"11111111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "WDTON", "SPIEN", "JTAGEN", "OCDEN"}};
// Chips without a boot loader section have only the two plain lock bits.
constexpr FuseByteLayout kPlainLock{"00000011", {"LB1", "LB2", "2", "3", "4", "5", "6", "7"}};
// The classic chips read and write their two lock bits as bits 1 and 2.
constexpr FuseByteLayout kClassicLock{"00000110", {"0", "LB1", "LB2", "3", "4", "5", "6", "7"}};

// The captions are more than display text: clock presets match names such as "CKSEL3" exactly, and
// the lockout check looks for RSTDISBL, DWEN, SPIEN and captions starting with CKSEL. A caption
// spelled differently would drop out of both without an error. A chip name belongs in one row
// only, because the lookup stops at the first match. Chips with fewer than four bytes fill the
// rest with kNoByte, which keeps each byte at its fixed place.
constexpr FuseLayout kLayouts[] = {
    {{"ATMega8", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "RSTDISBL"}},
      kNoByte}},
    {{"ATMega8515", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "S8515C"}},
      kNoByte}},
    {{"ATMega8535", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "S8535C"}},
      kNoByte}},
    {{"ATMega16", "ATMega32"},
     {kMegaLock, kMegaClockBod, kMegaHighJtag, kNoByte}},
    {{"ATMega64", "ATMega128"},
     {kMegaLock,
      kMegaClockBod,
      kMegaHighJtag,
      FuseByteLayout{"00000011", {"WDTON", "M103C", "2", "3", "4", "5", "6", "7"}}}},
    {{"ATMega162", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      kMegaHighJtagWdt,
      FuseByteLayout{"00011110", {"0", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "M161C", "5", "6", "7"}}}},
    {{"ATMega165", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      kMegaHighJtagWdt,
      // Bit 0 is reserved: it stays as the chip holds it.
      FuseByteLayout{"00001110", {"0", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "4", "5", "6", "7"}}}},
    {{"ATMega406", nullptr},
     {kMegaLock,
      FuseByteLayout{"11111111", {"CKSEL", "SUT0", "SUT1", "BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "WDTON"}},
      FuseByteLayout{"00000011", {"JTAGEN", "OCDEN", "2", "3", "4", "5", "6", "7"}},
      kNoByte}},
    {{"ATMega48", nullptr},
     {kPlainLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "EESAVE", "WDTON", "SPIEN", "DWEN", "RSTDISBL"}},
      FuseByteLayout{"00000001", {"SELFPRGEN", "1", "2", "3", "4", "5", "6", "7"}}}},
    {{"ATMega88", "ATMega168"},
     {kMegaLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "EESAVE", "WDTON", "SPIEN", "DWEN", "RSTDISBL"}},
      FuseByteLayout{"00000111", {"BOOTRST", "BOOTSZ0", "BOOTSZ1", "3", "4", "5", "6", "7"}}}},
    {{"ATMega644", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      kMegaHighJtagWdt,
      FuseByteLayout{"00000111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "3", "4", "5", "6", "7"}}}},
    {{"ATTiny13", nullptr},
     {kPlainLock,
      FuseByteLayout{"11111111", {"CKSEL0", "CKSEL1", "SUT0", "SUT1", "CKDIV8", "WDTON", "EESAVE", "SPIEN"}},
      FuseByteLayout{"00011111", {"RSTDISBL", "BODLEVEL0", "BODLEVEL1", "DWEN", "SPMEN", "5", "6", "7"}},
      kNoByte}},
    {{"ATTiny15", nullptr},
     {kClassicLock,
      FuseByteLayout{"11110011", {"CKSEL0", "CKSEL1", "2", "3", "RSTDISBL", "SPIEN", "BODEN", "BODLEVEL"}},
      kNoByte,
      kNoByte}},
    {{"ATTiny2313", nullptr},
     {kPlainLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"RSTDISBL", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "WDTON", "SPIEN", "EESAVE", "DWEN"}},
      FuseByteLayout{"00000001", {"SELFPRGEN", "1", "2", "3", "4", "5", "6", "7"}}}},
    {{"AT90S1200", nullptr},
     {kClassicLock,
      FuseByteLayout{"00100001", {"RCEN", "1", "2", "3", "4", "SPIEN", "6", "7"}},
      kNoByte,
      kNoByte}},
    {{"AT90S2313", nullptr},
     {kClassicLock,
      FuseByteLayout{"00100001", {"FSTRT", "1", "2", "3", "4", "SPIEN", "6", "7"}},
      kNoByte,
      kNoByte}},
};

} // namespace

std::span<const FuseLayout> FuseLayouts() { return kLayouts; }

// Only these two exact names give false; an unknown or empty name counts as readable, so a true
// result doesn't mean that the chip has a layout.
bool ConfigurationReadable(const QString& chipName)
{
    return chipName != QLatin1String("AT90S1200") && chipName != QLatin1String("AT90S2313");
}

const FuseLayout* FindFuseLayout(const QString& chipName)
{
    for (const FuseLayout& layout : kLayouts) {
        for (const char* name : layout.chipNames) {
            // Rows for a single chip hold nullptr as their second name. Without the null test, an
            // empty chip name would equal that slot and return the first such row, the ATMega8's.
            if (name && chipName == QLatin1String(name))
                return &layout;
        }
    }
    return nullptr;
}

bool FuseBitEnabled(const FuseByteLayout& byte, int bit)
{
    // The range is tested before the mask is indexed: bit 8 would read the character at -1.
    if (!byte.enableMask || bit < 0 || bit > 7)
        return false;
    // Character 8 - bit (1-based) of the mask stands for the bit.
    return byte.enableMask[7 - bit] == '1';
}

bool LockBitsProgrammed(const QString& chipName, int lockByte)
{
    const FuseLayout* layout = FindFuseLayout(chipName);
    // Without a mask for byte 1 there are no lock bits to look at, so the answer is the cautious
    // one, as for an unknown chip.
    if (!layout || !layout->bytes[0].enableMask)
        return true;
    // Bits without an enabled box are ignored, whatever the chip returns for them. On an ATMega8
    // (mask 00111111), 0x3F counts as unlocked although bits 6 and 7 are 0, while 0x3E counts as
    // locked because LB1 is 0. On an AT90S2313 (mask 00000110), 0xFE is unlocked, since bit 0 has
    // no box there.
    for (int bit = 0; bit < 8; ++bit)
        if (FuseBitEnabled(layout->bytes[0], bit) && !(lockByte & (1 << bit)))
            return true;
    return false;
}
