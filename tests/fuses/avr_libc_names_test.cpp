#include "chips/chip_table.h"
#include "fuses/fuse_encoding.h"
#include "fuses/fuse_layouts.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>

// Every AVR layout checked against the bit names of the chip's own header in
// avr-libc: the fuse bits as FUSE_<name> (unsigned char)~_BV(<bit>) in the
// order low, high, extended fuse byte, and the lock bits that lock.h names
// (LB1/LB2, BLB01/BLB02, BLB11/BLB12) as the header says they exist. A layout
// byte k holds: 1 the lock bits, 2 the low (or only) fuse byte, 3 the high and
// 4 the extended fuse byte.

#ifndef CORVENA_AVR_LIBC_IO_DIR
#error "CORVENA_AVR_LIBC_IO_DIR: the avr-libc header folder (avr/io*.h) is given by the build"
#endif

namespace {

// The header of each chip that has a layout, by its catalogue name.
const std::map<QString, QString> kHeaders = {
    {"ATTiny13", "iotn13.h"},    {"ATTiny15", "iotn15.h"},     {"AT90S1200", "io1200.h"},
    {"AT90S2313", "io2313.h"},   {"ATTiny2313", "iotn2313.h"}, {"ATMega8515", "iom8515.h"},
    {"ATMega8535", "iom8535.h"}, {"ATMega48", "iom48.h"},      {"ATMega8", "iom8.h"},
    {"ATMega88", "iom88.h"},     {"ATMega16", "iom16.h"},      {"ATMega32", "iom32.h"},
    {"ATMega64", "iom64.h"},     {"ATMega128", "iom128.h"},    {"ATMega406", "iom406.h"},
    {"ATMega162", "iom162.h"},   {"ATMega165", "iom165.h"},    {"ATMega168", "iom168.h"},
    {"ATMega644", "iom644.h"},
};

// Where the layout parts from the header on purpose, with the reason.
struct Exception {
    const char* chip;
    int byteNumber;
    const char* why;
};
const Exception kExceptions[] = {
    // lock.h counts every chip's lock bits from bit 0; the classic chips'
    // Read/Write Lock Bits instructions carry LB1 and LB2 as bits 1 and 2,
    // and that is the byte the programmer reads and writes.
    {"ATTiny15", 1, "LB1/LB2 at bits 1 and 2"},
    {"AT90S1200", 1, "LB1/LB2 at bits 1 and 2"},
    {"AT90S2313", 1, "LB1/LB2 at bits 1 and 2"},
};

const Exception* ExceptionFor(const QString& chip, int byteNumber)
{
    for (const Exception& e : kExceptions)
        if (chip == QLatin1String(e.chip) && byteNumber == e.byteNumber)
            return &e;
    return nullptr;
}

using ByteNames = std::array<QString, 8>;  // bit 0 to 7; empty: the chip has no such bit

// The four bytes of names that the header gives.
std::array<ByteNames, 4> NamesFromHeader(const QString& file, QString* error)
{
    std::array<ByteNames, 4> bytes{};
    QFile header(QStringLiteral(CORVENA_AVR_LIBC_IO_DIR "/") + file);
    if (!header.open(QIODevice::ReadOnly)) {
        *error = header.fileName() + QStringLiteral(": ") + header.errorString();
        return bytes;
    }
    const QString text = QString::fromLatin1(header.readAll());
    static const QRegularExpression fuseBit(
        QStringLiteral(R"(^#define\s+(?:FUSE_)?(\w+)\s+\(unsigned char\)\s*~\s*_BV\(\s*([0-7])\s*\))"));
    static const QRegularExpression byteEnd(QStringLiteral(R"(^#define\s+[LHE]?FUSE_DEFAULT\b)"));
    int fuseByte = 0;  // 0 low (or the only one), 1 high, 2 extended
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (byteEnd.match(trimmed).hasMatch()) {
            ++fuseByte;
            continue;
        }
        const QRegularExpressionMatch m = fuseBit.match(trimmed);
        if (m.hasMatch() && fuseByte < 3) {
            QString& slot = bytes[std::size_t(fuseByte + 1)][std::size_t(m.captured(2).toInt())];
            if (!slot.isEmpty())
                *error += QStringLiteral("%1: two names for one bit: %2, %3; ").arg(file, slot, m.captured(1));
            slot = m.captured(1);
        }
        const auto lockPair = [&](const char* macro, int bit, const char* first, const char* second) {
            if (trimmed.startsWith(QLatin1String("#define ")) && trimmed.mid(8).trimmed() == QLatin1String(macro)) {
                bytes[0][std::size_t(bit)] = QLatin1String(first);
                bytes[0][std::size_t(bit + 1)] = QLatin1String(second);
            }
        };
        lockPair("__LOCK_BITS_EXIST", 0, "LB1", "LB2");
        lockPair("__BOOT_LOCK_BITS_0_EXIST", 2, "BLB01", "BLB02");
        lockPair("__BOOT_LOCK_BITS_1_EXIST", 4, "BLB11", "BLB12");
    }
    if (fuseByte == 0)
        *error += file + QStringLiteral(": no fuse bytes found; ");
    return bytes;
}

