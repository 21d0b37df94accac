// The answers waiting to go out: what they cost, and in which order and at
// which times they leave.
#include "emulator_rig.h"

#include <gtest/gtest.h>

#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's runtime (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes of heap in use by this process now.
qint64 HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// A megabyte of pending two-character answers (a host that sends step
// requests and never reads) takes a few megabytes, not forty: the queue
// costs about what it holds, whether the answers are due one by one as they
// come or queue behind each other at the line rate.
TEST(EmulatorQueue, PendingAnswersCostAboutWhatTheyHold)
{
    constexpr int kAnswers = int(ProgrammerEmulator::kMaxPendingOutput / 2);
    for (const bool throttle : {false, true}) {
        EmulatorKnobs k;
        k.throttle = throttle;
        ProgrammerEmulator emu(k);
        double t = 100.0;
        emu.feed(QByteArray("A") + Bytes({3, 1, 0, 1, 0}), t);
        const qint64 before = HeapInUse();
        for (int i = 0; i < kAnswers; ++i) {
            t += 1e-6;
            emu.feed("N", t);
        }
        const qint64 grown = HeapInUse() - before;
        // The bytes themselves, what was received (recorded), and slack.
        EXPECT_LT(grown, 4 * ProgrammerEmulator::kMaxPendingOutput) << "throttle " << throttle;
        const QByteArray out = emu.takeOutput(t + 1e6);
        ASSERT_EQ(out.size(), 2 * kAnswers) << "throttle " << throttle;
        EXPECT_EQ(out.left(6), "000102");
        EXPECT_EQ(out.right(2), "FF");
        EXPECT_FALSE(emu.nextOutputTime().has_value());
    }
}

} // namespace
