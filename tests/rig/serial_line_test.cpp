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
        {"UBRR 34 from an exact bridge", ftdi.baud, UsartBaud(16e6, 34, true), true, true},
        {"UBRR 33 from the Uno's bridge", uno.baud, UsartBaud(16e6, 33, true), true, true},
        {"UBRR 34 from the Uno's bridge", uno.baud, UsartBaud(16e6, 34, true), true, false},
        {"UBRR 33 from an exact bridge", ftdi.baud, UsartBaud(16e6, 33, true), true, false},
        {"58824 without U2X from an exact bridge", ftdi.baud, UsartBaud(16e6, 16, false), false, false},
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
