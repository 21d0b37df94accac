#include "sim/fake_time.h"
#include "link/link.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

namespace {

struct LinkFixture : ::testing::Test {
    FakeClock clock;
    FakeEventPump pump;
    SessionState state;
    RecordingPort port;
    Link link{port, clock, pump, state};

    void SetUp() override { ASSERT_TRUE(port.open(1)); }

    // Every reply text the polls give for the scripted chunks, in order.
    QList<QByteArray> pollAll(bool busy)
    {
        QList<QByteArray> replies;
        while (port.queuedChunks() > 0) {
            busy ? link.readReplyBusy() : link.readReply();
            replies << state.replyText;
        }
        return replies;
    }
};

struct StaleCase {
    const char* name;
    QList<QByteArray> chunks;
    QList<QByteArray> replies;
};

class StaleProbeAnswers : public LinkFixture, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleProbeAnswers, AnswersToEarlierProbesNeverReachAnOperation)
{
    for (const QByteArray& c : GetParam().chunks)
        port.queueReceive(c);
    EXPECT_EQ(pollAll(false), GetParam().replies);
    for (const QByteArray& c : GetParam().chunks)
        port.queueReceive(c);
    EXPECT_EQ(pollAll(true), GetParam().replies);
}

INSTANTIATE_TEST_SUITE_P(
    Link, StaleProbeAnswers,
    ::testing::Values(
        StaleCase{"OkAlone", {"OK", "3A"}, {"", "3A"}},
        StaleCase{"OkRunTogetherWithData", {"OK3A0F"}, {"3A0F"}},
        StaleCase{"TwoOks", {"OKOK", "Y"}, {"", "Y"}},
        StaleCase{"OkWithSpaces", {" OK  Y"}, {"Y"}},
        StaleCase{"OkSplitOverTwoTakes", {"O", "K3A"}, {"", "3A"}},
        StaleCase{"OkSplitThenNothing", {"O", "", "K", "N"}, {"", "", "", "N"}},
        StaleCase{"OknIsAnAcknowledgement", {"OKN"}, {"N"}},
        StaleCase{"NokKept", {"NOK"}, {"NOK"}},
        StaleCase{"OkInTheMiddleKept", {"3AOK"}, {"3AOK"}},
        StaleCase{"LoneOThenOtherText", {"O", "N"}, {"", "N"}},
        StaleCase{"HexKept", {"0F", "FF"}, {"0F", "FF"}},
        StaleCase{"ManyOksBeforeASignature", {"OKOKOK1E9307"}, {"1E9307"}},
        StaleCase{"OkBeforeNok", {"OKNOK"}, {"NOK"}},
        StaleCase{"LowerCaseOkIsNoProbeAnswer", {"ok1E"}, {"ok1E"}},
        StaleCase{"LoneOAtTheEndOfData", {"1EO"}, {"1EO"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, AProbeAnswerHalfDiscardedLosesItsOtherHalfToo)
{
    // The handshake read "OK" for an earlier probe; the answer to its last
    // one comes a character at a time: the "O" is discarded before the
    // signature's "E", the "K" lands in front of the signature.
    port.queueReceive("O");
    link.discardReceived();
    port.queueReceive("K1E9007");
    link.readReplyBusy();
    EXPECT_EQ(state.replyText, QByteArray("1E9007"));
    // A discard that ends otherwise leaves the next take alone.
    port.queueReceive("3A");
    link.discardReceived();
    port.queueReceive("K1");
    link.readReply();
    EXPECT_EQ(state.replyText, QByteArray("K1"));
}

TEST_F(LinkFixture, AFloodOfProbeAnswersLeavesNothing)
{
    QByteArray flood;
    for (int i = 0; i < 32768; ++i)
        flood += "OK";
    port.queueReceive(flood);
    link.readReply();
    EXPECT_TRUE(state.replyText.isEmpty());
}

TEST_F(LinkFixture, HandshakeModeReadsProbeAnswersAsTheyCome)
{
    link.setHandshakeMode(true);
    port.queueReceive(" OK ");
    link.readReply();
    EXPECT_EQ(state.replyText, QByteArray("OK"));
    port.queueReceive("OK\r\n");
    link.readReply();
    EXPECT_EQ(state.replyText, QByteArray("OK\r\n"));
}

TEST_F(LinkFixture, ReadReplyProcessesEventsAndBusyFormDoesNot)
{
    port.queueReceive("N");
    link.readReply();
    EXPECT_EQ(pump.passes, 1);
    port.queueReceive("N");
    link.readReplyBusy();
    EXPECT_EQ(pump.passes, 1);
    EXPECT_EQ(state.replyText, QByteArray("N"));
}

TEST_F(LinkFixture, OnlySpacesAreTrimmed)
{
    port.queueReceive("  N\r\n ");
    link.readReply();
    EXPECT_EQ(state.replyText, QByteArray("N\r\n"));
}

TEST_F(LinkFixture, SilentProgrammerAsksTheUserAndStopping_Throws)
{
    int asked = 0;
    link.setSilenceHandler([&] { return ++asked == 2; }, 8.0);
    SilenceWatch watch(link);
    // The recording port never sleeps: move the clock by hand between polls.
    for (int i = 0; i < 7; ++i) {
        clock.advance(1.0);
        link.readReplyBusy();
    }
    EXPECT_EQ(asked, 0);
    clock.advance(1.5);
    link.readReplyBusy();  // 8.5 s of silence: asked, the user keeps waiting
    EXPECT_EQ(asked, 1);
    clock.advance(7.0);
    link.readReplyBusy();  // 7 s since the answer "wait": not asked again yet
    EXPECT_EQ(asked, 1);
    clock.advance(1.5);
    EXPECT_THROW(link.readReplyBusy(), OperationStopped);
    EXPECT_EQ(asked, 2);
}

TEST_F(LinkFixture, AcceptedAnswersOrSentBytesRestartTheSilence)
{
    int asked = 0;
    link.setSilenceHandler([&] { return ++asked > 0; }, 8.0);
    SilenceWatch watch(link);
    clock.advance(7.0);
    port.queueReceive("N");
    link.awaitReply(Link::Poll::WithEvents, [](const QByteArray& r) { return r == "N"; });
    clock.advance(7.0);
    link.sendByte(0x41);
    clock.advance(7.0);
    link.readReply();
    EXPECT_EQ(asked, 0);
}

// Bytes keep coming, but none is an answer the wait takes: the question
// comes as it would for silence, and not before.
TEST_F(LinkFixture, BytesNoWaitAcceptsDoNotHoldTheQuestionOff)
{
    std::vector<double> askedAt;
    link.setSilenceHandler([&] {
        askedAt.push_back(clock.now());
        return askedAt.size() == 2;
    }, 8.0);
    SilenceWatch watch(link);
    // Noise, stray acknowledgements, late probe answers: one piece a poll.
    for (int i = 0; i < 5000; ++i)
        port.queueReceive(i % 3 == 0 ? "Y" : i % 3 == 1 ? "OK" : "X");
    const double start = clock.now();
    EXPECT_THROW(link.awaitReply(Link::Poll::Busy,
                                 [&](const QByteArray& r) {
                                     clock.advance(0.01);
                                     return r == "N";
                                 }),
                 OperationStopped);
    ASSERT_EQ(askedAt.size(), 2u);
    EXPECT_NEAR(askedAt[0] - start, 8.0, 0.02);
    EXPECT_NEAR(askedAt[1] - askedAt[0], 8.0, 0.02);  // "keep waiting" counts afresh
}

// The poll that brings the answer is never met by the question, however
// late the answer comes: the wait asks only when it polls again.
TEST_F(LinkFixture, TheAnswerThatEndsAWaitIsTakenWithoutAQuestion)
{
    int asked = 0;
    link.setSilenceHandler([&] { return ++asked > 0; }, 8.0);
    SilenceWatch watch(link);
    link.sendByte(0x00);
    clock.advance(7.999);
    port.queueReceive("E");
    int polls = 0;
    link.awaitReply(Link::Poll::WithEvents, [&](const QByteArray& r) {
        ++polls;
        clock.advance(0.002);  // the answer is taken just past the limit
        return r == "N" || r == "E";
    });
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(state.replyText, QByteArray("E"));
}

TEST_F(LinkFixture, WithoutWatchTheSilenceIsNeverAsked)
{
    int asked = 0;
    link.setSilenceHandler([&] { return ++asked > 0; }, 1.0);
    clock.advance(100.0);
    link.readReply();
    EXPECT_EQ(asked, 0);
    {
        SilenceWatch watch(link);
        SilenceWatch off(link, false);
        clock.advance(100.0);
        link.readReply();
        EXPECT_EQ(asked, 0);
    }
    EXPECT_FALSE(link.watchingSilence());
}

TEST_F(LinkFixture, SendOnALostPortThrowsPortLost)
{
    port.sendOk = false;
    EXPECT_THROW(link.send("T"), PortLost);
    port.close();
    port.sendOk = true;
    EXPECT_THROW(link.sendByte(0xFF), PortLost);
}

TEST_F(LinkFixture, SendByteSendsTheLowEightBits)
{
    link.sendByte(0x1FF);
    link.sendByte(0);
    EXPECT_EQ(port.sent, QByteArray("\xFF\x00", 2));
}

TEST_F(LinkFixture, WaitAdvancesTheClockByItsDuration)
{
    const double t0 = clock.now();
    link.halfSecondPause();
    EXPECT_DOUBLE_EQ(clock.now() - t0, 0.5);
    link.wait(0.1);
    EXPECT_NEAR(clock.now() - t0, 0.6, 1e-9);
}

} // namespace

namespace {

TEST_F(LinkFixture, PollOnAPortThatVanishedThrowsPortLostOutsideTheHandshake)
{
    port.loseLine(QStringLiteral("device removed"));
    EXPECT_THROW(link.readReply(), PortLost);
    EXPECT_THROW(link.readReplyBusy(), PortLost);
    link.setHandshakeMode(true);
    EXPECT_NO_THROW(link.readReply());
    EXPECT_TRUE(state.replyText.isEmpty());
}

} // namespace
