// The block protocol's pieces as both ends must agree on them: the CRC
// (CRC-16/MCRF4XX, what avr-libc's _crc_ccitt_update computes from 0xFFFF),
// the requests' bytes, the answers' forms and the protocol an
// identification names.
#include "link/block_protocol.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockProtocol, CrcIsTheOneTheFirmwareComputes)
{
    // The catalogue's check value of CRC-16/MCRF4XX.
    EXPECT_EQ(blocks::Crc("123456789"), 0x6F91);
    // With no data the CRC is its starting value, which is why a CRC can be carried on from an
    // earlier piece.
    EXPECT_EQ(blocks::Crc(""), 0xFFFF);
    // Computed in two pieces, the same.
    EXPECT_EQ(blocks::Crc("6789", blocks::Crc("12345")), 0x6F91);
}

// A write request is the letter K, the block number, the data and the CRC. The lengths are given
// to QByteArray because the data holds a zero byte, which would otherwise end the string.
TEST(BlockProtocol, RequestsCarryTheNumberLowByteFirstAndTheCrcOfNumberAndData)
{
    EXPECT_EQ(blocks::ReadRequest(0x0102), QByteArray("K\x02\x01", 3));
    const QByteArray data("\x00\xFF\x20", 3);
    const QByteArray request = blocks::WriteRequest(0x0102, data);
    ASSERT_EQ(request.size(), 1 + 2 + 3 + 2);
    EXPECT_EQ(request.left(6), QByteArray("K\x02\x01\x00\xFF\x20", 6));
    // The CRC starts at the block number: the leading K is left out, on the answer's side as well
    // as here.
    const std::uint16_t crc = blocks::Crc(QByteArray("\x02\x01\x00\xFF\x20", 5));
    EXPECT_EQ(std::uint8_t(request[6]), crc & 0xFF);
    EXPECT_EQ(std::uint8_t(request[7]), crc >> 8);
}

TEST(BlockProtocol, BlocksCoverTheMemoryAndTheLastOneIsShort)
{
    struct Case {
        qint64 total;
        int count;
        int lastLength;
    };
    // For 600 bytes, two full blocks take 512 and the third holds the remaining 88. An exact
    // multiple such as 8192 ends in a full block of 256, not in an extra empty one.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{256, 1, 256}, Case{257, 2, 1}, Case{8192, 32, 256},
                         Case{131072, 512, 256}, Case{600, 3, 88}}) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(blocks::Count(c.total), c.count);
        if (c.count > 0) {
            EXPECT_EQ(blocks::Length(c.total, c.count - 1), c.lastLength);
        }
        // The index just past the last block has length 0. For an empty memory that is already
        // block 0.
        EXPECT_EQ(blocks::Length(c.total, c.count), 0);
    }
    EXPECT_EQ(blocks::Length(600, -1), 0);
}

TEST(BlockProtocol, ReadAnswerIsTakenOnlyWhole)
{
    const QByteArray data("\x11\x22\x33", 3);
    QByteArray answer = QByteArray("#\x05\x00", 3) + data;
    const std::uint16_t crc = blocks::Crc(QByteArray("\x05\x00", 2) + data);
    answer += char(crc & 0xFF);
    answer += char(crc >> 8);
    EXPECT_TRUE(blocks::ReadAnswerIntact(answer, 5, 3));
    EXPECT_FALSE(blocks::ReadAnswerIntact(answer, 6, 3));          // another block's answer
    // Seven bytes are the right length for an answer with two data bytes (1 + 2 + 2 + 2), so the
    // length alone cannot reject this one; the CRC has to.
    EXPECT_FALSE(blocks::ReadAnswerIntact(answer.left(7), 5, 2));   // cut short
    // One flipped bit in any position must spoil the answer: the leading #, the number, the data
    // or the CRC itself.
    for (int i = 0; i < answer.size(); ++i) {
        QByteArray damaged = answer;
        damaged[i] = char(damaged[i] ^ 0x01);
        EXPECT_FALSE(blocks::ReadAnswerIntact(damaged, 5, 3)) << "byte " << i;
    }
}

TEST(BlockProtocol, WriteAnswers)
{
    struct Case {
        const char* text;
        blocks::WriteAnswer kind;
        int number;
        qint64 address;
    };
    // N and R are followed by four hex digits of block number, E by six of address. A field the
    // answer does not carry is -1, and so are both fields of a garbled answer. "R----" asks again
    // without being able to name the block.
    const Case cases[] = {
        {"N0000", blocks::WriteAnswer::Written, 0, -1},
        {"N01FF", blocks::WriteAnswer::Written, 0x1FF, -1},
        {"R0003", blocks::WriteAnswer::Again, 3, -1},
        {"R----", blocks::WriteAnswer::Again, -1, -1},
        {"E01FFFE", blocks::WriteAnswer::Refused, -1, 0x1FFFE},
        {"N00G0", blocks::WriteAnswer::Garbled, -1, -1},
        {"X0000", blocks::WriteAnswer::Garbled, -1, -1},
        {"N000", blocks::WriteAnswer::Garbled, -1, -1},
        {"E0000", blocks::WriteAnswer::Garbled, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const blocks::WriteReply r = blocks::ParseWriteAnswer(QByteArray(c.text));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.address, c.address);
    }
    // The first letter alone tells how many characters to wait for: E and six digits make 7, N and
    // four make 5. With nothing received yet the length is unknown, given as 0.
    EXPECT_EQ(blocks::WriteAnswerLength("E"), 7);
    EXPECT_EQ(blocks::WriteAnswerLength("N"), 5);
    EXPECT_EQ(blocks::WriteAnswerLength(""), 0);
}

TEST(BlockProtocol, TheSerialClockAnswer)
{
    // The four digits are hexadecimal: 007D is 7 * 16 + 13 = 125. Zero is a valid answer, so a bad
    // one is told apart by nullopt and not by 0.
    EXPECT_EQ(blocks::ParseClockAnswer("S007D"), 125);
    EXPECT_EQ(blocks::ParseClockAnswer("S03E8"), 1000);
    EXPECT_EQ(blocks::ParseClockAnswer("S0000"), 0);
    for (const char* bad : {"", "S", "S07D", "S007D0", "N007D", "S00G0", "OKS00"})
        EXPECT_EQ(blocks::ParseClockAnswer(QByteArray(bad)), std::nullopt) << bad;
}

TEST(BlockProtocol, OnlyAProgrammerThatNamesProtocolTwoOrLaterGetsBlocks)
{
    struct Case {
        const char* identity;
        int protocol;
    };
    // The protocol must fill a whole field between semicolons, with nothing but digits after the
    // word. Otherwise, as for "2x" or an empty identity, the result is 1, and such a programmer
    // gets no block transfers.
    const Case cases[] = {
        {"Corvena programmer 1.2;protocol 2;AVR AT89S 24Cxx 93Cxx", 2},
        {"Corvena programmer 1.1;protocol 1;AVR AT89S 24Cxx 93Cxx", 1},
        {"Other;protocol 17", 17},
        {"protocol 3", 3},
        {"Corvena programmer 1.2", 1},
        {"Corvena programmer 1.2;protocol 2x", 1},
        {"Corvena;no protocol 2 here", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        EXPECT_EQ(blocks::ProtocolOf(QString::fromLatin1(c.identity)), c.protocol);
        EXPECT_EQ(blocks::SpeaksBlocks(QString::fromLatin1(c.identity)), c.protocol >= 2);
    }
}

} // namespace
