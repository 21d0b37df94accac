// The reading of avrdude's part descriptions: the notation of its file
// (parents, memories, instructions bit by bit), and that every AVR the rig
// can put in the socket is found in the file Debian installs.
#include "part_descriptions.h"
#include "target_chips.h"

#include <gtest/gtest.h>

namespace {

// A made-up file holding the awkward parts of the notation. Semicolons and quotes stand inside
// comments and strings, where they must not end anything, and a programmer block has the same form
// as a part without being one. The second part has a parent, changes one setting of an inherited
// memory and removes another memory with NULL.
const char* kSample = R"(
# comment "with quotes" ; and a semicolon
default_programmer = "x";
programmer
    id = "someone";
    desc = "a programmer; not a part";
;
part
    desc                   = "Sample";
    id                     = "s1";
    prog_modes             = PM_SPM | PM_ISP;
    signature              = 0x1e 0x93 0x07;
    chip_erase_delay       = 9000;
    pollindex              = 3;
    pollvalue              = 0x53;
    pgm_enable             = "1010.1100--0101.0011--xxxx.xxxx--xxxx.xxxx";
    chip_erase             = "1010.1100--100x.xxxx--xxxx.xxxx--xxxx.xxxx";

    memory "flash"
        paged              = yes;
        size               = 8192;
        page_size          = 64;
        max_write_delay    = 4500;
        readback           = 0xff 0x00;
        mode               = 33;
        read_lo            = "0010.0000--0000.aaaa--aaaa.aaaa--oooo.oooo";
        writepage          = "0100.1100--0000.aaaa--aaax.xxxx--xxxx.xxxx";
    ;
    memory "lock"
        size               = 1;
        write              = "1010.1100--1111.1ii1--xxxx.xxxx--xxxx.xxxx";
    ;
    memory "wdtcfg"
        alias "fuse0";
    ;
;
part parent "s1"
    desc                   = "Sample B";
    id                     = "s2";
    serial                 = no;
    memory "flash"
        size               = 16384;
    ;
    memory "lock" = NULL;
;
)";

