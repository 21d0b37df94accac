// The rig's serial line: the rates of the programmer's USART and of the
// bridges, and what a receiver makes of characters sent at another rate.
#include "serial_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SerialLine, UsartRatesAtSixteenMegahertz)
{
    EXPECT_NEAR(UsartBaud(16e6, 34, true), 57142.9, 0.1);
    EXPECT_NEAR(UsartBaud(16e6, 33, true), 58823.5, 0.1);
    EXPECT_NEAR(UsartBaud(16e6, 16, false), 58823.5, 0.1);
    // 10 bits a character at 57600: 173.6 us.
    EXPECT_NEAR(10.0 / 57600 * 1e6, 173.6, 0.1);
}

struct RateCase {
    const char* name;
    double tx;
    double rx;
    bool doubleSpeed;
    bool intact;
};

TEST(SerialLine, CharactersSurviveOnlyWithinTheReceiversTolerance)
{
    const Bridge uno = *FindBridge("uno");
    const Bridge ftdi = *FindBridge("ftdi");
    const RateCase cases[] = {
        {"same rate", 57600, 57600, true, true},
        {"UBRR 34 from an exact bridge", BridgeBaud(ftdi, 57600), UsartBaud(16e6, 34, true), true, true},
        {"UBRR 33 from the Uno's bridge", BridgeBaud(uno, 57600), UsartBaud(16e6, 33, true), true, true},
        {"UBRR 34 from the Uno's bridge", BridgeBaud(uno, 57600), UsartBaud(16e6, 34, true), true, false},
        {"UBRR 33 from an exact bridge", BridgeBaud(ftdi, 57600), UsartBaud(16e6, 33, true), true, false},
        {"58824 without U2X from an exact bridge", BridgeBaud(ftdi, 57600), UsartBaud(16e6, 16, false), false, false},
        {"far off", 57600, 38400, true, false},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int samples = UsartSamplesPerBit(c.doubleSpeed);
        const double tolerance = UsartTolerance(c.doubleSpeed);
        EXPECT_EQ(ReceivedIntact(c.tx, c.rx, tolerance), c.intact);
        int same = 0;
        for (int v = 0; v < 256; ++v)
            same += Received(std::uint8_t(v), c.tx, c.rx, samples, tolerance) == v;
        if (c.intact)
            EXPECT_EQ(same, 256);
        else
            EXPECT_EQ(same, 0);
    }
}

// The rates the bridges run for the host's, as their makers' figures give
// them: the 16U2's 58824 for 57600 and 117647 for 115200 (the Arduino
// firmware's UBRR), FTDI's 57554 and 115385 (3 MHz over n + k/8); the fast
// rates exact on every bridge; a bridge asked beyond its fastest runs that.
TEST(SerialLine, BridgesRunTheRateTheHostAsksAsTheirClocksMakeIt)
{
    struct Case {
        const char* bridge;
        double asked;
        double runs;
    };
    const Case cases[] = {
        {"uno", 57600, 58823.5},   {"uno", 115200, 117647.1}, {"uno", 500000, 500000},  {"uno", 1000000, 1000000},
        {"ftdi", 57600, 57554.0},  {"ftdi", 115200, 115384.6}, {"ftdi", 500000, 500000}, {"ftdi", 1000000, 1000000},
        {"ch340", 57600, 57600},   {"ch340", 1000000, 1000000}, {"direct", 500000, 500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bridge) + " asked " + std::to_string(int(c.asked)));
        EXPECT_NEAR(BridgeBaud(*FindBridge(c.bridge), c.asked), c.runs, 0.1);
    }
    Bridge slow = *FindBridge("direct");
    slow.maxBaud = 115200;
    EXPECT_EQ(BridgeBaud(slow, 1000000), 115200);
}

TEST(SerialLine, BridgesPassCharactersOnInTheirPackets)
{
    const Bridge uno = *FindBridge("uno");
    // The 16U2 passes what it has every 4.096 ms.
    EXPECT_NEAR(ToHostAt(uno, 0.0001), 0.004096, 1e-9);
    EXPECT_NEAR(ToHostAt(uno, 0.0050), 0.008192, 1e-9);
    const Bridge direct = *FindBridge("direct");
    EXPECT_DOUBLE_EQ(ToHostAt(direct, 0.0050), 0.0050);
    // Written at 2.3 ms: on the wire at the next USB frame, or once the wire
    // is free.
    EXPECT_NEAR(ToBoardAt(uno, 0.0023, 0), 0.003, 1e-12);
    EXPECT_NEAR(ToBoardAt(uno, 0.0023, 0.0042), 0.0042, 1e-12);
    EXPECT_FALSE(FindBridge("none").has_value());
    EXPECT_TRUE(uno.resetsOnDtr);
    EXPECT_TRUE(FindBridge("ch340")->resetsOnDtr);
    EXPECT_FALSE(direct.resetsOnDtr);
}

} // namespace
