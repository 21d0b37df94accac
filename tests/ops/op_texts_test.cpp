/*
 * Pins the small pure helpers behind the operations' messages and frame sizes: percentages,
 * hexadecimal addresses, sentences built around a chip name, and byte counts rounded for the line.
 * Each test calls its helper directly with literal values, so no port, clock or rig is involved
 * and the tests share no state.
 */
#include "ops/op_guard.h"
#include "ops/op_texts.h"
#include "base/texts.h"

#include <gtest/gtest.h>

namespace {

TEST(OpTexts, PercentageIsTheIntegerPartAfterASpace)
{
    struct Case {
        double done, size;
        const char* text;  // nullptr: nothing shown
    };
    // The fraction is cut, not rounded: 255 of 256 is 99.6 % and shows 99, so 100 appears only
    // when all is done. A size of 0 gives no text, and neither does 1e-320, where the division
    // overflows to infinity.
    const Case cases[] = {
        {10, 256, " 3"},  {0, 256, " 0"},   {247, 256, " 96"}, {255, 256, " 99"},
        {256, 256, " 100"}, {4087, 8192, " 49"}, {5, 0, nullptr}, {0, 0, nullptr},
        {3, 1e-320, nullptr},  // beyond any number: nothing shown
    };
    for (const Case& c : cases) {
        const auto text = PercentText(c.done, c.size);
        if (!c.text)
            EXPECT_FALSE(text.has_value()) << c.done << "/" << c.size;
        else
            EXPECT_EQ(text.value_or(QStringLiteral("?")), QString::fromLatin1(c.text)) << c.done << "/" << c.size;
    }
}

TEST(OpTexts, AddressesAreUpperCaseHexWithoutLeadingZeros)
{
    EXPECT_EQ(HexAddress(0), QStringLiteral("0"));
    EXPECT_EQ(HexAddress(16), QStringLiteral("10"));
    EXPECT_EQ(HexAddress(26), QStringLiteral("1A"));
    EXPECT_EQ(HexAddress(0xA1), QStringLiteral("A1"));
    EXPECT_EQ(HexAddress(65535), QStringLiteral("FFFF"));
}

TEST(OpTexts, NamesAndAddressesAreJoinedUnconverted)
{
    struct Case {
        const char* chip;
        qint64 address;
        QString text;
    };
    const Case cases[] = {
        {"AT89C51", 26, QStringLiteral("Chip AT89C51 không thể ghi được dữ liệu tại 1AH !")},
        {"ATMega8", 0xA1, QStringLiteral("Chip ATMega8 không thể ghi được dữ liệu tại A1H !")},
        {"ATMega16", 0xA6, QStringLiteral("Chip ATMega16 không thể ghi được dữ liệu tại A6H !")},
        {"ATTiny13", 0xE5, QStringLiteral("Chip ATTiny13 không thể ghi được dữ liệu tại E5H !")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChipAddressMessage(QString::fromLatin1(c.chip), texts::kCannotWriteAt, c.address), c.text);
    EXPECT_EQ(ChipMessage(QStringLiteral("ATMega8"), texts::kEraseFailed), QStringLiteral("Chip ATMega8 không xóa được !"));
    EXPECT_EQ(NamedMessage(texts::kLockedHead, QStringLiteral("ATMega16"), texts::kLockedTail),
              QStringLiteral("Đã khóa ATMega16 thành công !"));
}

TEST(OpGuard, AvrBytesOnTheLineAreWholeWordPairs)
{
    // An AVR image is padded up to a multiple of 4 bytes: 5 becomes 8, and 65535 becomes 65536.
    const std::pair<qint64, qint64> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {6, 8}, {8192, 8192}, {65535, 65536}};
    for (const auto& [image, line] : cases)
        EXPECT_EQ(AvrLineBytes(image), line) << image;
    EXPECT_EQ(FlashFrameUnits(true, 8192), 4096);
    // With true the padded length is counted in 16-bit words: 6 bytes become 8 on the line, hence
    // 4 units. With false the 6 bytes are counted as they are.
    EXPECT_EQ(FlashFrameUnits(true, 6), 4);
    EXPECT_EQ(FlashFrameUnits(false, 6), 6);
    EXPECT_EQ(WholeBytes(-3), 0);
    EXPECT_EQ(WholeBytes(4096), 4096);
}

} // namespace