std::vector<QString> CatalogueAvrChips()
{
    std::vector<QString> chips;
    for (const GroupRows& group : CatalogueGroups())
        if (QLatin1String(group.name) == QLatin1String(kGroupAvr))
            for (const ChipEntry& chip : group.chips)
                chips.push_back(QString::fromLatin1(chip.name));
    return chips;
}

// Checks one byte of a layout against the names the chip has: every bit the
// chip has is enabled under its own name, every other bit is disabled.
void ExpectByte(const QString& chip, int k, const FuseBoxes& boxes, const ByteNames& names)
{
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(testing::Message() << chip.toStdString() << " byte " << k << " bit " << j);
        const FuseBox& box = boxes[std::size_t(FuseBoxIndex(k, j))];
        if (names[std::size_t(j)].isEmpty()) {
            EXPECT_FALSE(box.enabled) << "box \"" << box.caption.toStdString() << "\" for a bit the chip lacks";
        } else {
            EXPECT_EQ(box.caption, names[std::size_t(j)]);
            EXPECT_TRUE(box.enabled);
        }
    }
}

TEST(FuseLayoutsAgainstAvrLibc, EveryCatalogueAvrHasAHeaderAndALayout)
{
    const std::vector<QString> chips = CatalogueAvrChips();
    ASSERT_FALSE(chips.empty());
    for (const QString& chip : chips) {
        SCOPED_TRACE(chip.toStdString());
        EXPECT_TRUE(kHeaders.count(chip)) << "no avr-libc header listed";
        EXPECT_NE(FindFuseLayout(chip), nullptr);
    }
}

TEST(FuseLayoutsAgainstAvrLibc, EveryBitHasTheNameTheChipGivesIt)
{
    std::set<QString> chips;
    for (const QString& chip : CatalogueAvrChips())
        chips.insert(chip);
    for (const FuseLayout& layout : FuseLayouts())
        for (const char* name : layout.chipNames)
            if (name)
                chips.insert(QString::fromLatin1(name));

    for (const QString& chip : chips) {
        const auto header = kHeaders.find(chip);
        ASSERT_NE(header, kHeaders.end()) << chip.toStdString();
        QString error;
        const std::array<ByteNames, 4> names = NamesFromHeader(header->second, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const FuseBoxes boxes = BoxesForChip(chip);
        for (int k = 1; k <= 4; ++k) {
            if (ExceptionFor(chip, k))
                continue;
            ExpectByte(chip, k, boxes, names[std::size_t(k - 1)]);
        }
    }
}

TEST(FuseLayoutsAgainstAvrLibc, TheClassicChipsKeepTheirLockBitsAtBits1And2)
{
    for (const Exception& e : kExceptions) {
        const QString chip = QString::fromLatin1(e.chip);
        QString error;
        const std::array<ByteNames, 4> names = NamesFromHeader(kHeaders.at(chip), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The header has the two plain lock bits and nothing else...
        ByteNames plain{};
        plain[0] = QStringLiteral("LB1");
        plain[1] = QStringLiteral("LB2");
        EXPECT_EQ(names[0], plain) << e.chip;
        // ...which the layout shows one bit up.
        ByteNames shifted{};
        shifted[1] = QStringLiteral("LB1");
        shifted[2] = QStringLiteral("LB2");
        ExpectByte(chip, e.byteNumber, BoxesForChip(chip), shifted);
    }
}

} // namespace
