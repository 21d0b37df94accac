// The in-process port to the emulated programmer, on a fake clock.
#include "emulator_rig.h"
#include "sim/emulator_port.h"

#include <gtest/gtest.h>

namespace {

// Drives the emulated programmer through EmulatorPort, the way a host uses a serial port: open a
// port number, send, wait, take what has arrived. Waits are given in milliseconds and move the
// FakeClock, which counts in seconds, to the moment bytes fall due or to the end of the wait. The
// tests also cover what happens around the bytes: ports that are missing or have no programmer, a
// line that is closed or lost, the modem lines and the bound on received data.
TEST(EmulatorPort, ProbeOnTheProgrammersPort)
{
    FakeClock clock;
    EmulatorPort port(clock);
    ASSERT_TRUE(port.open(1));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_TRUE(port.send("T"));
    EXPECT_EQ(port.takeReceived(), "OK");
    EXPECT_EQ(port.takeReceived(), "");
    EXPECT_EQ(port.emulator().received(), "T");
    EXPECT_EQ(port.sentOn(1), "T");
}

TEST(EmulatorPort, WaitMovesAFakeClockToTheDueAnswer)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.answerDelay = 0.03;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    const double t0 = clock.now();
    port.send("T");
    EXPECT_EQ(port.takeReceived(), "");
    // The wait may take 100 ms but ends when the answer falls due, 30 ms on.
    EXPECT_TRUE(port.waitForReceived(100));
    EXPECT_DOUBLE_EQ(clock.now(), t0 + 0.03);
    EXPECT_EQ(port.takeReceived(), "OK");
}

TEST(EmulatorPort, WaitWithNothingDueTakesItsWholeTime)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.answerDelay = 0.5;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    const double t0 = clock.now();
    EXPECT_FALSE(port.waitForReceived(4));
    EXPECT_DOUBLE_EQ(clock.now(), t0 + 0.004);
    port.send("T");
    EXPECT_FALSE(port.waitForReceived(100));  // due at +0.5, beyond this wait
    EXPECT_DOUBLE_EQ(clock.now(), t0 + 0.104);
    // The "T" went out at +0.004, so its answer is due at +0.504. The wait before gave up at
    // +0.104 without losing it, and this one uses 0.4 s of its 1 s.
    EXPECT_TRUE(port.waitForReceived(1000));
    EXPECT_DOUBLE_EQ(clock.now(), t0 + 0.504);
    EXPECT_EQ(port.takeReceived(), "OK");
}

TEST(EmulatorPort, WaitReturnsAtOnceWhenBytesAreWaiting)
{
    FakeClock clock;
    EmulatorPort port(clock);
    ASSERT_TRUE(port.open(1));
    port.send("T");
    const double t0 = clock.now();
    EXPECT_TRUE(port.waitForReceived(100));
    // The answer was due the moment the "T" was sent, so the clock must not move.
    EXPECT_DOUBLE_EQ(clock.now(), t0);
}

TEST(EmulatorPort, OnlyExistingPortsOpenAndOnlyTheProgrammersPortAnswers)
{
    FakeClock clock;
    EmulatorPort port(clock);
    port.setExistingPorts({1, 2, 3});
    port.setProgrammerPorts({3});

    EXPECT_FALSE(port.open(4));
    EXPECT_FALSE(port.isOpen());
    // A failed open still reports the number that was tried, together with an error text.
    EXPECT_EQ(port.portNumber(), 4);
    EXPECT_FALSE(port.errorText().isEmpty());
    EXPECT_FALSE(port.send("T"));

    // A successful open clears the error left by the failed one.
    ASSERT_TRUE(port.open(2));
    EXPECT_TRUE(port.errorText().isEmpty());
    EXPECT_TRUE(port.send("T"));
    // Port 2 exists but has no programmer on it: sending works and the wait simply runs out, as
    // with some other device.
    EXPECT_FALSE(port.waitForReceived(100));
    EXPECT_EQ(port.takeReceived(), "");

    ASSERT_TRUE(port.open(3));
    EXPECT_TRUE(port.send("T"));
    EXPECT_TRUE(port.waitForReceived(100));
    EXPECT_EQ(port.takeReceived(), "OK");

    // Just the "T" of port 3 reached the emulator. The one sent on port 2 is kept in that port's
    // own record.
    EXPECT_EQ(port.emulator().received(), "T");
    EXPECT_EQ(port.sentOn(2), "T");
    // Failed attempts are recorded too, in the order they were made.
    ASSERT_EQ(port.openAttempts().size(), 3u);
    EXPECT_EQ(port.openAttempts()[0].port, 4);
    EXPECT_FALSE(port.openAttempts()[0].ok);
    EXPECT_TRUE(port.openAttempts()[2].ok);
}

TEST(EmulatorPort, ClosingLosesWhatTheProgrammerStillHadToSay)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.answerDelay = 0.05;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    port.send("T");
    port.close();
    EXPECT_FALSE(port.isOpen());
    // Well past the 0.05 s at which the answer was due, so an answer kept over the close would be
    // there after reopening.
    clock.advance(1.0);
    ASSERT_TRUE(port.open(1));
    EXPECT_FALSE(port.waitForReceived(100));
    EXPECT_EQ(port.takeReceived(), "");
}

