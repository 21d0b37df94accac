/*
 * Feeds hand-made Intel HEX text to ReadIntelHex and compares the HexImage it returns with an
 * image built separately. Record encodes one line, Lines joins records with a line end, and Image
 * lays out the expected bytes, so a test reads as records in, bytes out. The cases go from plain
 * placement and cutting to a chip size, through extended addresses and the 64 KB limit, to damaged
 * lines, line ends and progress calls. The helpers keep no state, so the tests do not depend on
 * their order.
 */
#include "buffer/intel_hex.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <random>
#include <string>
#include <vector>

namespace {

// One well-formed record, written by hand here so the reader is checked
// against an independent writer: ':' count address type data checksum.
QByteArray Record(int type, int address, const std::vector<int>& data, bool lowerCase = false)
{
    // The address is masked to 16 bits, so anything above 0xFFFF has to come from a type 2 or type
    // 4 record placed before this one. The count is written as two digits, so data must hold at
    // most 255 values.
    std::vector<int> bytes{int(data.size()), (address >> 8) & 0xFF, address & 0xFF, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    for (int b : bytes)
        sum += b;
    // The checksum brings the sum of all bytes to 0 modulo 256. Data(0, {1, 2}) sums
    // 02+00+00+00+01+02 = 05 and gets FB. The outer mask matters when the sum is already 0 modulo
    // 256: 256 - 0 has to become 00.
    bytes.push_back((256 - (sum & 0xFF)) & 0xFF);
    std::string line = ":";
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    for (int b : bytes) {
        line += digits[(b >> 4) & 0xF];
        line += digits[b & 0xF];
    }
    return QByteArray::fromStdString(line);
}

QByteArray Data(int address, const std::vector<int>& data) { return Record(0, address, data); }
const QByteArray kEof = ":00000001FF";

// Consecutive values make a byte that lands at the wrong offset differ from its neighbours; past
// 0xFF they start again at 0.
std::vector<int> Range(int first, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((first + i) & 0xFF);
    return v;
}

// The last line gets an end too, and an empty element becomes a blank line. A text without a final
// line end has to be put together by hand.
QByteArray Lines(std::initializer_list<QByteArray> lines, const QByteArray& end = "\r\n")
{
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + end;
    return text;
}

// The expected image as a plain byte string: zeros, then values at offsets.
QByteArray Image(qsizetype length, std::initializer_list<std::pair<int, std::vector<int>>> runs)
{
    QByteArray image(length, '\0');
    // Runs are applied in the order given, so a later one overwrites an earlier one, the same rule
    // the reader is held to. Each run must lie inside length.
    for (const auto& [offset, values] : runs)
        for (size_t i = 0; i < values.size(); ++i)
            image[offset + qsizetype(i)] = char(values[i]);
    return image;
}

TEST(IntelHex, SixteenBytesAt0100GiveTwoHundredSeventyTwoBytes)
{
    const HexImage hex = ReadIntelHex(Lines({Data(0x0100, Range(0x30, 16)), kEof}));
    // The image starts at address 0, not at the first record: 0x0100 + 16 = 272, with 256 zeros in
    // front of the data. The size is asserted first because the other checks mean little without
    // it.
    ASSERT_EQ(hex.bytes.size(), 272);
    EXPECT_EQ(hex.fullLength, 272);
    EXPECT_EQ(hex.bytes, Image(272, {{0x100, Range(0x30, 16)}}));
    EXPECT_EQ(hex.badLines, 0);
    EXPECT_EQ(hex.dataRecords, 1);
}

TEST(IntelHex, EmptyTextAndFilesWithoutDataGiveNoImage)
{
    // Blank lines, an end record and address records are all well formed, so none counts as bad,
    // and none gives the image a length.
    const QByteArray cases[] = {
        "",
        "\r\n\r\n",
        Lines({kEof}),
        Lines({Record(4, 0, {0, 0}), Record(5, 0, {0, 0, 1, 0}), kEof}),
    };
    for (const QByteArray& text : cases) {
        const HexImage hex = ReadIntelHex(text);
        EXPECT_TRUE(hex.bytes.isEmpty()) << text.constData();
        EXPECT_EQ(hex.fullLength, 0) << text.constData();
        EXPECT_EQ(hex.badLines, 0) << text.constData();
    }
}

TEST(IntelHex, CutToTheChipEqualsCuttingTheWholeImage)
{
    // The first two texts hold the same records in opposite order, and the third puts its high
    // record first. A reader that stopped at the first record beyond the cut would lose the low
    // data that follows.
    const QByteArray texts[] = {
        Lines({Data(0x0000, Range(1, 16)), Data(0x0100, Range(0x80, 16)), kEof}),
        Lines({Data(0x0100, Range(0x80, 16)), Data(0x0000, Range(1, 16)), kEof}),
        Lines({Data(0xFFF0, Range(0x10, 16)), Data(0x0004, Range(9, 4)), kEof}),
        Lines({Data(0x0010, Range(0x40, 8)), kEof}),
    };
    // The sizes sit on and around the edges of the records: 0x10F, 0x110 and 0x111 surround the
    // end of the first two images, 0x17 falls one byte short of the end of the last, and 65535 and
    // 65536 do the same for the third. Sizes beyond the image must not pad it, as left() does not
    // either.
    const qsizetype sizes[] = {0, 1, 16, 0x17, 0x80, 0x100, 0x10F, 0x110, 0x111, 4096, 65535, 65536, 70000};
    for (const QByteArray& text : texts) {
        const HexImage whole = ReadIntelHex(text);
        for (qsizetype size : sizes) {
            const HexImage cut = ReadIntelHex(text, size);
            EXPECT_EQ(cut.bytes, whole.bytes.left(size)) << text.constData() << " cut " << size;
            EXPECT_EQ(cut.fullLength, whole.fullLength);
        }
    }
}

TEST(IntelHex, RecordsBeyondTheChipSizeAreDropped)
{
    // Chip of 256 bytes; the second record lies at 0x0100 and the first one
    // straddles the end.
    const QByteArray text = Lines({Data(0x00F8, Range(0xA0, 16)), Data(0x0100, Range(0x50, 16)), kEof});
    const HexImage hex = ReadIntelHex(text, 256);
    ASSERT_EQ(hex.bytes.size(), 256);
    // The first record covers 0xF8 to 0x107, so 8 of its 16 bytes fit below 256. fullLength still
    // counts what was cut off: the second record ends at 0x10F, which gives 0x110.
    EXPECT_EQ(hex.bytes, Image(256, {{0xF8, Range(0xA0, 8)}}));
    EXPECT_EQ(hex.fullLength, 0x110);
}

TEST(IntelHex, ExtendedAndStartAddressRecordsPlaceNothing)
{
    const QByteArray plain = Lines({Data(0x0020, Range(7, 8)), kEof});
    const QByteArray withRecords = Lines({
        Record(2, 0, {0x00, 0x00}),   // segment 0
        Record(4, 0, {0x00, 0x00}),   // upper linear 0
        Data(0x0020, Range(7, 8)),
        Record(3, 0, {0x12, 0x34, 0x56, 0x78}), // start segment address
        Record(5, 0, {0x00, 0x00, 0x01, 0x00}), // start linear address
        kEof,
    });
    // Both texts carry the same single data record. If the payload of a type 3 or type 5 record
    // were taken for data, bytes would show up at address 0 of the second image.
    const HexImage a = ReadIntelHex(plain);
    const HexImage b = ReadIntelHex(withRecords);
    EXPECT_EQ(b.bytes, a.bytes);
    EXPECT_EQ(b.bytes, Image(0x28, {{0x20, Range(7, 8)}}));
    EXPECT_EQ(b.badLines, 0);
    EXPECT_EQ(b.droppedBytes, 0);
}

TEST(IntelHex, DataUnderANonZeroExtendedAddressIsDroppedNotWrapped)
{
    struct Case {
        const char* name;
        QByteArray upper;
    };
    // A segment counts in units of 16 bytes, so segment 0x1000 is base 0x10000, the first address
    // past 64 KB.
    const Case cases[] = {
        {"linear 0001", Record(4, 0, {0x00, 0x01})},
        {"linear 8000", Record(4, 0, {0x80, 0x00})},
        {"segment 1000", Record(2, 0, {0x10, 0x00})},
        {"segment F000", Record(2, 0, {0xF0, 0x00})},
    };
    for (const Case& c : cases) {
        const QByteArray text = Lines({
            Data(0x0000, Range(1, 4)),
            c.upper,
            Data(0x0000, Range(0xE0, 16)),  // would land on 0000 if wrapped
            Data(0x0100, Range(0xD0, 16)),
            Record(4, 0, {0x00, 0x00}),     // back to the first 64 KB
            Data(0x0008, Range(0x70, 2)),
            kEof,
        });
        const HexImage hex = ReadIntelHex(text);
        // The 2 bytes at 0x0008 show that a type 4 record of zero also cancels a base set by a
        // type 2 record. The image ends at 8 + 2 = 10, and the two records in between account for
        // the 16 + 16 dropped bytes.
        EXPECT_EQ(hex.bytes, Image(10, {{0, Range(1, 4)}, {8, Range(0x70, 2)}})) << c.name;
        EXPECT_EQ(hex.droppedBytes, 32) << c.name;
        EXPECT_EQ(hex.badLines, 0) << c.name;
    }
}

TEST(IntelHex, SegmentBelowSixtyFourKilobytesKeepsItsRealAddress)
{
    // Segment 0x0800 puts offset 0x0010 at 0x8010; a record reaching past
    // 0xFFFF loses only its bytes above.
    const QByteArray text = Lines({
        Record(2, 0, {0x08, 0x00}),
        Data(0x0010, Range(0x11, 4)),
        Record(2, 0, {0x0F, 0xFF}),   // base 0xFFF0
        Data(0x000C, Range(0x90, 8)), // 0xFFFC .. 0x10003
        kEof,
    });
    const HexImage hex = ReadIntelHex(text);
    ASSERT_EQ(hex.bytes.size(), 0x10000);
    // Base 0xFFF0 plus offset 0x000C is 0xFFFC, so 4 of the 8 bytes fit up to 0xFFFF and the other
    // 4 are counted as dropped.
    EXPECT_EQ(hex.bytes, Image(0x10000, {{0x8010, Range(0x11, 4)}, {0xFFFC, Range(0x90, 4)}}));
    EXPECT_EQ(hex.droppedBytes, 4);
}

TEST(IntelHex, RecordsReachingPast0xFFFFAreCutNotWrapped)
{
    const HexImage hex = ReadIntelHex(Lines({Data(0xFFF8, Range(0x40, 16)), kEof}));
    ASSERT_EQ(hex.bytes.size(), 0x10000);
    EXPECT_EQ(hex.bytes, Image(0x10000, {{0xFFF8, Range(0x40, 8)}}));
    // With a 16-bit wrap the ninth byte, 0x48, would land here.
    EXPECT_EQ(hex.bytes[0], '\0');
    EXPECT_EQ(hex.droppedBytes, 8);
}

TEST(IntelHex, LaterRecordsOverwriteEarlierOnes)
{
    const QByteArray text = Lines({
        Data(0x0040, Range(0x10, 16)),
        Data(0x0000, Range(0x20, 8)),
        Data(0x0044, {0xAA, 0xBB, 0xCC}),   // overlaps the first record
        Data(0x0004, Range(0x90, 8)),       // overlaps the second one
        kEof,
    });
    const HexImage hex = ReadIntelHex(text);
    // The runs stand in file order, so Image overwrites just as the reader must. The length is
    // 0x50 from the first record, although later ones lie lower.
    EXPECT_EQ(hex.bytes, Image(0x50, {{0x40, Range(0x10, 16)},
                                      {0x00, Range(0x20, 8)},
                                      {0x44, {0xAA, 0xBB, 0xCC}},
                                      {0x04, Range(0x90, 8)}}));
}

TEST(IntelHex, ALineShorterThanItsCountGivesZerosForTheMissingData)
{
    // Count 16 but only two data bytes and no checksum.
    const QByteArray text = Lines({":10010000AABB", kEof});
    const HexImage hex = ReadIntelHex(text);
    // The whole count is placed, not just the two bytes present: 0x100 + 16 = 0x110. The line is
    // reported as bad and still loaded.
    EXPECT_EQ(hex.bytes, Image(0x110, {{0x100, {0xAA, 0xBB}}}));
    EXPECT_EQ(hex.badLines, 1);
    EXPECT_EQ(hex.firstBadLine, 1);
    EXPECT_EQ(hex.firstBadText, QByteArray(":10010000AABB"));
}

// A line cut short places zeros for the data it lacks, as if each missing
// byte were read: over what earlier records wrote, up to 64 KB and no
// further (the rest is dropped), and within a cut image.
TEST(IntelHex, MissingDataReadsAsZerosWhereverItFalls)
{
    struct Case {
        const char* name;
        QByteArray text;
        qsizetype maxSize;
        QByteArray bytes;
        qsizetype fullLength;
        qsizetype dropped;
    };
    const QByteArray segmentFFF0 = Record(2, 0, {0x0F, 0xFF});  // upper = 0xFFF0
    // A maxSize of -1 means no cut. In "FF" the first F stands where ':' belongs and is skipped;
    // the second is the last character of its line, and such a digit is expected to fill both
    // halves of its byte, giving a count of 255. At base 0xFFF0 only 16 of those zeros fit, so 255
    // - 16 = 239 are dropped. In the cut case fullLength is 4 + 16 = 0x14, though only 8 bytes are
    // kept.
    const Case cases[] = {
        {"over earlier data", Lines({Data(0x0100, Range(0x41, 16)), ":10010800"}), -1,
         Image(0x118, {{0x100, Range(0x41, 8)}}), 0x118, 0},
        {"a lone digit, then nothing", Lines({Data(0x0000, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}), ":0400000011223"}), -1,
         Image(5, {{0, {0x11, 0x22, 0x33, 0x00, 0xAA}}}), 5, 0},
        {"a count alone", Lines({"FF", "FF"}), -1, QByteArray(255, '\0'), 255, 0},
        {"reaching past 64 KB", Lines({Data(0xFFE0, Range(1, 32)), segmentFFF0, "FF"}), -1,
         Image(0x10000, {{0xFFE0, Range(1, 16)}}), 0x10000, 255 - 16},
        {"wholly past 64 KB", Lines({Record(4, 0, {0x00, 0x01}), ":20000000"}), -1, QByteArray(), 0, 32},
        {"in a cut image", Lines({Data(0x0000, Range(0x61, 16)), ":10000400"}), 8,
         Image(8, {{0, Range(0x61, 4)}}), 0x14, 0},
        {"after zeros were written", Lines({Data(0x0000, {0, 0, 0, 0}), Data(0x0010, {9}), ":08000C00"}), -1,
         Image(0x14, {}), 0x14, 0},
    };
    for (const Case& c : cases) {
        const HexImage hex = ReadIntelHex(c.text, c.maxSize);
        EXPECT_EQ(hex.bytes, c.bytes) << c.name;
        EXPECT_EQ(hex.fullLength, c.fullLength) << c.name;
        EXPECT_EQ(hex.droppedBytes, c.dropped) << c.name;
    }
}

TEST(IntelHex, LowerCaseDigitsAreTheDigitsTheyAre)
{
    const QByteArray lower = Lines({Record(0, 0x00a0, {0xa5, 0xbc, 0xde, 0xf0, 0x1f}, true), ":00000001ff"});
    const HexImage hex = ReadIntelHex(lower);
    EXPECT_EQ(hex.bytes, Image(0xA5, {{0xA0, {0xA5, 0xBC, 0xDE, 0xF0, 0x1F}}}));
    EXPECT_EQ(hex.badLines, 0);
    // Upper-casing changes nothing but the letter digits, so both texts must give the same bytes.
    EXPECT_EQ(hex.bytes, ReadIntelHex(lower.toUpper()).bytes);
}

TEST(IntelHex, EveryLineEndGivesTheSameImage)
{
    const std::initializer_list<QByteArray> lines = {
        Data(0x0000, Range(0, 16)), Data(0x0010, Range(16, 16)), Data(0x0030, Range(0x55, 5)), kEof};
    const HexImage crlf = ReadIntelHex(Lines(lines, "\r\n"));
    // The last record ends at 0x30 + 5 = 0x35. The gap from 0x20 to 0x2F has to read as zeros
    // under every line end.
    ASSERT_EQ(crlf.bytes.size(), 0x35);
    const QByteArray ends[] = {"\n", "\r", "\r\n"};
    for (const QByteArray& end : ends) {
        const HexImage hex = ReadIntelHex(Lines(lines, end));
        EXPECT_EQ(hex.bytes, crlf.bytes) << end.toHex().constData();
        EXPECT_EQ(hex.badLines, 0);
        // CR LF must count as one line end; taken as two, the same text would have 8 lines.
        EXPECT_EQ(hex.lines, 4);
    }
    // Mixed ends, no end after the last line, blank lines between records.
    QByteArray mixed = Data(0x0000, Range(0, 16)) + "\r\n\n" + Data(0x0010, Range(16, 16)) + "\r\r\n  \t\n" +
                       Data(0x0030, Range(0x55, 5)) + "\n" + kEof;
    const HexImage hex = ReadIntelHex(mixed);
    EXPECT_EQ(hex.bytes, crlf.bytes);
    EXPECT_EQ(hex.badLines, 0);
    // The lines are the first record, a blank, the second record ended by a lone CR, a blank ended
    // by CR LF, the line of spaces and a tab, the third record, and the end record without a line
    // end.
    EXPECT_EQ(hex.lines, 7);
}

TEST(IntelHex, AByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    const QByteArray text = Lines({Data(0x0000, Range(0x21, 4)), kEof});
    // Fields are read by position, so three bytes left in front of ':' would shift the count,
    // address and type of the first record.
    const HexImage hex = ReadIntelHex("\xEF\xBB\xBF" + text);
    EXPECT_EQ(hex.bytes, Image(4, {{0, Range(0x21, 4)}}));
    EXPECT_EQ(hex.badLines, 0);
    EXPECT_EQ(hex.lines, 2);
}

TEST(IntelHex, BadChecksumStillLoadsAndIsReported)
{
    QByteArray bad = Data(0x0010, Range(0x61, 4));
    // The new digit always differs from the old one, so the checksum is surely wrong while the
    // data stays intact. Here 62 becomes 60.
    bad[bad.size() - 1] = bad[bad.size() - 1] == '0' ? '1' : '0';
    // The same bad line appears twice: badLines must count both, while firstBadLine and
    // firstBadText stay with the first.
    const QByteArray text = Lines({Data(0x0000, Range(1, 4)), "", bad, Data(0x0020, {9}), bad, kEof});
    const HexImage hex = ReadIntelHex(text);
    EXPECT_EQ(hex.bytes, Image(0x21, {{0, Range(1, 4)}, {0x10, Range(0x61, 4)}, {0x20, {9}}}));
    EXPECT_EQ(hex.badLines, 2);
    EXPECT_EQ(hex.firstBadLine, 3);   // the blank line counts as a line
    EXPECT_EQ(hex.firstBadText, bad);
}

TEST(IntelHex, LinesThatAreNotRecordsAreCountedAndReadByPosition)
{
    struct Case {
        QByteArray line;
        QByteArray image;   // what the line places on its own
    };
    // The first line has a correct checksum, C4, so the missing ':' is its only fault. A lone ':'
    // has no count and places nothing, yet is still a bad line.
    const Case cases[] = {
        // No ':' first: the first character is not looked at.
        {"#04000000DEADBEEFC4", Image(4, {{0, {0xDE, 0xAD, 0xBE, 0xEF}}})},
        // A field with a character that is no digit: the digit left gives the high half.
        {":02000000G5A1F8", Image(2, {{0, {0x50, 0xA1}}})},
        // Longer than its count: the extra characters are ignored.
        {":0100000011EE00", Image(1, {{0, {0x11}}})},
        // Text read by the same positions: "el" is a count of 0xE0, " w" and
        // "or" read as 0, so 224 bytes go to 0000, the first from "ld".
        {"hello world", Image(224, {{0, {0xD0}}})},
        // " c" is a count of 0xC0, "me" the low address byte 0xE0, "nt" type 0.
        {"; comment", Image(0xE0 + 0xC0, {})},
        {":", QByteArray()},
    };
    for (const Case& c : cases) {
        const HexImage hex = ReadIntelHex(Lines({c.line, kEof}));
        EXPECT_EQ(hex.bytes, c.image) << c.line.constData();
        EXPECT_EQ(hex.badLines, 1) << c.line.constData();
        EXPECT_EQ(hex.firstBadLine, 1) << c.line.constData();
        EXPECT_EQ(hex.firstBadText, c.line) << c.line.constData();
    }
}

TEST(IntelHex, TrailingBlanksAfterARecordAreNotAFault)
{
    // Only blanks are forgiven after the checksum; other extra characters make a line bad, though
    // its data is still placed.
    const HexImage hex = ReadIntelHex(Lines({Data(0, {1, 2}) + "  \t", kEof + " "}));
    EXPECT_EQ(hex.bytes, Image(2, {{0, {1, 2}}}));
    EXPECT_EQ(hex.badLines, 0);
}

TEST(IntelHex, KeptBadTextIsBounded)
{
    const QByteArray longLine = QByteArray(":") + QByteArray(100000, 'Z');
    const HexImage hex = ReadIntelHex(Lines({longLine}));
    // The text has no end record either, and that alone does not count as a bad line.
    EXPECT_EQ(hex.badLines, 1);
    EXPECT_EQ(hex.firstBadText.size(), HexImage::kMaxKeptText);
    EXPECT_TRUE(longLine.startsWith(hex.firstBadText));
}

TEST(IntelHex, ArbitraryBytesNeverGrowTheImagePastSixtyFourKilobytes)
{
    // The fixed seed gives the same junk on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 8; ++round) {
        QByteArray junk(200000, '\0');
        for (char& c : junk) {
            // Mostly hex digits, colons and line ends, so many lines read as records.
            static const char alphabet[] = "0123456789ABCDEFabcdef::\r\n\x00\xFFzG ";
            // The alphabet holds a NUL of its own, so its length comes from sizeof, less one for
            // the closing NUL; strlen would stop at the inner one.
            c = alphabet[random() % (sizeof(alphabet) - 1)];
        }
        const HexImage hex = ReadIntelHex(junk);
        EXPECT_LE(hex.bytes.size(), 65536);
        EXPECT_LE(hex.fullLength, 65536);
        EXPECT_EQ(hex.bytes.size(), hex.fullLength);
        const HexImage cut = ReadIntelHex(junk, 1000);
        EXPECT_EQ(cut.bytes, hex.bytes.left(1000));
    }
}

TEST(IntelHex, LineProgressIsReported)
{
    QByteArray text;
    for (int i = 0; i < 600; ++i)
        text += Data(i * 4 % 0x1000, {i & 0xFF}) + "\n";
    std::vector<int> calls;
    ReadIntelHex(text, -1, [&](int lines) { calls.push_back(lines); });
    // Progress comes every 256 lines and once more at the end, so the last 88 lines are reported
    // too.
    EXPECT_EQ(calls, (std::vector<int>{256, 512, 600}));
}

} // namespace
