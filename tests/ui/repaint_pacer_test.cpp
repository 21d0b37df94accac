// The pacer between a transfer's thousands of progress steps and the
// controls: at most about 30 puts a second, the last value always shown.

#include "sim/fake_time.h"
#include "ui/repaint_pacer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct PacedValue {
    FakeClock clock;
    int value = 0;
    int shown = -1;
    int puts = 0;
    RepaintPacer pacer{clock, [this] {
                           shown = value;
                           ++puts;
                       }};

    void step(int v, double seconds)
    {
        clock.advance(seconds);
        value = v;
        pacer.changed();
    }
};

TEST(RepaintPacer, AThousandStepsInASecondArePutAboutThirtyTimesAndEndOnTheLast)
{
    PacedValue paced;
    for (int v = 1; v <= 1000; ++v)
        paced.step(v, 0.001);
    // One put per 1/30 s of clock, the first at once.
    EXPECT_GE(paced.puts, 29);
    EXPECT_LE(paced.puts, RepaintPacer::kPerSecond + 1);
    // Whatever waited is put when its interval's timer comes round.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paced.shown == 1000; }, 2000));
    EXPECT_FALSE(paced.pacer.pending());
}

TEST(RepaintPacer, AChangeAfterAQuietIntervalIsPutAtOnceAndFlushPutsWhatWaits)
{
    PacedValue paced;
    paced.step(1, 0);
    EXPECT_EQ(paced.shown, 1);  // the first change
    paced.step(2, 0.005);
    EXPECT_EQ(paced.shown, 1);  // within the interval: it waits
    EXPECT_TRUE(paced.pacer.pending());
    paced.pacer.flush();
    EXPECT_EQ(paced.shown, 2);
    const int puts = paced.puts;
    paced.pacer.flush();  // nothing waits: nothing put
    EXPECT_EQ(paced.puts, puts);
    paced.step(3, RepaintPacer::kInterval * 1.01);
    EXPECT_EQ(paced.shown, 3);
}

TEST(RepaintPacer, AClockThatWentBackDoesNotHoldChangesBack)
{
    PacedValue paced;
    paced.step(1, 0);
    paced.step(2, -10.0);
    EXPECT_EQ(paced.shown, 2);
}

} // namespace
