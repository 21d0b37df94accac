/*
 * Sends each command letter through SendCommand over a recording port and compares the bytes,
 * their order and the session state left behind. The family and sizes come from SessionState, the
 * chip index from the caller, and the letter decides which size goes into the frame and whether a
 * read comes between letter and frame. Commands for which no frame can be made must put nothing on
 * the line, while a failing port throws PortLost.
 */
#include "sim/fake_time.h"
#include "link/commands.h"
#include "link/link.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The link is built from the four members above it, so it must stay last: members are constructed
// in the order they are declared.
struct LinkRig {
    RecordingPort port;
    FakeClock clock;
    FakeEventPump pump;
    SessionState state;
    Link link{port, clock, pump, state};

    LinkRig()
    {
        port.open(1);
        // Drops whatever opening the port recorded, so that a test can compare the whole trace
        // with what its command did.
        port.trace.clear();
    }
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The expected frame excludes the letter, which the test puts in front. transferSize is the size
// the session must hold afterwards: flash or EEPROM, as the letter demands.
struct CommandCase {
    char letter;
    bool readsBetween;
    double transferSize;
    QByteArray frame;
};

} // namespace

// An ATMega8 at position 8 (family 13): flash 8192, EEPROM 512.
class CommandCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandCases, PutsLetterReadAndFrameOnTheLine)
{
    const CommandCase& c = GetParam();
    LinkRig rig;
    rig.state.familyCode = 13;
    rig.state.flashSize = 8192;
    rig.state.eepromSize = 512;
    // The old reply and the impossible size of -7 make it visible that the command replaces both,
    // instead of passing because they happened to be right.
    rig.state.replyText = "stale";
    rig.state.transferSize = -7;
    // The handshake's last answer still waits in the receive buffer.
    rig.port.queueReceive(" OK ");

    ASSERT_TRUE(SendCommand(rig.link, c.letter, 8));

    EXPECT_EQ(rig.port.sent, QByteArray(1, c.letter) + c.frame);
    EXPECT_EQ(rig.state.transferSize, c.transferSize);
    // Empty on both paths: where a read happens, the waiting OK is dropped as a late probe answer;
    // where none does, the old text must still have been cleared.
    EXPECT_TRUE(rig.state.replyText.isEmpty());
    const QString letterHex = QString::fromLatin1(QByteArray(1, c.letter).toHex().toUpper());
    const QString frameHex = QString::fromLatin1(c.frame.toHex(' ').toUpper());
    if (c.readsBetween) {
        // Letter, one read that takes the leftover, then the frame.
        EXPECT_EQ(rig.port.trace,
                  (QStringList{"send " + letterHex, "take 204F4B20", "send " + frameHex}));
        EXPECT_EQ(rig.port.queuedChunks(), 0);
        // One pass of the event pump shows that the read is the form that processes events, not
        // the busy one.
        EXPECT_EQ(rig.pump.passes, 1);
    } else {
        // Letter and frame follow each other with nothing in between; the
        // leftover stays for the operation.
        EXPECT_EQ(rig.port.trace, (QStringList{"send " + letterHex, "send " + frameHex}));
        EXPECT_EQ(rig.port.queuedChunks(), 1);
        EXPECT_EQ(rig.pump.passes, 0);
    }
}

// 8192 is 32 * 256 and 512 is 2 * 256, hence the byte pairs 0, 32 and 0, 2. Only A and G read
// between letter and frame; their block forms a and g do not.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandCases,
    ::testing::Values(CommandCase{'A', true, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'G', true, 512, Bytes({13, 8, 0, 2, 0})},
                      CommandCase{'B', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'H', false, 512, Bytes({13, 8, 0, 2, 0})},
                      CommandCase{'E', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'D', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'F', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      // The block transfers: the frames of "A", "G", "B", "H",
                      // nothing read between letter and frame.
                      CommandCase{'a', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'g', false, 512, Bytes({13, 8, 0, 2, 0})},
                      CommandCase{'b', false, 8192, Bytes({13, 8, 0, 32, 0})},
                      CommandCase{'h', false, 512, Bytes({13, 8, 0, 2, 0})}));

TEST(Commands, TableHoldsTheSevenLettersAndTheirBlockForms)
{
    QByteArray letters;
    for (const CommandSpec& command : CommandTable())
        letters.append(command.letter);
    // The comparison fixes the order of the table as well as its contents, so a letter added or
    // moved fails here.
    EXPECT_EQ(letters, "AGBHEDFagbh");
    // Letters are matched by case: e is unknown although E is a command. Looping over a QByteArray
    // leaves out the terminating zero that a plain string literal would add.
    for (char letter : QByteArray("TYNCZKe0"))
        EXPECT_EQ(FindCommand(letter), nullptr) << letter;
}

