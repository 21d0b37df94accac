/*
 * Checks the comparison of two images held as hex text. It works on digit pairs as written,
 * reports the first differing pair with its byte address, and counts all the pairs that differ.
 * Equal images give an empty optional.
 */
#include "buffer/image_compare.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QByteArray expected, actual;
    bool differ;
    qint64 address;
    QByteArray expectedByte, actualByte;
    qint64 count;
};

// A byte present on one side only counts as a difference, with an empty string for the missing
// side: 00112233 against 0011 first differs at address 2 and counts 2. A lone last digit is
// compared as it stands, so 1 differs from 12.
const Case kCases[] = {
    {"same", "0011FF", "0011FF", false, 0, "", "", 0},
    {"both empty", "", "", false, 0, "", "", 0},
    {"one byte", "0011FF", "0012FF", true, 1, "11", "12", 1},
    {"first and last", "AA0011BB", "AB0011BC", true, 0, "AA", "AB", 2},
    {"case counts", "ABCD", "abCD", true, 0, "AB", "ab", 1},
    {"chip longer", "0011", "001122", true, 2, "", "22", 1},
    {"buffer longer", "00112233", "0011", true, 2, "22", "", 2},
    {"lone last digit", "001", "0012", true, 1, "1", "12", 1},
};

TEST(FirstDifference, AddressBothBytesAndTheCount)
{
    for (const Case& c : kCases) {
        const std::optional<ImageDifference> d = FirstDifference(c.expected, c.actual);
        ASSERT_EQ(d.has_value(), c.differ) << c.name;
        if (!d)
            continue;
        EXPECT_EQ(d->firstAddress, c.address) << c.name;
        EXPECT_EQ(d->expected, c.expectedByte) << c.name;
        EXPECT_EQ(d->actual, c.actualByte) << c.name;
        EXPECT_EQ(d->count, c.count) << c.name;
    }
}

TEST(FirstDifference, AFullImageWithEveryByteWrong)
{
    // The replacement works on whole pairs, giving 32768 bytes A5 from 65536 digits, none equal to
    // FF.
    const QByteArray image = QByteArray(65536, 'A').replace("AA", "A5");
    const QByteArray erased = QByteArray(image.size(), 'F');
    const std::optional<ImageDifference> d = FirstDifference(image, erased);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->firstAddress, 0);
    EXPECT_EQ(d->count, 32768);
}

} // namespace
