// The reconnect an operation leaves waiting: run in the first wait that
// passes its time, by settle() once the operation has ended, or by the idle
// timer of a front end with an event loop; never two handshakes at once,
// and no operation while one runs.

#include "op_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace oprig;

namespace {

// Where the first handshake probe after `from` sits in what the programmer
// received, and whether a "Y" follows it.
bool HandshakeAfter(const QByteArray& received, qsizetype from)
{
    const qsizetype t = received.indexOf('T', from);
    return t >= 0 && received.indexOf('Y', t) > t;
}

TEST(Reconnection, ALaterReconnectRunsInTheFirstWaitThatPassesItsTime)
{
    Rig rig;
    rig.select("AT89C51");
    rig.connect();
    double handshakeAt = -1;
    rig.host.onConnectHandshake = [&] { handshakeAt = rig.clock.now(); };
    double askedAt = 0;
    const qsizetype before = rig.emulator().received().size();
    RunOperation(rig.ctx, [&](OperationContext& ctx) {
        askedAt = ctx.link.clock().now();
        ReconnectLater(ctx);
        ctx.link.wait(0.5);  // an operation that goes on waiting after it took its end
        EXPECT_FALSE(rig.session.reconnectPending());  // done within the wait
    });
    EXPECT_TRUE(HandshakeAfter(rig.emulator().received(), before));
    EXPECT_EQ(rig.host.connectedCalls, 1);
    EXPECT_NEAR(handshakeAt - askedAt, Reconnection::kDelay, 1e-9);
    EXPECT_TRUE(rig.session.ready());
}

TEST(Reconnection, SettleRunsTheReconnectAnOperationLeftWaiting)
{
    Rig rig;
    rig.select("AT89C51");
    rig.connect();
    const qsizetype before = rig.emulator().received().size();
    RunOperation(rig.ctx, [](OperationContext& ctx) { ReconnectLater(ctx); });
    // Nothing waited after it: the reconnect is still to come, and no
    // command can be given until it has run.
    EXPECT_TRUE(rig.session.reconnectPending());
    EXPECT_FALSE(rig.session.ready());
    EXPECT_EQ(rig.emulator().received().size(), before);

    rig.session.settle();
    EXPECT_TRUE(HandshakeAfter(rig.emulator().received(), before));
    EXPECT_FALSE(rig.session.reconnectPending());
    EXPECT_TRUE(rig.session.ready());
    EXPECT_EQ(rig.host.connectedCalls, 1);

    rig.session.settle();  // nothing waits: nothing sent
    EXPECT_EQ(rig.host.connectedCalls, 1);
}

TEST(Reconnection, NoOperationRunsWhileTheHandshakeDoesAndNoSecondHandshakeStarts)
{
    Rig rig;
    rig.select("AT89C51");
    std::optional<OperationResult> during = OperationResult{};
    bool second = true;
    rig.host.onConnectHandshake = [&] {
        during = rig.session.run([](OperationContext&) { ADD_FAILURE() << "an operation ran inside the handshake"; });
        second = rig.session.connect();
        EXPECT_TRUE(rig.session.busy());
        EXPECT_FALSE(rig.session.ready());
    };
    ASSERT_TRUE(rig.session.connect());
    EXPECT_FALSE(during.has_value());
    EXPECT_FALSE(second);
    EXPECT_EQ(rig.host.connectedCalls, 1);
    EXPECT_TRUE(rig.session.ready());
}

// The window's path: nothing waits after the operation, and the event loop's
// idle timer runs the reconnect once its time has come.
TEST(Reconnection, TheIdleTimerRunsAWaitingReconnect)
{
    Rig rig;
    rig.select("AT89C51");
    rig.connect();
    rig.session.setIdleReconnect(true);
    int readyChanges = 0;
    rig.session.setReadyObserver([&] { ++readyChanges; });
    RunOperation(rig.ctx, [](OperationContext& ctx) { ReconnectLater(ctx); });
    ASSERT_TRUE(rig.session.reconnectPending());
    QElapsedTimer waited;
    waited.start();
    while (rig.session.reconnectPending() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    EXPECT_FALSE(rig.session.reconnectPending());
    EXPECT_EQ(rig.host.connectedCalls, 1);
    EXPECT_TRUE(rig.session.ready());
    EXPECT_GE(readyChanges, 2);  // told when the reconnect began to wait and when it was done
}

} // namespace
