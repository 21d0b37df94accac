#include "op_rig.h"

#include "ops/production/program_sequence.h"
#include "ops/production/production_chip.h"
#include "support/file_bytes.h"
#include "support/sample_images.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace oprig;

// The steps of one chip through the session: what the programmer receives
// and holds, the number in the image for that chip only, and the session's
// image, sizes and check boxes as they were afterwards.

namespace {

using sample_images::Image16;

struct SequenceRig : Rig {
    explicit SequenceRig(EmulatorKnobs knobs = {}) : Rig(std::move(knobs))
    {
        select("AT89C2051");
        buffer = DataBuffer(HexText(Image16()), ImageOrigin::FromFile(QStringLiteral("/work/fw.bin")));
        selection.setSizeChipCaption(QStringLiteral("16"));
        state.flashSize = 16;
        // The window's boxes ticked: the write must not chain its own verify and lock.
        selection.setVerifyTicked(true);
        selection.setLockTicked(true);
        connect();
    }
    // The frames of `letter` the programmer received for the chip (family 0,
    // position 1) with `units`.
    int framesOf(char letter, int units)
    {
        return int(emulator().received().count(Frame(letter, {0, 1, units & 0xFF, units >> 8, 0})));
    }
    ProgramHooks hooks;
};

const std::vector<ProgramStep> kWriteVerify{ProgramStep::Verify, ProgramStep::Write};  // any order: write first

} // namespace

TEST(ProgramSequence, TheNumberGoesIntoThisChipOnlyAndMovesOnAfterAPass)
{
    SequenceRig rig;
    const QByteArray before = rig.buffer.text;
    const ChipSerial serial{{0x10, 2, SerialByteOrder::Big}, 0xABCD};
    const ProgramOutcome outcome = RunProgramSequence(rig.session, kWriteVerify, serial, std::nullopt, rig.hooks);

    ASSERT_TRUE(outcome.passed) << outcome.failure.message.toStdString();
    EXPECT_FALSE(outcome.failedStep);
    EXPECT_TRUE(outcome.reachedChip);
    // Written: the image, then the number big endian just past its end.
    const QByteArray written = Image16() + QByteArray("\xAB\xCD", 2);
    EXPECT_EQ(rig.emulator().flash(0, 1, 18), written);
    EXPECT_EQ(outcome.sums.length, 18);
    EXPECT_EQ(outcome.sums.crc32, Crc32(written));
    // One write of 18 bytes and one verify (the sequence's own), no lock.
    EXPECT_EQ(rig.framesOf('B', 18), 1);
    EXPECT_EQ(rig.framesOf('A', 18), 1);
    EXPECT_FALSE(rig.emulator().received().contains(Frame('D', {0, 1, 18, 0, 0})));
    EXPECT_FALSE(rig.emulator().received().contains(Frame('D', {0, 1, 16, 0, 0})));
    // The write ran with both boxes off (no chained verify or lock above);
    // they are back as the user left them.
    EXPECT_TRUE(rig.selection.verifyTicked());
    EXPECT_TRUE(rig.selection.lockTicked());
    // The loaded image never keeps the number; the sizes are as before.
    EXPECT_EQ(rig.buffer.text, before);
    EXPECT_EQ(rig.buffer.origin.file, QStringLiteral("/work/fw.bin"));
    EXPECT_EQ(rig.state.flashSize, 16.0);
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("16"));
}

TEST(ProgramSequence, AFailedVerifyEndsTheChip)
{
    EmulatorKnobs knobs;
    knobs.weakAtByte = 3;
    SequenceRig rig(knobs);
    const QByteArray before = rig.buffer.text;
    const std::vector<ProgramStep> steps{ProgramStep::Write, ProgramStep::Verify, ProgramStep::Lock};
    const ProgramOutcome outcome =
        RunProgramSequence(rig.session, steps, ChipSerial{{0, 1, SerialByteOrder::Little}, 42}, std::nullopt, rig.hooks);

    EXPECT_FALSE(outcome.passed);
    ASSERT_TRUE(outcome.failedStep);
    EXPECT_EQ(*outcome.failedStep, ProgramStep::Verify);
    EXPECT_EQ(int(outcome.failure.end), int(OperationEnd::Differs));
    EXPECT_EQ(outcome.failure.firstDifference, 3);
    EXPECT_TRUE(outcome.reachedChip);
    // The lock was never sent.
    EXPECT_FALSE(rig.emulator().received().contains(Frame('D', {0, 1, 16, 0, 0})));
    EXPECT_EQ(rig.buffer.text, before);
}

TEST(ProgramSequence, ARefusedByteEndsTheChipBeforeTheVerify)
{
    EmulatorKnobs knobs;
    knobs.failAtByte = 5;
    SequenceRig rig(knobs);
    const ProgramOutcome outcome = RunProgramSequence(rig.session, kWriteVerify, std::nullopt, std::nullopt, rig.hooks);
    ASSERT_TRUE(outcome.failedStep);
    EXPECT_EQ(*outcome.failedStep, ProgramStep::Write);
    EXPECT_TRUE(outcome.reachedChip);
    EXPECT_EQ(rig.framesOf('A', 16), 0);
}

TEST(ProgramSequence, StepsByNameAndByFamily)
{
    for (const ProgramStep step : AllProgramSteps())
        EXPECT_EQ(ProgramStepNamed(ProgramStepName(step)), step);
    EXPECT_FALSE(ProgramStepNamed(QStringLiteral("Write")));
    EXPECT_TRUE(ProgramStepAvailable(ProgramStep::Erase, 3));   // 24C01
    EXPECT_FALSE(ProgramStepAvailable(ProgramStep::Erase, 13)); // ATMega8
    EXPECT_FALSE(ProgramStepAvailable(ProgramStep::Lock, 4));   // 24C32
    EXPECT_TRUE(ProgramStepAvailable(ProgramStep::Lock, 2));    // AT89S51
}

TEST(ProgramSequence, AStepTheFamilyHasNotIsNamed)
{
    const std::vector<ProgramStep> eraseWrite{ProgramStep::Write, ProgramStep::Erase};
    EXPECT_EQ(FirstStepNotForFamily(eraseWrite, 13), ProgramStep::Erase);  // ATMega8: the write erases
    EXPECT_EQ(FirstStepNotForFamily(eraseWrite, 3), std::nullopt);         // 24C01
    const std::vector<ProgramStep> lockErase{ProgramStep::Lock, ProgramStep::Erase};
    EXPECT_EQ(FirstStepNotForFamily(lockErase, 2), ProgramStep::Erase);    // AT89S51: erase comes first
    EXPECT_EQ(FirstStepNotForFamily(lockErase, 4), ProgramStep::Lock);     // 24C32
}