TEST(PartDescriptions, ReadsPartsParentsAndMemories)
{
    PartDescriptions parts;
    std::string error;
    ASSERT_TRUE(parts.parse(kSample, error)) << error;
    // Two, not three: the programmer block is skipped, and the "part" inside its description does
    // not start a new one.
    EXPECT_EQ(parts.size(), 2u);
    const PartDescription* s1 = parts.find("s1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->desc, "Sample");
    EXPECT_EQ(s1->signature, (std::vector<std::uint8_t>{0x1E, 0x93, 0x07}));
    EXPECT_EQ(s1->chipEraseDelayUs, 9000);
    EXPECT_TRUE(s1->hasIsp());
    const MemoryDescription* flash = s1->memory("flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->size, 8192);
    EXPECT_EQ(flash->pageSize, 64);
    EXPECT_TRUE(flash->paged);
    EXPECT_EQ(flash->maxWriteDelayUs, 4500);
    ASSERT_TRUE(flash->readback.has_value());
    EXPECT_EQ(flash->readback->first, 0xFF);
    EXPECT_TRUE(flash->valuePolling());
    EXPECT_FALSE(flash->readyBusyPolling());
    EXPECT_NE(flash->instruction("read_lo"), nullptr);
    // An instruction the description does not give comes back as null, which is how callers tell
    // what a memory supports.
    EXPECT_EQ(flash->instruction("read_hi"), nullptr);

    // The child: the parent's description with its own settings over it.
    const PartDescription* s2 = parts.find("s2");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->desc, "Sample B");
    // The child inherits prog_modes with PM_ISP in it, so it is its own "serial = no" that takes
    // ISP away.
    EXPECT_FALSE(s2->hasIsp());
    ASSERT_NE(s2->memory("flash"), nullptr);
    EXPECT_EQ(s2->memory("flash")->size, 16384);
    // Naming the memory again changes only the settings listed: the size becomes 16384 while the
    // parent's page size of 64 remains.
    EXPECT_EQ(s2->memory("flash")->pageSize, 64);
    // The parent's lock memory is gone from the child, though the parent had one to inherit.
    EXPECT_EQ(s2->memory("lock"), nullptr);
    EXPECT_EQ(s2->signature, s1->signature);
}

// The text ends with both the memory and the part still open. Reaching the end must count as an
// error with a message, not as a part with few settings.
TEST(PartDescriptions, RefusesAFileCutShort)
{
    PartDescriptions parts;
    std::string error;
    EXPECT_FALSE(parts.parse("part\n    id = \"x\";\n    memory \"flash\"\n", error));
    EXPECT_FALSE(error.empty());
}

// One pattern with four bytes sent to it, and what must be read out of them. The address and the
// input are expected even where matches is false, since they are taken from their bit positions
// without regard to the fixed bits.
struct InstructionCase {
    const char* pattern;
    std::uint8_t bytes[4];
    bool matches;
    unsigned address;
    std::uint8_t input;
    // The bits marked "i" in the pattern. It tells a data bit that is 0 from a position that
    // carries no data.
    std::uint8_t inputMask;
    std::uint8_t outputMask;
};

// Worked through for the lock bits: "1111.1ii1" has data at bits 2 and 1, so the mask is 0x06, and
// 0xFB, or 1111 1011, gives 0x02. In the fuse pattern "iiii.11ii" the mask is 0xF3, and 0x5C gives
// 0x50 because the two fixed ones are left out.
TEST(SpiInstructionNotation, FixedBitsAddressAndData)
{
    const InstructionCase cases[] = {
        // ATmega8 read_hi: address bits 11..0, data out in the fourth byte.
        {"0010.1000--0000.aaaa--aaaa.aaaa--oooo.oooo", {0x28, 0x0A, 0xBC, 0x00}, true, 0xABC, 0, 0, 0xFF},
        {"0010.1000--0000.aaaa--aaaa.aaaa--oooo.oooo", {0x20, 0x0A, 0xBC, 0x00}, false, 0xABC, 0, 0, 0xFF},
        // The fixed zeros of the second byte are checked too.
        {"0010.1000--0000.aaaa--aaaa.aaaa--oooo.oooo", {0x28, 0x1A, 0xBC, 0x00}, false, 0xABC, 0, 0, 0xFF},
        // AT90S1200 Write Lock Bits: the bits in the second byte.
        {"1010.1100--1111.1ii1--xxxx.xxxx--xxxx.xxxx", {0xAC, 0xFB, 0x12, 0x34}, true, 0, 0x02, 0x06, 0},
        {"1010.1100--1111.1ii1--xxxx.xxxx--xxxx.xxxx", {0xAC, 0xE0, 0x00, 0x00}, false, 0, 0x00, 0x06, 0},
        // AT90S2313: bits 4 and 3 are free there.
        {"1010.1100--111x.xiix--xxxx.xxxx--xxxx.xxxx", {0xAC, 0xE0, 0x00, 0xFF}, true, 0, 0x00, 0x06, 0},
        // ATtiny15 fuses: data in bits 7..4 and 1..0, bits 3..2 fixed at 1.
        {"1010.1100--101x.xxxx--xxxx.xxxx--iiii.11ii", {0xAC, 0xA0, 0x00, 0x5C}, true, 0, 0x50, 0xF3, 0},
        {"1010.1100--101x.xxxx--xxxx.xxxx--iiii.11ii", {0xAC, 0xA0, 0x00, 0x50}, false, 0, 0x50, 0xF3, 0},
        // ATtiny15 lock read: two bits out.
        {"0101.1000--xxxx.xxxx--xxxx.xxxx--xxxx.xoox", {0x58, 0x00, 0x00, 0x00}, true, 0, 0, 0, 0x06},
    };
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::optional<SpiInstruction> ins = SpiInstruction::parse(c.pattern);
        ASSERT_TRUE(ins.has_value());
        EXPECT_EQ(ins->matches(c.bytes), c.matches);
        EXPECT_EQ(ins->address(c.bytes), c.address);
        std::uint8_t mask = 0;
        // Fills in the mask as well, so it has to run before the mask is checked.
        EXPECT_EQ(ins->input(c.bytes, &mask), c.input);
        EXPECT_EQ(mask, c.inputMask);
        EXPECT_EQ(ins->outputMask(), c.outputMask);
        // The way back from address and data to bytes. The result is not compared byte by byte,
        // because positions marked "x" are free: the 0x12 and 0x34 of the lock bits case need not
        // return. Cases that do not match are left out, as encoding would set their fixed bits
        // right.
        if (c.matches) {
            std::uint8_t again[4];
            ins->encode(c.address, c.input, again);
            EXPECT_TRUE(ins->matches(again));
            EXPECT_EQ(ins->address(again), c.address);
        }
    }
    // Malformed patterns give no value at all: here two bytes instead of four, then a character
    // that is not part of the notation.
    EXPECT_FALSE(SpiInstruction::parse("0010.1000--0000.aaaa").has_value());
    EXPECT_FALSE(SpiInstruction::parse("0010.1000--0000.aaaa--aaaa.aaaa--oooo.ooo?").has_value());
}

// Every AVR of the rig is described in the file avrdude installs; all of
// them but the ATmega406 (JTAG and parallel programming only) have ISP.
TEST(PartDescriptions, TheInstalledFileDescribesEveryAvrOfTheRig)
{
    PartDescriptions parts;
    std::string error;
    // Reads the file installed on the machine, so the test also fails, with the loader's message,
    // where avrdude's file is absent or unreadable.
    ASSERT_TRUE(parts.load(PartDescriptions::defaultPath(), error)) << error;
    // The rig's own spelling of the names; the description is looked up by the avrdudeId of the
    // chip. An AVR added to the rig has to be added here too, or it goes unchecked.
    const char* names[] = {"ATTiny13", "ATTiny15", "AT90S1200", "AT90S2313", "ATTiny2313", "ATMega8515",
                           "ATMega8535", "ATMega48", "ATMega8", "ATMega88", "ATMega16", "ATMega32",
                           "ATMega64", "ATMega406", "ATMega162", "ATMega165", "ATMega168", "ATMega644"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const TargetChip* chip = FindTargetChip(name);
        ASSERT_NE(chip, nullptr);
        ASSERT_NE(chip->avrdudeId, nullptr);
        const PartDescription* part = parts.find(chip->avrdudeId);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->signature.size(), 3u);
        ASSERT_NE(part->memory("flash"), nullptr);
        EXPECT_EQ(part->hasIsp(), std::string(name) != "ATMega406");
        if (part->hasIsp()) {
            const MemoryDescription* flash = part->memory("flash");
            EXPECT_TRUE(flash->instruction("read_lo") && flash->instruction("read_hi"));
            // Either way of writing will do: by page through a buffer, or directly byte by byte as
            // the older parts do.
            EXPECT_TRUE(flash->instruction("writepage") || flash->instruction("write_lo"));
            // A delay of zero would mean that the setting is absent, leaving no time for the chip
            // to finish its erase.
            EXPECT_GT(part->chipEraseDelayUs, 0);
        }
    }
}

} // namespace