// A throttled read abandoned with 20,000 answers still to come: once the
// host has closed the line, what was pending is gone and the line's timing
// starts afresh, so the probe after reopening is answered at once.
TEST(EmulatorPort, AfterTheLineClosedTheNextProbeIsAnsweredAtOnce)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.throttle = true;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    port.send(QByteArray("A") + Bytes({1, 5, 0x00, 0x50, 0}));  // AT89C55, 20480 bytes
    // These steps would bring 40,000 digits, about 6.9 s of line time at 57600 baud. Left pending,
    // they would hold up the probe below.
    port.send(QByteArray(20000, 'N'));
    ASSERT_TRUE(port.waitForReceived(100));
    EXPECT_FALSE(port.takeReceived().isEmpty());
    port.close();

    ASSERT_TRUE(port.open(1));
    const double sent = clock.now();
    port.send("T");
    QByteArray got;
    // Throttled characters arrive singly, so the answer is gathered over several waits. A wait
    // that runs out ends the loop, so a missing answer fails the test instead of hanging it.
    while (got.size() < 2 && port.waitForReceived(100))
        got += port.takeReceived();
    EXPECT_EQ(got, "OK");
    // The "T" takes one byte time, each answer byte one more.
    EXPECT_NEAR(clock.now() - sent, 3 * ProgrammerEmulator::kByteTime, 1e-9);
}

TEST(EmulatorPort, ClosedLineFailsUntilItIsBack)
{
    FakeClock clock;
    EmulatorPort port(clock);
    int lost = 0;
    // The lambda runs inside the emitting call, so the count can be checked straight after
    // closeLine, with no event loop.
    QObject::connect(&port, &SerialPort::lost, [&lost] { ++lost; });
    ASSERT_TRUE(port.open(1));

    port.closeLine();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.send("T"));
    EXPECT_TRUE(port.errorText().contains("removed"));
    EXPECT_EQ(port.takeReceived(), "");
    const double t0 = clock.now();
    EXPECT_FALSE(port.waitForReceived(10));  // still waits: no spinning on a dead port
    EXPECT_DOUBLE_EQ(clock.now(), t0 + 0.01);
    EXPECT_FALSE(port.open(1));
    EXPECT_FALSE(port.errorText().isEmpty());
    port.closeLine();
    EXPECT_EQ(lost, 1);  // once

    // This makes the port available again but does not open it; the host still has to call open.
    port.lineBack();
    ASSERT_TRUE(port.open(1));
    EXPECT_TRUE(port.send("T"));
    EXPECT_EQ(port.takeReceived(), "OK");
    // One "T" and not two: the one sent on the dead line never reached the programmer.
    EXPECT_EQ(port.emulator().received(), "T");
}

TEST(EmulatorPort, ModemLinesAreRecordedWithTheirPlaceInTheByteStream)
{
    FakeClock clock;
    EmulatorPort port(clock);
    ASSERT_TRUE(port.open(1));
    EXPECT_FALSE(port.rts());
    EXPECT_FALSE(port.dtr());
    port.setRts(true);
    port.send(QByteArray("A") + Bytes({3, 1, 0, 1, 0}));
    port.setDtr(true);
    port.setRts(false);
    EXPECT_FALSE(port.rts());
    EXPECT_TRUE(port.dtr());
    ASSERT_EQ(port.lineChanges().size(), 3u);
    EXPECT_EQ(port.lineChanges()[0].line, 'R');
    EXPECT_TRUE(port.lineChanges()[0].on);
    EXPECT_EQ(port.lineChanges()[0].sentBefore, 0);
    EXPECT_EQ(port.lineChanges()[1].line, 'D');
    // sentBefore counts the bytes sent before the change: the letter and its five frame bytes make
    // 6.
    EXPECT_EQ(port.lineChanges()[1].sentBefore, 6);
    EXPECT_FALSE(port.lineChanges()[2].on);
}

TEST(EmulatorPort, ReceiveBufferIsBoundedUnderAFlood)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.garbageBytes = 1000000;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    port.send("T");
    EXPECT_TRUE(port.waitForReceived(10));
    const QByteArray got = port.takeReceived();
    // One take gives exactly the limit, and the next probe brings a bare "OK". The surplus noise
    // is dropped, not handed over later.
    EXPECT_EQ(got.size(), EmulatorPort::kReceiveBufferLimit);
    port.send("T");
    EXPECT_EQ(port.takeReceived(), "OK");
}

TEST(EmulatorPort, SharedEmulatorAndAWholeReadThroughThePort)
{
    FakeClock clock;
    ProgrammerEmulator emu;
    emu.setFlash(3, 1, TestImage(256, 5));
    // The emulator belongs to the test and the port works on that same object, so it is declared
    // first and outlives the port.
    EmulatorPort port(emu, clock);
    ASSERT_TRUE(port.open(1));
    port.send(QByteArray("A") + Bytes({3, 1, 0, 1, 0}));
    QByteArray text;
    // One step more than the 256 bytes, as a host may read past the end. The two digits it brings
    // are left out of the comparison.
    for (int i = 0; i < 257; ++i) {
        port.send("N");
        ASSERT_TRUE(port.waitForReceived(100));
        text += port.takeReceived();
    }
    EXPECT_EQ(text.left(512), TestImage(256, 5).toHex().toUpper());
    EXPECT_EQ(&port.emulator(), &emu);
}

TEST(EmulatorPort, ThrottledAnswersArriveAtTheLineRate)
{
    FakeClock clock;
    EmulatorKnobs k;
    k.throttle = true;
    EmulatorPort port(clock, k);
    ASSERT_TRUE(port.open(1));
    const double t0 = clock.now();
    port.send("T");
    ASSERT_TRUE(port.waitForReceived(100));
    // The wait ends at the first character, two byte times after sending, and not when the whole
    // answer is in.
    EXPECT_NEAR(clock.now(), t0 + 2 * ProgrammerEmulator::kByteTime, 1e-9);
    EXPECT_EQ(port.takeReceived(), "O");
    ASSERT_TRUE(port.waitForReceived(100));
    EXPECT_NEAR(clock.now(), t0 + 3 * ProgrammerEmulator::kByteTime, 1e-9);
    EXPECT_EQ(port.takeReceived(), "K");
}

}  // namespace
