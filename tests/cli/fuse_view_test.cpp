/*
 * Pins down how configuration bytes are counted, parsed, printed, compared and checked for
 * dangerous changes. A ConfigBytes value holds four bytes whatever the chip, and the count passed
 * beside it says how many of them, from the first, matter; the tests put differing values in the
 * rest to show that they are ignored or kept. A programmed bit reads 0.
 */
#include "cli/fuse_view.h"

#include <gtest/gtest.h>

// The argument is the family number that also opens the lock frame: in the LockEndToEnd test a
// frame starting with 13 is followed by three bytes.
TEST(FuseView, BytesCountedAsTheLockSendsThem)
{
    EXPECT_EQ(FuseByteCount(10), 2);  // AT90S1200, AT90S2313
    EXPECT_EQ(FuseByteCount(12), 2);  // ATTiny15
    EXPECT_EQ(FuseByteCount(11), 3);  // ATTiny13
    EXPECT_EQ(FuseByteCount(13), 3);  // ATMega8 family
    EXPECT_EQ(FuseByteCount(14), 4);
    EXPECT_EQ(FuseByteCount(15), 4);  // ATTiny2313
    EXPECT_EQ(FuseByteCount(1), 0);   // MCS-51: no configuration bytes
}

TEST(FuseView, SetTakesExactlyTheBytesTheChipTakes)
{
    // Four distinct values show which bytes come from here: with a count of 3 the 4 survives, with
    // a count of 2 the 3 and the 4.
    const ConfigBytes unsent{1, 2, 3, 4};
    EXPECT_EQ(ParseFuseBytes(QStringLiteral("FF,E1,D9"), 3, unsent), (ConfigBytes{0xFF, 0xE1, 0xD9, 4}));
    EXPECT_EQ(ParseFuseBytes(QStringLiteral("0xff, e1 ,0XD9"), 3, unsent), (ConfigBytes{0xFF, 0xE1, 0xD9, 4}));
    EXPECT_EQ(ParseFuseBytes(QStringLiteral("F,0"), 2, unsent), (ConfigBytes{0x0F, 0x00, 3, 4}));
    // Wrong count, empty entry, value past FF, non-hex digit, wrong separator or a bare 0x: one
    // bad entry rejects the whole input. Entries are hexadecimal, so 255 means 0x255 and does not
    // fit a byte.
    for (const char* bad : {"FF,E1", "FF,E1,D9,FF", "FF,E1,", "FF,,D9", "FF,E1,100", "FF,E1,G1", "FF;E1;D9",
                            "255,225,217", "", "0x,E1,D9"})
        EXPECT_FALSE(ParseFuseBytes(QString::fromLatin1(bad), 3, unsent)) << bad;
    EXPECT_EQ(FuseBytesText({0xFF, 0x0E, 0xD9, 0x00}, 3), QStringLiteral("FF,0E,D9"));
    EXPECT_EQ(FuseBytesPattern(4), QStringLiteral("B1,B2,B3,B4"));
}

TEST(FuseView, EachNamedBitWithItsValue)
{
    const QStringList lines = FuseViewLines(QStringLiteral("ATMega8"), {0xFF, 0xE1, 0xD9, 0xFF}, 3);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("ATMega8: FF,E1,D9"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Byte 2  E1  11100001")));
    // Byte 1 names bits 0 to 5 only; byte 4 is not sent for this family.
    EXPECT_EQ(lines.filter(QStringLiteral("Byte ")).size(), 3);
    // The heading, three byte lines, then the named bits: 6 of byte 1 and 8 each of bytes 2 and 3,
    // 26 in all.
    EXPECT_EQ(lines.size(), 1 + 3 + 6 + 8 + 8);
    // The spaces around the caption keep it from matching inside a longer name. No match gives an
    // empty string, which fails the checks below.
    const auto line = [&](const char* caption) {
        for (const QString& l : lines)
            if (l.contains(QStringLiteral(" %1 ").arg(QLatin1String(caption))))
                return l.simplified();
        return QString();
    };
    EXPECT_TRUE(line("CKSEL0").startsWith(QStringLiteral("bit 0 CKSEL0 1")));
    EXPECT_TRUE(line("CKSEL1").startsWith(QStringLiteral("bit 1 CKSEL1 0 ")));  // programmed, and said so
    EXPECT_TRUE(line("SPIEN").startsWith(QStringLiteral("bit 5 SPIEN 0 ")));
    EXPECT_EQ(line("RSTDISBL"), QStringLiteral("bit 7 RSTDISBL 1"));
}

TEST(FuseView, ReadBackComparedInTheBitsTheChipHas)
{
    // Bits 6 and 7 of the lock byte have no name on an ATMega8: they may read back as anything.
    EXPECT_TRUE(SameNamedBits(QStringLiteral("ATMega8"), {0x3F, 0xE1, 0xD9, 0}, {0xFF, 0xE1, 0xD9, 0x55}, 3));
    EXPECT_FALSE(SameNamedBits(QStringLiteral("ATMega8"), {0xFE, 0xE1, 0xD9, 0}, {0xFF, 0xE1, 0xD9, 0}, 3));
    EXPECT_FALSE(SameNamedBits(QStringLiteral("ATMega8"), {0xFF, 0xE1, 0x59, 0}, {0xFF, 0xE1, 0xD9, 0}, 3));
}

TEST(FuseView, TheGuardOverTheBytesSent)
{
    const ConfigBytes before{0xFF, 0xE1, 0xD9, 0xFF};
    // FF to FC clears bits 0 and 1 of byte 1, and E1 to F1 sets bit 4 of byte 2; neither counts as
    // risky.
    EXPECT_TRUE(RiskyChanges(QStringLiteral("ATMega8"), before, {0xFC, 0xF1, 0xD9, 0}, 3).empty());  // lock bits, SUT
    // D9 to 59 clears bit 7 of byte 3.
    const auto reset = RiskyChanges(QStringLiteral("ATMega8"), before, {0xFF, 0xE1, 0x59, 0xFF}, 3);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].danger, FuseDanger::ResetDisabled);
    EXPECT_TRUE(RiskLine(reset[0]).contains(QStringLiteral("RSTDISBL (byte 3 bit 7): 1 -> 0")));
    EXPECT_EQ(RiskyChanges(QStringLiteral("ATMega8"), before, {0xFF, 0xE0, 0xD9, 0xFF}, 3).size(), 1u);  // CKSEL0
    // Byte 4 is not sent for a family of three bytes.
    EXPECT_TRUE(RiskyChanges(QStringLiteral("ATMega48"), {0xFF, 0x62, 0xDF, 0xFF}, {0xFF, 0x62, 0xDF, 0x00}, 3).empty());
    // All four bytes count here, but only bit 7 of byte 3 differs (DF to 5F), so one risk is
    // reported.
    EXPECT_EQ(RiskyChanges(QStringLiteral("ATMega48"), {0xFF, 0x62, 0xDF, 0xFF}, {0xFF, 0x62, 0x5F, 0xFF}, 4).size(), 1u);
}
