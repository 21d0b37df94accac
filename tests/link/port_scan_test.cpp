#include "link/port_scan.h"
#include "scripted_programmer_port.h"

#include <gtest/gtest.h>

namespace {

class RecordingScanHost final : public PortScanHost {
public:
    QList<int> strips;
    int messages = 0;
    int disables = 0;
    std::function<void()> onMessage;
    QList<int> stripAtMessage;

    void setStripTwentieths(int t) override { strips << t; }
    void setWindowEnabled(bool e) override
    {
        if (!e)
            ++disables;
    }
    void showNoProgrammerMessage() override
    {
        ++messages;
        stripAtMessage << (strips.isEmpty() ? -1 : strips.last());
        if (onMessage)
            onMessage();
    }
};

struct PortScanFixture : ::testing::Test {
    FakeClock clock;
    FakeEventPump pump;
    ScriptedProgrammerPort port{clock};
    RecordingScanHost host;
    PortScan scan{port, clock, pump, host};

    void SetUp() override
    {
        for (int n = 1; n <= 20; ++n)
            port.existing.insert(n);
        // Answers within one 1 ms wait, so the next try on the port reads it.
        port.delay = 0.0005;
    }
};

TEST_F(PortScanFixture, ProgrammerOnPort1IsFoundOnTheSecondTry)
{
    port.programmerPort = 1;
    EXPECT_EQ(scan.run(), 1);
    EXPECT_EQ(scan.triesMade(), 2);
    EXPECT_EQ(host.strips, (QList<int>{2, 2}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(host.messages, 0);
    EXPECT_EQ(host.disables, 2);
}

TEST_F(PortScanFixture, ProgrammerOnPort3AfterNineAndTenTries)
{
    port.programmerPort = 3;
    EXPECT_EQ(scan.run(), 3);
    EXPECT_EQ(scan.triesMade(), 9 + 10 + 2);
    EXPECT_EQ(port.opened, (QList<int>{1, 2, 3}));
    // The strip is drawn before a try's count can switch the port, so the
    // switching try still shows the previous port's width.
    EXPECT_EQ(host.strips.count(2), 10);
    EXPECT_EQ(host.strips.count(3), 10);
    EXPECT_EQ(host.strips.count(4), 1);
}

TEST_F(PortScanFixture, ProgrammerOnPort20IsFoundAfterTheMessage)
{
    port.programmerPort = 20;
    EXPECT_EQ(scan.run(), 20);
    EXPECT_EQ(host.messages, 1);
    // Ports 1..19 had their tries (9 + 18 * 10); the switch try and one more on port 20.
    EXPECT_EQ(scan.triesMade(), 9 + 18 * 10 + 2);
    // The strip is full on port 19 and one twentieth while port 20 is tried.
    EXPECT_EQ(host.stripAtMessage, QList<int>{20});
    EXPECT_EQ(host.strips.last(), 1);
}

TEST_F(PortScanFixture, SecondCycleVisitsPort1ForTenTries)
{
    port.existing = {1};
    port.programmerPort = 1;
    port.silent = true;
    host.onMessage = [&] { port.silent = false; };
    EXPECT_EQ(scan.run(), 1);
    // Cycle 1: 9 + 19 * 10 tries; then port 1 again, its answer read on its second try.
    EXPECT_EQ(scan.triesMade(), 9 + 19 * 10 + 2);
}

TEST_F(PortScanFixture, NoPortOpensAndItStillCyclesWithOneMessagePerCycle)
{
    port.existing.clear();
    host.onMessage = [&] {
        if (host.messages == 3)
            scan.stop();
    };
    EXPECT_EQ(scan.run(), 0);
    EXPECT_EQ(host.messages, 3);
    EXPECT_EQ(scan.triesMade(), 9 + 18 * 10 + 1 + 2 * 200);
    EXPECT_TRUE(port.sent.isEmpty());
    EXPECT_TRUE(port.opened.isEmpty());
}

TEST_F(PortScanFixture, SecondRunWhileRunningIsRefused)
{
    port.programmerPort = 20;
    int inner = -1;
    host.onMessage = [&] { inner = scan.run(); };
    EXPECT_EQ(scan.run(), 20);
    EXPECT_EQ(inner, 0);
}

} // namespace
