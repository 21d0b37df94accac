#include "op_rig.h"

#include <gtest/gtest.h>

using namespace oprig;

// One operation at a time, whoever asks: a second one asked for while the
// first runs (a click that got through, a file handed over) is refused and
// sends nothing, and the session is free again however the first ended.
TEST(ProgrammerSession, RunsOneOperationAtATime)
{
    Rig rig;
    rig.select("AT89C51");
    rig.emulator().setFlash(1, 3, TestImage(4096));
    rig.connect();
    std::optional<std::optional<OperationResult>> inner;
    const std::optional<OperationResult> outer = rig.session.run([&](OperationContext& ctx) {
        EXPECT_TRUE(rig.session.running());
        EXPECT_TRUE(rig.session.busy());
        inner = rig.session.run(EraseChip);
        ReadChip(ctx);
    });
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->ok());
    EXPECT_EQ(outer->bytes, 4096);
    ASSERT_TRUE(inner);
    EXPECT_FALSE(*inner);
    // Only the read went out: no erase frame.
    EXPECT_EQ(rig.opBytes(), Frame('A', {1, 3, 0, 16, 0}) + Repeat("N", 4098));
    EXPECT_FALSE(rig.session.running());

    // An operation that throws leaves the session free for the next one.
    EXPECT_THROW(rig.session.run([](OperationContext&) { throw std::runtime_error("broken"); }), std::runtime_error);
    EXPECT_FALSE(rig.session.busy());
    const std::optional<OperationResult> next = rig.session.run(ReadChip);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->ok());
}

// The handshake runs once at a time too: an operation is not started, and
// a second handshake not begun, while one runs.
TEST(ProgrammerSession, NothingStartsWhileTheHandshakeRuns)
{
    Rig rig;
    rig.select("AT89C51");
    std::optional<std::optional<OperationResult>> during;
    bool secondHandshake = true;
    rig.port.beforeSend = [&](const QByteArray& bytes) {
        if (bytes == "T" && !during) {
            during = rig.session.run(ReadChip);
            secondHandshake = rig.session.connect();
        }
    };
    EXPECT_TRUE(rig.session.connect());
    ASSERT_TRUE(during);
    EXPECT_FALSE(*during);
    EXPECT_FALSE(secondHandshake);
    // The handshake's own probe and "Y", and nothing of a read.
    EXPECT_EQ(rig.emulator().received(), QByteArray("TY"));
}

TEST(ProgrammerSession, AFileHandedOverWaitsUntilTaken)
{
    Rig rig;
    EXPECT_TRUE(rig.session.pendingFile().isEmpty());
    rig.session.setPendingFile(QStringLiteral("/tmp/a.hex"));
    rig.session.setPendingFile(QStringLiteral("/tmp/b.hex"));  // the later one wins
    EXPECT_EQ(rig.session.takePendingFile(), QStringLiteral("/tmp/b.hex"));
    EXPECT_TRUE(rig.session.pendingFile().isEmpty());
}
