#include "fuses/clock_presets.h"
#include "fuses/fuse_encoding.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The ticks of one byte as a text of eight characters, bit 7 first: "x" for
// a tick, "." for an empty box.
QString ByteTicks(const FuseTicks& ticks, int byteNumber)
{
    QString text;
    for (int j = 7; j >= 0; --j)
        text += ticks[std::size_t(FuseBoxIndex(byteNumber, j))] ? QLatin1Char('x') : QLatin1Char('.');
    return text;
}

TEST(FuseEncoding, TicksMarkTheZeroBits)
{
    struct Case {
        int value;
        const char* ticks;
    };
    const Case cases[] = {
        {255, "........"}, {0, "xxxxxxxx"},   {225, "...xxxx."}, {217, "..x..xx."},
        {1, "xxxxxxx."},   {128, ".xxxxxxx"}, {0x5A, "x.x..x.x"},
        {256, "........"},  // above 255: eight ones
        {-1, "xxxxxxxx"},   // negative: eight zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const FuseTicks ticks = TicksFromConfig(ChipConfig{c.value, 255, 0, c.value});
        EXPECT_EQ(ByteTicks(ticks, 1), QString::fromLatin1(c.ticks));
        EXPECT_EQ(ByteTicks(ticks, 2), QStringLiteral("........"));
        EXPECT_EQ(ByteTicks(ticks, 3), QStringLiteral("xxxxxxxx"));
        EXPECT_EQ(ByteTicks(ticks, 4), QString::fromLatin1(c.ticks));
    }
}

TEST(FuseEncoding, BytesFromTicksReproduceEveryValue)
{
    for (int v = 0; v <= 255; ++v) {
        const ChipConfig config{v, 255 - v, (v * 7) & 255, (v + 128) & 255};
        const auto bytes = BytesFromTicks(TicksFromConfig(config));
        EXPECT_EQ(bytes[0], config.byte1);
        EXPECT_EQ(bytes[1], config.byte2);
        EXPECT_EQ(bytes[2], config.byte3);
        EXPECT_EQ(bytes[3], config.byte4);
    }
}

