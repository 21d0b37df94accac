#include "fuses/fuse_layouts.h"

namespace {

// Bytes without a mask: every box disabled and captioned "0".
constexpr FuseByteLayout kNoByte{nullptr, {"0", "0", "0", "0", "0", "0", "0", "0"}};

constexpr FuseByteLayout kMegaLock{"00111111", {"LB1", "LB2", "BLB01", "BLB02", "BLB11", "BLB12", "6", "7"}};
constexpr FuseByteLayout kMegaClockBod{"11111111", {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0", "SUT1", "BODEN", "BODLEVEL"}};
constexpr FuseByteLayout kMegaClockDiv{"11111111", {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0", "SUT1", "CKOUT", "CKDIV8"}};
constexpr FuseByteLayout kMegaHighJtag{"11111111", {"BO0TRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "JTAGEN", "OCDEN"}};
constexpr FuseByteLayout kTinyLock{"00000011", {"Lock1", "Lock2", "2", "3", "4", "5", "6", "7"}};
constexpr FuseByteLayout kClassicLock{"00000110", {"0", "Lock1", "Lock2", "3", "4", "5", "6", "7"}};

constexpr FuseLayout kLayouts[] = {
    {{"ATMega8", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BO0TRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "RSTDISBL"}},
      kNoByte}},
    {{"ATMega8515", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BO0TRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "S8515C"}},
      kNoByte}},
    {{"ATMega8535", nullptr},
     {kMegaLock,
      kMegaClockBod,
      FuseByteLayout{"11111111", {"BO0TRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "S8535C"}},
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
      kMegaHighJtag,
      FuseByteLayout{"00011110", {"0", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "M161C", "5", "6", "7"}}}},
    {{"ATMega165", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      kMegaHighJtag,
      FuseByteLayout{"00001111", {"RESERVED", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "4", "5", "6", "7"}}}},
    {{"ATMega406", nullptr},
     {kMegaLock,
      FuseByteLayout{"11111111", {"CKSEL", "SUT0", "SUT1", "BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "WDTON"}},
      FuseByteLayout{"00000011", {"JTAGEN", "OCDEN", "2", "3", "4", "5", "6", "7"}},
      kNoByte}},
    {{"ATMega48", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "EESAVE", "WDON", "SPIEN", "DWEN", "RSTDISBL"}},
      FuseByteLayout{"00000001", {"SELFPRGEN", "1", "2", "3", "4", "5", "6", "7"}}}},
    {{"ATMega88", "ATMega168"},
     {kMegaLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "EESAVE", "WDON", "SPIEN", "DWEN", "RSTDISBL"}},
      FuseByteLayout{"00000111", {"BOOTRST", "BOOTZ0", "BOOTZ1", "3", "4", "5", "6", "7"}}}},
    {{"ATMega644", nullptr},
     {kMegaLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "EESAVE", "WDON", "SPIEN", "JTAGEN", "OCDEN"}},
      FuseByteLayout{"00000111", {"BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "3", "4", "5", "6", "7"}}}},
    {{"ATTiny13", nullptr},
     {kTinyLock,
      FuseByteLayout{"11111111", {"CKSEL0", "CKSEL1", "STU0", "STU1", "CKDIV8", "WDTON", "EESAVE", "SPIEN"}},
      FuseByteLayout{"00011111", {"RSTDISBL", "BODLEVER0", "BODLEVER1", "DWEN", "SELFPRGEN", "5", "6", "7"}},
      kNoByte}},
    {{"ATTiny15", nullptr},
     {kClassicLock,
      FuseByteLayout{"11110011", {"CKSEL0", "CKSEL1", "2", "3", "RSTDISBL", "SPIEN", "BODEN", "BODLEVEL"}},
      kNoByte,
      kNoByte}},
    {{"ATTiny2313", nullptr},
     {kTinyLock,
      kMegaClockDiv,
      FuseByteLayout{"11111111", {"RSTDISBL", "BODLEVEL0", "BODLEVEL1", "BODLEVEL2", "WDTON", "SPIEN", "EESAVE", "DWEN"}},
      FuseByteLayout{"00000001", {"SELFPRGEN", "1", "2", "3", "4", "5", "6", "7"}}}},
    {{"AT90S1200", nullptr},
     {kClassicLock,
      FuseByteLayout{"00100001", {"SPIEN", "1", "2", "3", "4", "RCEN", "6", "7"}},
      kNoByte,
      kNoByte}},
    {{"AT90S2313", nullptr},
     {kClassicLock,
      FuseByteLayout{"00100001", {"SPIEN", "1", "2", "3", "4", "FSTRT", "6", "7"}},
      kNoByte,
      kNoByte}},
};

} // namespace

std::span<const FuseLayout> FuseLayouts() { return kLayouts; }

const FuseLayout* FindFuseLayout(const QString& chipName)
{
    for (const FuseLayout& layout : kLayouts) {
        for (const char* name : layout.chipNames) {
            if (name && chipName == QLatin1String(name))
                return &layout;
        }
    }
    return nullptr;
}

bool FuseBitEnabled(const FuseByteLayout& byte, int bit)
{
    if (!byte.enableMask || bit < 0 || bit > 7)
        return false;
    // Character 8 - bit (1-based) of the mask stands for the bit.
    return byte.enableMask[7 - bit] == '1';
}
