#include "link/port_map.h"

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