TEST(FuseEncoding, EachBoxIsOneBitOfItsByte)
{
    for (int box = 0; box < kFuseBoxCount; ++box) {
        FuseTicks ticks{};
        ticks[std::size_t(box)] = true;
        const auto bytes = BytesFromTicks(ticks);
        for (int k = 0; k < 4; ++k) {
            const int expected = k == box / 8 ? 255 - (1 << (box % 8)) : 255;
            EXPECT_EQ(bytes[std::size_t(k)], expected) << "box " << box << " byte " << k + 1;
        }
    }
    EXPECT_EQ(BytesFromTicks(FuseTicks{}), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(FuseEncoding, TickingCksel0OnAtmega8BytesGives224)
{
    FuseTicks ticks = TicksFromConfig(ChipConfig{255, 225, 217, 255});
    ticks[std::size_t(FuseBoxIndex(2, 0))] = true;
    EXPECT_EQ(BytesFromTicks(ticks), (std::array<int, 4>{255, 224, 217, 255}));
}

std::array<QString, kFuseBoxCount> Captions(std::initializer_list<std::pair<int, const char*>> named)
{
    std::array<QString, kFuseBoxCount> captions;
    captions.fill(QStringLiteral("0"));
    for (const auto& [box, caption] : named)
        captions[std::size_t(box)] = QString::fromLatin1(caption);
    return captions;
}

TEST(ClockPresets, ApplyByCaptionWhereverTheNamesStand)
{
    // The names in odd places: byte 4, twice, and a look-alike in lower case.
    const auto captions = Captions({{31, "CKSEL0"}, {2, "CKSEL0"}, {5, "SUT0"}, {20, "cksel3"}, {21, "CKSEL3 "},
                                    {10, "CKSEL3"}});
    FuseTicks ticks{};
    ticks[20] = ticks[21] = ticks[31] = ticks[2] = true;
    ApplyClockPreset(ClockPresets()[1], captions, ticks);  // CKSEL 0001, SUT 10
    EXPECT_FALSE(ticks[31]);
    EXPECT_FALSE(ticks[2]);
    EXPECT_TRUE(ticks[5]);
    EXPECT_TRUE(ticks[10]);
    EXPECT_TRUE(ticks[20]);   // untouched
    EXPECT_TRUE(ticks[21]);   // untouched
    for (int box : {0, 1, 3, 4, 6, 7, 8, 9, 11, 30})
        EXPECT_FALSE(ticks[std::size_t(box)]) << box;
}

// Bytes 2 and 3 of an ATMega8 window after each preset, from all boxes
// ticked (bytes 0x00) and from all boxes empty (bytes 0xFF). The crystal
// entries (10 to 12) set CKSEL3..1 to 101, 110 and 111 with CKOPT (byte 3
// bit 4) unprogrammed, the start-up for slowly rising power: 1K CK + 65 ms
// for the ceramic resonator range (CKSEL0 1, SUT 00), 16K CK + 65 ms for the
// crystals (CKSEL0 1, SUT 11).
TEST(ClockPresets, EveryPresetOnTheAtmega8ClockBits)
{
    struct Case {
        int fromZero;
        int fromOnes;
        int byte3FromZero = 0x00;  // from ones byte 3 stays 0xFF: no preset programs CKOPT
    };
    const Case cases[13] = {
        {0x00, 0xF0}, {0x21, 0xE1}, {0x22, 0xE2}, {0x23, 0xE3}, {0x24, 0xE4}, {0x05, 0xC5}, {0x06, 0xC6},
        {0x07, 0xC7}, {0x08, 0xC8}, {0x09, 0xF9}, {0x0B, 0xCB, 0x10}, {0x3D, 0xFD, 0x10}, {0x3F, 0xFF, 0x10},
    };
    const auto captions = BoxesForChip(QStringLiteral("ATMega8"));
    std::array<QString, kFuseBoxCount> names;
    for (int i = 0; i < kFuseBoxCount; ++i)
        names[std::size_t(i)] = captions[std::size_t(i)].caption;

    ASSERT_EQ(ClockPresets().size(), 13u);
    for (int index = 0; index < 13; ++index) {
        SCOPED_TRACE(index);
        FuseTicks zero = TicksFromConfig(ChipConfig{0, 0, 0, 0});
        ApplyClockPreset(ClockPresets()[std::size_t(index)], names, zero);
        EXPECT_EQ(BytesFromTicks(zero), (std::array<int, 4>{0, cases[index].fromZero, cases[index].byte3FromZero, 0}));

        FuseTicks ones = TicksFromConfig(ChipConfig{255, 255, 255, 255});
        ApplyClockPreset(ClockPresets()[std::size_t(index)], names, ones);
        EXPECT_EQ(BytesFromTicks(ones), (std::array<int, 4>{255, cases[index].fromOnes, 255, 255}));
    }
}

TEST(ClockPresets, ListTexts)
{
    const QStringList expected = {
        "Ext. Clock; Start-up time: 6 CK + 0 ms; [CKSEL=0000 SUT=00]",
        "Int RCosc , Frequency 1Mhz",
        "Int RCosc , Frequency 2Mhz",
        "Int RCosc , Frequency 4Mhz",
        "Int RCosc , Frequency 8Mhz",
        "Ext RCosc , Frequency ~100Khz",
        "Ext RCosc , Frequency ~2Mhz",
        "Ext RCosc , Frequency ~8Mhz",
        "Ext RCosc , Frequency ~12Mhz",
        "Ext LFXTAL",
        "Ext XTAL ,low Frequency",
        "Ext XTAL ,medium Frequency",
        "Ext XTAL ,high Frequency",
    };
    EXPECT_EQ(ClockPresetTexts(), expected);
}

} // namespace
