/*
 * Checks the table model that lays hex text out as rows of sixteen bytes behind an address column.
 * Each test calls rebuild with the text and a size, then reads cells back through data. The size
 * alone fixes the number of rows, while the text fills the cells, so the two may disagree in
 * either direction. The static helpers for row count, address and row key are also tested without
 * a model.
 */
#include "buffer/buffer_grid_model.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QByteArray Sample(int n)
{
    QByteArray text;
    for (int k = 0; k < n; ++k)
        text += QByteArray::number(k % 256, 16).rightJustified(2, '0').toUpper();
    return text;
}

QStringList RowCells(const BufferGridModel& m, int row)
{
    QStringList cells;
    // Column 0 holds the address, so the byte cells start at 1 and a row yields sixteen strings.
    for (int c = 1; c < BufferGridModel::kColumns; ++c)
        cells << m.data(m.index(row, c)).toString();
    return cells;
}

// Blank cells compare equal to a null QString. Since toString on an invalid QVariant gives one
// too, these checks accept either form.
QStringList Empty(int n)
{
    QStringList cells;
    for (int i = 0; i < n; ++i)
        cells << QString();
    return cells;
}

TEST(BufferGrid, HeadersAndKeys)
{
    BufferGridModel m;
    ASSERT_EQ(m.columnCount(), 17);
    const QStringList headers = {"Address", "0", "1", "2", "3", "4", "5", "6", "7",
                                 "8",       "9", "A", "B", "C", "D", "E", "F"};
    for (int c = 0; c < 17; ++c) {
        EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), headers[c]);
        // The user role gives a key in place of the caption: the byte columns get an A in front,
        // so column 11, captioned A, has the key AA.
        EXPECT_EQ(m.headerData(c, Qt::Horizontal, Qt::UserRole).toString(),
                  c == 0 ? QStringLiteral("Address") : QStringLiteral("A") + headers[c]);
    }
    // The number in a row key is the row plus 2, so row 0 ends in 2 and row 9 in 11.
    EXPECT_EQ(BufferGridModel::RowKey(0), QStringLiteral("Addre_A 2"));
    EXPECT_EQ(BufferGridModel::RowKey(9), QStringLiteral("Addre_A 11"));
}

TEST(BufferGrid, RowsAreTheWholeSixteensPlusOne)
{
    // The count is the size divided by 16, rounded down, plus one. An exact multiple therefore
    // gains an extra row (16 gives 2), 100.7 gives 6 + 1 = 7, and a negative size gives no rows.
    const struct {
        double size;
        int rows;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {20, 2}, {4096, 257}, {65536, 4097}, {100.7, 7}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BufferGridModel::RowsForSize(c.size), c.rows) << c.size;
}

TEST(BufferGrid, AddressesAreSixUpperCaseHexDigits)
{
    // The address is the row times 16: row AB hex becomes 000AB0.
    const struct {
        int row;
        const char* text;
    } cases[] = {{0, "$000000"}, {1, "$000010"}, {0x100, "$001000"}, {0xAB, "$000AB0"}, {4096, "$010000"}};
    for (const auto& c : cases)
        EXPECT_EQ(BufferGridModel::AddressText(c.row), QString::fromLatin1(c.text));
}

TEST(BufferGrid, Size4096Gives257RowsWithAnEmptyLastRow)
{
    BufferGridModel m;
    m.rebuild(Sample(4096), 4096);
    ASSERT_EQ(m.rowCount(), 257);
    EXPECT_EQ(m.data(m.index(256, 0)).toString(), QStringLiteral("$001000"));
    // Row 256 starts at address 1000 hex, one past the last byte at 0FFF, so it has an address but
    // no bytes.
    EXPECT_EQ(RowCells(m, 256), Empty(16));
    EXPECT_EQ(m.data(m.index(255, 0)).toString(), QStringLiteral("$000FF0"));
    EXPECT_EQ(RowCells(m, 255).first(), QStringLiteral("F0"));
    EXPECT_EQ(RowCells(m, 255).last(), QStringLiteral("FF"));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::UserRole).toString(), QStringLiteral("Addre_A 2"));
}

TEST(BufferGrid, Size20ShowsFourBytesInTheSecondRow)
{
    BufferGridModel m;
    m.rebuild(Sample(20), 20);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("$000010"));
    // Bytes 16 to 19 fall in row 1 and read 10 to 13 in hex; the other twelve cells stay blank.
    EXPECT_EQ(RowCells(m, 1), QStringList({"10", "11", "12", "13"}) + Empty(12));
    EXPECT_EQ(RowCells(m, 0), QStringList({"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B",
                                            "0C", "0D", "0E", "0F"}));
}

TEST(BufferGrid, ALoneLastDigitShowsAs0d)
{
    BufferGridModel m;
    // Five digits make two pairs and a lone C, which gets a zero in front for display.
    m.rebuild("A1B2C", 16);
    EXPECT_EQ(RowCells(m, 0), QStringList({"A1", "B2", "0C"}) + Empty(13));
    m.rebuild("f", 16);   // a programmer's lower-case digit is shown as it came
    EXPECT_EQ(RowCells(m, 0).first(), QStringLiteral("0f"));
}

TEST(BufferGrid, EmptyBufferAndSizeZero)
{
    BufferGridModel m;
    // 64 / 16 + 1 = 5 rows come from the size even with no text, and each still carries its
    // address.
    m.rebuild(QByteArray(), 64);
    ASSERT_EQ(m.rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(m.data(m.index(r, 0)).toString(), BufferGridModel::AddressText(r));
        EXPECT_EQ(RowCells(m, r), Empty(16));
    }
    m.rebuild(QByteArray(), 0);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("$000000"));
    EXPECT_EQ(RowCells(m, 0), Empty(16));
}

TEST(BufferGrid, ABufferLongerThanTheSizeShowsItsBytesInTheLastRow)
{
    BufferGridModel m;
    m.rebuild(Sample(40), 20);
    ASSERT_EQ(m.rowCount(), 2);
    // Size 20 gives two rows, yet the second is filled to byte 31 (1F) because the text has it.
    // Bytes 32 to 39 have no row to appear in.
    EXPECT_EQ(RowCells(m, 1).last(), QStringLiteral("1F"));
}

TEST(BufferGrid, ARebuildResetsTheView)
{
    BufferGridModel m;
    int resets = 0;
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });
    m.rebuild(Sample(16), 16);
    m.rebuild(Sample(32), 32);
    // Exactly one reset per rebuild is expected, so a view attached to the model refreshes once
    // each time.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(m.rowCount(), 3);
}

} // namespace
