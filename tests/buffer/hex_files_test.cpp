// The HEX reader on files that real toolchains wrote, checked against a
// small decoder written here independently (std::string, std::stoi).
#include "buffer/intel_hex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <sstream>
#include <string>

namespace {

QByteArray ReadData(const char* name)
{
    QFile file(QStringLiteral(CORVENA_TEST_DATA "/hex/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct Decoded {
    std::map<long, int> bytes;  // full address -> value, below 64 KB only
    long dropped = 0;
    int records = 0;
    bool checksumsOk = true;
};

Decoded Decode(const QByteArray& file)
{
    std::string text = file.toStdString();
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    std::istringstream in(text);
    std::string line;
    Decoded d;
    long upper = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        auto byteAt = [&](size_t i) { return std::stoi(line.substr(1 + 2 * i, 2), nullptr, 16); };
        const int count = byteAt(0);
        const long address = byteAt(1) * 256L + byteAt(2);
        const int type = byteAt(3);
        int sum = 0;
        for (int i = 0; i < count + 5; ++i)
            sum += byteAt(size_t(i));
        d.checksumsOk = d.checksumsOk && (sum % 256 == 0);
        ++d.records;
        if (type == 2)
            upper = (byteAt(4) * 256L + byteAt(5)) * 16;
        else if (type == 4)
            upper = (byteAt(4) * 256L + byteAt(5)) * 65536;
        else if (type == 0)
            for (int i = 0; i < count; ++i) {
                const long at = upper + address + i;
                if (at < 65536)
                    d.bytes[at] = byteAt(size_t(4 + i));
                else
                    ++d.dropped;
            }
    }
    return d;
}

struct FileCase {
    const char* name;
    long expectedLength;     // from the address range the file is known to cover
    int firstUsedValue;      // the byte at the lowest address used, -1 to skip
};

class HexFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(HexFiles, ImageMatchesAnIndependentDecoding)
{
    const FileCase& c = GetParam();
    const QByteArray file = ReadData(c.name);
    ASSERT_FALSE(file.isEmpty());
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.checksumsOk) << c.name;

    const HexImage hex = ReadIntelHex(file);
    EXPECT_EQ(hex.badLines, 0) << c.name;
    EXPECT_EQ(hex.droppedBytes, d.dropped) << c.name;
    EXPECT_EQ(hex.lines, d.records) << c.name;

    const long length = d.bytes.empty() ? 0 : d.bytes.rbegin()->first + 1;
    EXPECT_EQ(length, c.expectedLength) << c.name;
    ASSERT_EQ(hex.bytes.size(), length) << c.name;
    long sum = 0, expectedSum = 0, mismatches = 0;
    for (long at = 0; at < length; ++at) {
        const auto found = d.bytes.find(at);
        const int expected = found == d.bytes.end() ? 0 : found->second;
        const int got = static_cast<unsigned char>(hex.bytes[qsizetype(at)]);
        mismatches += got != expected;
        sum += got * (at % 251 + 1);
        expectedSum += expected * (at % 251 + 1);
    }
    EXPECT_EQ(mismatches, 0) << c.name;
    EXPECT_EQ(sum, expectedSum) << c.name;
    if (c.firstUsedValue >= 0 && !d.bytes.empty()) {
        EXPECT_EQ(static_cast<unsigned char>(hex.bytes[qsizetype(d.bytes.begin()->first)]), c.firstUsedValue) << c.name;
    }

    // Cut to a few chip sizes: the same as cutting the whole image.
    for (qsizetype chip : {qsizetype(1024), qsizetype(4096), qsizetype(8192), qsizetype(32768), qsizetype(65536)})
        EXPECT_EQ(ReadIntelHex(file, chip).bytes, hex.bytes.left(chip)) << c.name << " " << chip;
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, HexFiles,
    ::testing::Values(
        // 0x0000-0x0FFF; the first record starts 02 07 C4 (an 8051 LJMP).
        FileCase{"8051Clock_Clock.hex", 0x1000, 0x02},
        // CRLF; code at 0x7E00-0x7FFF, zeros below.
        FileCase{"optiboot_atmega328.hex", 0x8000, -1},
        // Everything sits above 64 KB (segment 0x3000): nothing is placed.
        FileCase{"stk500boot_v2_mega2560.hex", 0, -1},
        // Lower-case digits; the blocks under upper address 0001 are dropped.
        FileCase{"pic24_ledtest24_main.hex", 0x604, -1},
        // Configuration words under upper address 0030 are dropped.
        FileCase{"pic18boot_loader-18F2550.hex", 0x804, -1}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(HexFilesKnownBytes, ClockFileStartsAndEndsAsWritten)
{
    const HexImage hex = ReadIntelHex(ReadData("8051Clock_Clock.hex"));
    ASSERT_EQ(hex.bytes.size(), 4096);
    // ":200000000207C44D61..." - the first record's first bytes.
    EXPECT_EQ(hex.bytes.left(4), QByteArray::fromHex("0207C44D"));
}

TEST(HexFilesKnownBytes, Optiboot328LeavesTheLowMemoryZero)
{
    const HexImage hex = ReadIntelHex(ReadData("optiboot_atmega328.hex"));
    ASSERT_EQ(hex.bytes.size(), 0x8000);
    EXPECT_EQ(hex.bytes.left(0x7E00), QByteArray(0x7E00, '\0'));
    EXPECT_NE(hex.bytes.mid(0x7E00), QByteArray(0x200, '\0'));
}

TEST(HexFilesKnownBytes, LowerCaseRecordReadsAsItsDigits)
{
    const QByteArray file = ReadData("pic24_ledtest24_main.hex");
    // A lower-case record of the file, under upper address 0000.
    ASSERT_TRUE(file.contains(":10050000f5ff370011d9ba008301e900faff3a007c"));
    const HexImage hex = ReadIntelHex(file);
    ASSERT_GE(hex.bytes.size(), 0x510);
    EXPECT_EQ(hex.bytes.mid(0x500, 16), QByteArray::fromHex("f5ff370011d9ba008301e900faff3a00"));
}

} // namespace
