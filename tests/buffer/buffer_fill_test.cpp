/*
 * Pins down two generators of buffer text, one giving all FF bytes and one giving a count that
 * wraps after FF. Both return two hex digits per byte in an optional, which is empty when the
 * requested count is refused. The sample generator also reports its position through a callback,
 * checked here for order and range.
 */
#include "buffer/buffer_fill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BufferFill, ClearGivesFfBytes)
{
    const auto text = ClearImageText(128);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QByteArray(256, 'F'));
    // A count of zero is a valid request: the optional holds an empty array and is not itself
    // empty.
    EXPECT_EQ(ClearImageText(0), std::optional<QByteArray>(QByteArray()));
}

TEST(BufferFill, SampleCountsModulo256)
{
    const auto text = SampleImageText(300);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 600);
    QByteArray expected;
    for (int k = 0; k < 300; ++k)
        expected += QByteArray::number(k % 256, 16).rightJustified(2, '0').toUpper();
    EXPECT_EQ(*text, expected);
    EXPECT_EQ(text->left(6), QByteArray("000102"));
    // Byte 255 starts at digit 510, so these six digits span the wrap: FF, then 00 and 01.
    EXPECT_EQ(text->mid(2 * 255, 6), QByteArray("FF0001"));
    // The last byte is number 299, and 299 - 256 = 43, which is 2B.
    EXPECT_EQ(text->right(2), QByteArray("2B"));
}

TEST(BufferFill, TheBoundIs4097BlocksOf256Bytes)
{
    // 4097 * 256 = 1048832. The limit itself is accepted and one more byte is refused.
    EXPECT_EQ(kFillLimit, 1048832);
    const struct {
        qint64 n;
        bool done;
    } cases[] = {{kFillLimit, true}, {kFillLimit + 1, false}, {kFillLimit * 2, false}, {-1, false}, {1, true}};
    for (const auto& c : cases) {
        const auto clear = ClearImageText(c.n);
        const auto sample = SampleImageText(c.n);
        EXPECT_EQ(clear.has_value(), c.done) << c.n;
        EXPECT_EQ(sample.has_value(), c.done) << c.n;
        if (c.done) {
            EXPECT_EQ(clear->size(), 2 * c.n);
            EXPECT_EQ(sample->size(), 2 * c.n);
        }
    }
}

TEST(BufferFill, SampleProgressFollowsTheBytesAppended)
{
    for (qint64 n : {qint64(1), qint64(255), qint64(256), qint64(257), qint64(1000)}) {
        std::vector<qint64> positions;
        SampleImageText(n, [&](qint64 p) { positions.push_back(p); });
        ASSERT_FALSE(positions.empty()) << n;
        EXPECT_EQ(positions.front(), 0) << n;
        EXPECT_EQ(positions.back(), n - 1) << n;
        // Positions must rise strictly, so a repeated report fails as well as a backward one.
        for (size_t i = 1; i < positions.size(); ++i)
            EXPECT_LT(positions[i - 1], positions[i]) << n;
        for (qint64 p : positions)
            EXPECT_LT(p, n);
    }
    // A refused count must not reach the callback at all, not even with position 0.
    std::vector<qint64> none;
    SampleImageText(kFillLimit + 1, [&](qint64 p) { none.push_back(p); });
    EXPECT_TRUE(none.empty());
}

} // namespace
