#include "link/platform_ports.h"
#include "link/port_map.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PortMap, EnvironmentListMapsPortNToEntryN)
{
    qputenv("CORVENA_PORTS", "/dev/a::/dev/c");
    const PortMap map = PortMap::fromEnvironment();
    qunsetenv("CORVENA_PORTS");
    EXPECT_EQ(map.deviceFor(1), QStringLiteral("/dev/a"));
    EXPECT_EQ(map.deviceFor(2), QString());  // empty entry: a port that fails to open
    EXPECT_EQ(map.deviceFor(3), QStringLiteral("/dev/c"));
    EXPECT_EQ(map.deviceFor(4), QString());  // missing entry
    EXPECT_EQ(map.deviceFor(0), QString());
    EXPECT_EQ(map.deviceFor(21), QString());
    EXPECT_EQ(map.deviceFor(-5), QString());
}

TEST(PortMap, DefaultOrderPutsUsbBridgesFirstInNumericOrder)
{
    const QStringList platform{"/dev/ttyS1",    "/dev/ttyACM1", "/dev/ttyUSB10", "/dev/ttyS0",
                               "/dev/ttyUSB2",  "/dev/ttyACM0", "/dev/ttyUSB0",  "/dev/ttyUSB0"};
    EXPECT_EQ(PortMap::defaultOrder(platform),
              (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyACM1",
                           "/dev/ttyS0", "/dev/ttyS1"}));
}

TEST(PortMap, MoreThanTwentyDevicesLeavesTheRestUnnumbered)
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("/dev/ttyUSB%1").arg(i);
    const PortMap map(PortMap::defaultOrder(many));
    EXPECT_EQ(map.deviceFor(20), QStringLiteral("/dev/ttyUSB19"));
    EXPECT_EQ(map.deviceFor(21), QString());
}

namespace {

// A live map over a device list the test changes between refreshes.
struct LiveMap {
    QStringList present;
    PortMap map = PortMap::Live([this] { return present; });

    explicit LiveMap(QStringList initial) : present(std::move(initial)) { map.refresh(); }
    void list(QStringList now)
    {
        present = std::move(now);
        map.refresh();
    }
    // Port numbers 1..n as the map has them now ("" for a free number).
    QStringList numbers(int n = 6) const
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << map.deviceFor(i);
        return out;
    }
};

const QString U0 = QStringLiteral("/dev/ttyUSB0"), U1 = QStringLiteral("/dev/ttyUSB1"),
              U2 = QStringLiteral("/dev/ttyUSB2"), A0 = QStringLiteral("/dev/ttyACM0"),
              S0 = QStringLiteral("/dev/ttyS0");

} // namespace

TEST(PortMap, LiveMapNumbersInTheDefaultOrderAtFirst)
{
    LiveMap live({S0, U1, A0, U0});
    EXPECT_TRUE(live.map.live());
    EXPECT_EQ(live.numbers(), (QStringList{U0, U1, A0, S0, "", ""}));
    EXPECT_EQ(live.map.numberOf(A0), 3);
    EXPECT_EQ(live.map.numberOf(U2), 0);
}

TEST(PortMap, DevicesKeepTheirNumbersWhileTheyStayAndNewcomersTakeFreeOnes)
{
    LiveMap live({U0, S0});
    // Plugged in later: it would sort before ttyS0, but ttyS0 keeps port 2.
    live.list({S0, U1, U0});
    EXPECT_EQ(live.numbers(), (QStringList{U0, S0, U1, "", "", ""}));
    // ttyUSB0 unplugged: port 1 has no device now, and remembers its last one.
    live.list({S0, U1});
    EXPECT_EQ(live.numbers(), (QStringList{"", S0, U1, "", "", ""}));
    EXPECT_EQ(live.map.lastDeviceFor(1), U0);
    // A newcomer meanwhile does not take the number ttyUSB0 still claims...
    live.list({S0, U1, A0});
    EXPECT_EQ(live.numbers(), (QStringList{"", S0, U1, A0, "", ""}));
    // ...which ttyUSB0 gets back when it returns under the same path.
    live.list({A0, U0, S0, U1});
    EXPECT_EQ(live.numbers(), (QStringList{U0, S0, U1, A0, "", ""}));
    // Two devices gone and back in one refresh: each to its own number.
    live.list({A0, U1});
    live.list({U2, A0, S0, U1, U0});
    EXPECT_EQ(live.numbers(), (QStringList{U0, S0, U1, A0, U2, ""}));
}

TEST(PortMap, ANewcomerTakesAClaimedNumberOnlyWhenNoOtherIsFree)
{
    QStringList twenty;
    for (int i = 0; i < PortMap::kPortCount; ++i)
        twenty << QStringLiteral("/dev/ttyUSB%1").arg(i);
    LiveMap live(twenty);
    QStringList nineteen = twenty;
    nineteen.removeAll(QStringLiteral("/dev/ttyUSB7"));
    live.list(nineteen);
    live.list(nineteen + QStringList{A0});
    EXPECT_EQ(live.map.deviceFor(8), A0);
    // The old owner finds its number taken and, twenty being full, none.
    live.list(nineteen + QStringList{A0, QStringLiteral("/dev/ttyUSB7")});
    EXPECT_EQ(live.map.numberOf(QStringLiteral("/dev/ttyUSB7")), 0);
    EXPECT_EQ(live.map.deviceFor(8), A0);
}

TEST(PortMap, AFixedListIgnoresRefreshesAndTheEnvironmentFixesIt)
{
    PortMap fixed(QStringList{U1, "", U0});
    EXPECT_FALSE(fixed.live());
    fixed.refresh();
    EXPECT_EQ(fixed.deviceFor(1), U1);
    EXPECT_EQ(fixed.deviceFor(2), QString());
    EXPECT_EQ(fixed.deviceFor(3), U0);

    qputenv("CORVENA_PORTS", "/dev/a");
    EXPECT_FALSE(PortMap::fromEnvironment().live());
    qunsetenv("CORVENA_PORTS");
#ifndef Q_OS_WIN
    EXPECT_TRUE(PortMap::fromEnvironment().live());
#endif
}

TEST(PortMap, UsbSerialNodesAreTheBridgesOfADirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"ttyUSB3", "ttyACM0", "ttyS5", "ttyUSB10", "usbmon0"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList nodes = UsbSerialNodes(dir.path());
    EXPECT_EQ(PortMap::defaultOrder(nodes),
              (QStringList{dir.filePath("ttyUSB3"), dir.filePath("ttyUSB10"), dir.filePath("ttyACM0")}));
    EXPECT_TRUE(UsbSerialNodes(dir.filePath("missing")).isEmpty());
}
