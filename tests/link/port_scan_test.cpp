#include "sim/fake_time.h"
#include "link/port_scan.h"
#include "support/plugged_devices_port.h"
#include "support/scripted_programmer_port.h"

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
    QStringList problems;  // what each message added about ports that would not open

    void showNoProgrammerMessage(const QString& portProblems) override
    {
        ++messages;
        problems << portProblems;
        stripAtMessage << (strips.isEmpty() ? -1 : strips.last());
        if (onMessage)
            onMessage();
    }
    int closes = 0;
    int messagesAtClose = -1;
    void closeNoProgrammerMessage() override
    {
        ++closes;
        messagesAtClose = messages;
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

TEST_F(PortScanFixture, EveryRoundListsThePortsAgain)
{
    port.existing.clear();
    host.onMessage = [&] {
        if (host.messages == 3)
            scan.stop();
    };
    scan.run();
    // At the start, then at port 1 of the second and third rounds.
    EXPECT_EQ(port.refreshes, 3);
}

// The search over devices that come and go, with the emulated programmer.
struct PluggedScan : ::testing::Test {
    FakeClock clock;
    FakeEventPump pump;
    PluggedDevicesPort port{clock};
    RecordingScanHost host;
    PortScan scan{port, clock, pump, host};
    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    const QString serial0 = QStringLiteral("/dev/ttyS0");

    void SetUp() override
    {
        port.programmer = usb0;
        port.plugIn(serial0);
        port.refreshPorts();  // listed at start-up: ttyS0 is port 1
        // No search runs for ever here.
        host.onMessage = [&] {
            if (host.messages == 3)
                scan.stop();
        };
    }
};

TEST_F(PluggedScan, AProgrammerPluggedInAfterTheStartIsFoundInTheNextRound)
{
    host.onMessage = [&] {
        if (host.messages == 1)
            port.plugIn(usb0);
        if (host.messages == 3)
            scan.stop();
    };
    // ttyS0 has port 1; the bridge takes the free port 2 when it comes.
    EXPECT_EQ(scan.run(), 2);
    EXPECT_EQ(host.messages, 1);
    EXPECT_EQ(port.map().deviceFor(2), usb0);
    EXPECT_EQ(port.map().deviceFor(1), serial0);
}

// The message does not hold the search up: a programmer plugged in while it
// is shown is found, and the message goes then; a stopped search takes it
// away too. A search that never showed it has nothing to close but says so
// all the same (closing a message not shown does nothing).
TEST_F(PluggedScan, TheMessageGoesWhenTheProgrammerAnswersOrTheSearchStops)
{
    host.onMessage = [&] {
        if (host.messages == 1)
            port.plugIn(usb0);
    };
    EXPECT_EQ(scan.run(), 2);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.messagesAtClose, 1);

    RecordingScanHost stopped;
    PortScan stopping{port, clock, pump, stopped};
    port.unplug(usb0);
    stopped.onMessage = [&] { stopping.stop(); };
    EXPECT_EQ(stopping.run(), 0);
    EXPECT_EQ(stopped.closes, 1);
    EXPECT_EQ(stopped.messagesAtClose, 1);
}

struct RefusalCase {
    const char* name;
    SerialPort::OpenFailure kind;  // None: the device is not plugged in at all
    const char* group;
    const char* line;              // what the message adds
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortRefusals : public PluggedScan, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PortRefusals, EachRefusalIsToldInTheMessageAndAMissingPortIsNot)
{
    const RefusalCase& c = GetParam();
    if (c.kind != SerialPort::OpenFailure::None) {
        port.plugIn(usb0);
        port.refusing[usb0] = {c.kind, QString(), QString::fromUtf8(c.group)};
    }
    host.onMessage = [&] { scan.stop(); };
    EXPECT_EQ(scan.run(), 0);
    ASSERT_EQ(host.problems.size(), 1);
    EXPECT_EQ(host.problems[0], QString::fromUtf8(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PortRefusals,
    ::testing::Values(
        RefusalCase{"Permission", SerialPort::OpenFailure::PermissionDenied, "uucp",
                    "Không có quyền mở cổng COM 2 (/dev/ttyUSB0, nhóm uucp). Chạy lệnh: sudo usermod -aG uucp "
                    "$USER rồi đăng xuất và đăng nhập lại."},
        // No group may open the device: no group is advised, the udev rule is.
        RefusalCase{"PermissionGroupUnknown", SerialPort::OpenFailure::PermissionDenied, "",
                    "Không có quyền mở cổng COM 2 (/dev/ttyUSB0), và không nhóm nào được mở nó. Hãy cài quy tắc "
                    "udev của Corvena (60-corvena.rules, xem README) rồi cắm lại bộ nạp."},
        RefusalCase{"Busy", SerialPort::OpenFailure::Busy, "",
                    "Cổng COM 2 (/dev/ttyUSB0) đang bị chương trình khác giữ (terminal, ModemManager ...). Hãy "
                    "đóng chương trình đó."},
        RefusalCase{"Gone", SerialPort::OpenFailure::Gone, "",
                    "Thiết bị của cổng COM 2 (/dev/ttyUSB0) không còn nữa. Hãy cắm lại bộ nạp."},
        RefusalCase{"Missing", SerialPort::OpenFailure::None, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluggedScan, APortThatOpensAgainLeavesTheMessage)
{
    port.plugIn(usb0);
    port.refusing[usb0] = {SerialPort::OpenFailure::Busy, QString(), QString()};
    host.onMessage = [&] {
        if (host.messages == 1)
            port.refusing.clear();
    };
    EXPECT_EQ(scan.run(), 2);
    ASSERT_EQ(host.problems.size(), 1);
    EXPECT_TRUE(host.problems[0].contains(usb0));
}

TEST_F(PluggedScan, EachCauseIsToldOnceLowestPortFirstAndTwoAtMost)
{
    const QString usb1 = QStringLiteral("/dev/ttyUSB1"), acm0 = QStringLiteral("/dev/ttyACM0"),
                  serial1 = QStringLiteral("/dev/ttyS1");
    for (const QString& d : {usb0, usb1, acm0, serial1})
        port.plugIn(d);
    // ttyS0 1, then ttyUSB0 2, ttyUSB1 3, ttyACM0 4, ttyS1 5.
    port.refusing[usb0] = {SerialPort::OpenFailure::PermissionDenied, QString(), QStringLiteral("dialout")};
    port.refusing[usb1] = {SerialPort::OpenFailure::PermissionDenied, QString(), QStringLiteral("dialout")};
    port.refusing[acm0] = {SerialPort::OpenFailure::Busy, QString(), QStringLiteral("dialout")};
    port.refusing[serial1] = {SerialPort::OpenFailure::Gone, QString(), QStringLiteral("dialout")};
    host.onMessage = [&] { scan.stop(); };
    EXPECT_EQ(scan.run(), 0);
    ASSERT_EQ(host.problems.size(), 1);
    const QStringList lines = host.problems[0].split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Không có quyền mở cổng COM 2 (/dev/ttyUSB0, nhóm dialout)")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Cổng COM 4 (/dev/ttyACM0) đang bị"))) << lines[1].toStdString();
}

} // namespace