TEST(Commands, ReadWithNothingWaitingStillSendsTheFrame)
{
    LinkRig rig;
    rig.state.familyCode = 3;
    rig.state.flashSize = 256;
    ASSERT_TRUE(SendCommand(rig.link, 'A', 1));
    EXPECT_EQ(rig.port.sent, QByteArray("A") + Bytes({3, 1, 0, 1, 0}));
    // The read is tried once and does not wait for data; an empty buffer must not hold the frame
    // back.
    EXPECT_EQ(rig.port.takes, 1);
}

TEST(Commands, SerialEepromFrames)
{
    struct Case {
        int chip;
        double size;
        QByteArray frame;
    };
    // 128 fits the low byte alone, while 256 leaves it 0 and puts 1 in the high byte.
    const Case cases[] = {{0, 128, Bytes({3, 0, 128, 0, 0})}, {1, 256, Bytes({3, 1, 0, 1, 0})}};
    for (const Case& c : cases) {
        LinkRig rig;
        rig.state.familyCode = 3;
        rig.state.flashSize = c.size;
        ASSERT_TRUE(SendCommand(rig.link, 'B', c.chip));
        EXPECT_EQ(rig.port.sent, QByteArray("B") + c.frame);
        EXPECT_EQ(rig.state.transferSize, c.size);
    }
}

// Each case spoils one thing, the size, the chip index or the letter, and keeps the rest usable,
// so that a refusal has a single cause.
struct RefusalCase {
    const char* what;
    char letter;
    int chip;
    double flashSize;
    int eepromSize;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SendNothing)
{
    const RefusalCase& c = GetParam();
    LinkRig rig;
    rig.state.familyCode = 4;
    rig.state.flashSize = c.flashSize;
    rig.state.eepromSize = c.eepromSize;
    rig.state.replyText = "stale";
    // The size must survive a refusal, because no transfer has begun, whereas the reply text is
    // cleared even then. Both start with recognizable values to tell the two apart.
    rig.state.transferSize = 123;
    rig.port.queueReceive("OK");

    EXPECT_FALSE(FrameFor(rig.state, c.letter, c.chip).has_value()) << c.what;
    EXPECT_FALSE(SendCommand(rig.link, c.letter, c.chip)) << c.what;
    EXPECT_TRUE(rig.port.sent.isEmpty()) << c.what;
    // A refusal does not read either: the waiting OK stays in the port, so the frame has to be
    // settled before the line is touched.
    EXPECT_EQ(rig.port.takes, 0) << c.what;
    EXPECT_EQ(rig.state.transferSize, 123) << c.what;
    EXPECT_TRUE(rig.state.replyText.isEmpty()) << c.what;
}

// The EEPROM cases have a flash size of 128 that would fit, which shows that the size judged is
// the one the letter sends. Z and T fail with usable sizes because they are not in the command
// table.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(RefusalCase{"24C512 read", 'A', 9, 65536, 0},
                      RefusalCase{"24C512 write", 'B', 9, 65536, 0},
                      RefusalCase{"no chip selected, read", 'A', -1, 128, 0},
                      RefusalCase{"no chip selected, write", 'B', -1, 128, 0},
                      RefusalCase{"EEPROM too large", 'G', 0, 128, 70000},
                      RefusalCase{"negative EEPROM size", 'H', 0, 128, -2},
                      RefusalCase{"unknown letter", 'Z', 0, 128, 64},
                      RefusalCase{"probe letter is no command", 'T', 0, 128, 64}));

TEST(Commands, FrameForPicksTheSizeOfTheLetter)
{
    SessionState state;
    state.familyCode = 14;
    // One past the largest size a frame can carry, so both flash letters are refused while the
    // EEPROM of the same chip still works: 2048 is 8 * 256, sent as 0, 8.
    state.flashSize = 65536;  // ATMega644
    state.eepromSize = 2048;
    EXPECT_FALSE(FrameFor(state, 'A', 17).has_value());
    EXPECT_FALSE(FrameFor(state, 'B', 17).has_value());
    // Stops the test before the next lines dereference an empty optional.
    ASSERT_TRUE(FrameFor(state, 'G', 17).has_value());
    EXPECT_EQ(FrameFor(state, 'G', 17)->bytes(), Bytes({14, 17, 0, 8, 0}));
    EXPECT_EQ(FrameFor(state, 'H', 17)->bytes(), Bytes({14, 17, 0, 8, 0}));
    // AVR flash counted in words fits.
    state.flashSize = 32768;
    // 32768 is 128 * 256, so the high byte is 128. The same chip index is accepted now, which
    // shows the size alone caused the refusal above.
    EXPECT_EQ(FrameFor(state, 'A', 17)->bytes(), Bytes({14, 17, 0, 128, 0}));
}

// A port that fails is an exception and not a false result, so a caller can tell a lost line from
// a command that had no frame.
TEST(Commands, ALostPortIsReportedAfterTheLetter)
{
    LinkRig rig;
    rig.state.familyCode = 1;
    rig.state.flashSize = 4096;
    rig.port.sendOk = false;
    EXPECT_THROW(SendCommand(rig.link, 'B', 3), PortLost);
    EXPECT_TRUE(rig.port.sent.isEmpty());
}
