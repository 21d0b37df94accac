// Which program files may become the image: damaged, cut short or too large
// files are refused with the line or address that shows why; data after the
// end record and records that overlap are loaded with a warning.
#include "buffer/intel_hex_write.h"
#include "buffer/program_file.h"

#include <QFile>
#include <cctype>
#include <gtest/gtest.h>

namespace {

using Problem = ProgramFileCheck::Problem;

struct HexCase {
    const char* name;
    QByteArray text;
    qint64 chipSize;
    Problem problem;
    int line;          // the line named (refusals), 0 when none
    qint64 address;    // the address named (past the chip, 64 KB), else 0
};

const QByteArray kEnd = ":00000001FF\n";

class HexRefusals : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexRefusals, NamesTheLineOrAddress)
{
    const HexCase& c = GetParam();
    const ProgramFileCheck check = CheckIntelHex(c.text, c.chipSize);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.line, c.line);
    EXPECT_EQ(check.address, c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HexRefusals,
    ::testing::Values(
        // One data byte 0x55 at 0x0010, well formed: loaded.
        HexCase{"good", ":01001000559A\n" + kEnd, 256, Problem::None, 0, 0},
        HexCase{"lower case digits", ":01001000559a\n" + kEnd, 256, Problem::None, 0, 0},
        HexCase{"CR LF and a byte order mark", "\xEF\xBB\xBF:01001000559A\r\n:00000001FF\r\n", 256, Problem::None, 0, 0},
        // Checksum 9B instead of 9A, on line 2.
        HexCase{"wrong checksum", ":01001000559B\n" + kEnd, 256, Problem::BadRecord, 1, 0},
        HexCase{"checksum on line 2", ":01000000AA55\n:01001000559B\n" + kEnd, 256, Problem::BadRecord, 2, 0},
        HexCase{"no colon", "01001000559A\n" + kEnd, 256, Problem::BadRecord, 1, 0},
        HexCase{"count says more than the line has", ":02001000559A\n" + kEnd, 256, Problem::BadRecord, 1, 0},
        HexCase{"NUL bytes", QByteArray(64, '\0'), 256, Problem::BadRecord, 1, 0},
        HexCase{"a megabyte of digits on one line", ":" + QByteArray(1 << 20, 'A') + "\n" + kEnd, 256,
                Problem::BadRecord, 1, 0},
        HexCase{"no end record", ":01001000559A\n", 256, Problem::NoEndRecord, 0, 0},
        HexCase{"empty text", "", 256, Problem::NoEndRecord, 0, 0},
        HexCase{"only the end record", kEnd, 256, Problem::Empty, 0, 0},
        // Type 06 does not exist.
        HexCase{"unknown record type", ":00000006FA\n" + kEnd, 256, Problem::UnknownType, 1, 0},
        // 0x55 at 0x0100: one past a 256-byte chip.
        HexCase{"past the chip", ":01001000559A\n:0101000055A9\n" + kEnd, 256, Problem::PastChip, 2, 0x100},
        HexCase{"first byte past the chip inside a record", ":04007E000102030474\n" + kEnd, 128,
                Problem::PastChip, 1, 0x80},
        // Extended linear address 0x0001: data at 0x10000.
        HexCase{"at 64 KB", ":020000040001F9\n:01000000AA55\n" + kEnd, -1, Problem::Beyond64K, 2, 0x10000},
        // Extended segment address 0x1000: data at 0x10000 too.
        HexCase{"segment at 64 KB", ":020000021000EC\n:01000000AA55\n" + kEnd, 65536, Problem::Beyond64K, 2,
                0x10000}),
    [](const ::testing::TestParamInfo<HexCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ProgramFile, RecordsAfterTheEndRecordAreNotPartOfTheProgram)
{
    const QByteArray text = ":01000000AA55\n" + kEnd + ":01000100BB43\n";
    const ProgramFileCheck check = CheckIntelHex(text, 256);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.firstLineAfterEnd, 3);
    EXPECT_EQ(check.length, 1);
    EXPECT_EQ(check.usedText, qsizetype(QByteArray(":01000000AA55\n" + kEnd).size()));
}

TEST(ProgramFile, OverlapsAreNamedAndCountedOnce)
{
    // Two bytes at 0..1, then one at 1 again.
    const QByteArray text = ":02000000AABB99\n:01000100CC32\n" + kEnd;
    const ProgramFileCheck check = CheckIntelHex(text, 256);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.firstOverlapLine, 2);
    EXPECT_EQ(check.overlapAddress, 1);
    EXPECT_EQ(check.covered, 2);
    EXPECT_EQ(check.length, 2);
}

TEST(ProgramFile, GapsCountAsLengthButNotAsCovered)
{
    const ProgramFileCheck check = CheckIntelHex(":01001000559A\n" + kEnd, 256);
    EXPECT_EQ(check.covered, 1);
    EXPECT_EQ(check.length, 0x11);
}

TEST(ProgramFile, BinaryFilesAreRefusedOnlyWhenEmptyOrLargerThanTheChip)
{
    EXPECT_EQ(CheckBinary(0, 1024).problem, Problem::Empty);
    EXPECT_TRUE(CheckBinary(1024, 1024).ok());
    const ProgramFileCheck tooLarge = CheckBinary(1025, 1024);
    EXPECT_EQ(tooLarge.problem, Problem::PastChip);
    EXPECT_EQ(tooLarge.address, 1024);
    EXPECT_EQ(tooLarge.length, 1025);
}

TEST(ProgramFile, FilesFromRealToolchains)
{
    struct Real {
        const char* file;
        qint64 chipSize;
        Problem problem;
        qint64 address;
    };
    // optiboot for the ATMega328 lives at 0x7E00: past an 8 KB chip, whole in
    // a 32 KB one. The ATMega2560 bootloader starts at 0x3E000.
    const Real files[] = {
        {"optiboot_atmega328.hex", 8192, Problem::PastChip, 0x7E00},
        {"optiboot_atmega328.hex", 32768, Problem::None, 0},
        {"stk500boot_v2_mega2560.hex", 65536, Problem::Beyond64K, 0x3E000},
        {"8051Clock_Clock.hex", 1024, Problem::PastChip, 0x400},
        {"8051Clock_Clock.hex", 4096, Problem::None, 0},
    };
    for (const Real& r : files) {
        QFile file(QStringLiteral(CORVENA_TEST_DATA "/hex/") + QLatin1String(r.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.file;
        const ProgramFileCheck check = CheckIntelHex(file.readAll(), r.chipSize);
        EXPECT_EQ(check.problem, r.problem) << r.file << " " << r.chipSize;
        EXPECT_EQ(check.address, r.address) << r.file << " " << r.chipSize;
    }
}

TEST(ProgramFile, TheHexWriterWritesFilesTheCheckAccepts)
{
    QByteArray image(5000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 13);
    const ProgramFileCheck check = CheckIntelHex(IntelHexText(image), 8192);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.covered, 5000);
    EXPECT_EQ(check.length, 5000);
}

} // namespace
