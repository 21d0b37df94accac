#include "sim/fake_time.h"
#include "ops/programmer_session.h"
#include "support/plugged_devices_port.h"
#include "support/scripted_programmer_port.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

namespace {

struct Message {
    QString caption, text;
    bool exit;
};

// What the handshake shows: its statuses, the no-programmer message, the
// begin and end it tells. It never asks anything nor shows progress.
class RecordingHandshakeHost final : public FrontEnd {
public:
    QStringList statuses;
    QList<Message> messages;
    int connecting = 0, connected = 0, reconnectsCancelled = 0;
    // Runs inside show(), while connect() is still attempting, which lets a test change the port
    // halfway through a handshake. Left empty, it is skipped.
    std::function<void()> onMessage;
    // The message's end (Connected) noted with what had been sent by then.
    int messagesAtClose = -1;
    std::function<void()> onClose;

    // Sorts the events into lists and counters. A kind the handshake is not expected to send fails
    // the test through the default branch, so a new event kind has to be given a case here.
    void show(const SessionEvent& event) override
    {
        using Kind = SessionEvent::Kind;
        switch (event.kind) {
        case Kind::Status:
            statuses << event.text;
            break;
        case Kind::Connecting:
            ++connecting;
            break;
        case Kind::NoConnection:
            // Just the text comes from the event; the empty caption and the exit flag are
            // constants set here. The message is stored before the callback runs, so
            // messages.size() inside onMessage already counts the current one.
            messages << Message{QString(), event.text, true};
            if (onMessage)
                onMessage();
            break;
        case Kind::Connected:
            ++connected;
            statuses << event.text;
            // Taken before onClose runs, so the callback and the later checks see the number of
            // messages shown up to the connection.
            messagesAtClose = int(messages.size());
            if (onClose)
                onClose();
            break;
        case Kind::ReconnectPending:
            // Counts the event when it switches the pending reconnect off; switching it on is
            // accepted without being recorded.
            if (!event.on)
                ++reconnectsCancelled;
            break;
        default:
            ADD_FAILURE() << "event " << int(event.kind);
        }
    }
    std::optional<FileChoice> askOpenFile() override
    {
        // ADD_FAILURE marks the test as failed but lets it run on, so the question still has to
        // return a value. The other questions below work the same way.
        ADD_FAILURE() << "askOpenFile";
        return std::nullopt;
    }
    std::optional<FileChoice> askSaveFile() override
    {
        ADD_FAILURE() << "askSaveFile";
        return std::nullopt;
    }
    bool askStopWaiting(double) override
    {
        ADD_FAILURE() << "askStopWaiting";
        return true;
    }
    bool askConfirmation(const QString&, const QString&) override
    {
        ADD_FAILURE() << "askConfirmation";
        return false;
    }
    void editConfiguration(const QString&, const ChipConfig&, FuseSelection&) override
    {
        ADD_FAILURE() << "configuration window";
    }
};

// The member order matters: the port holds the clock, and the session is built from the port, the
// clock and the pump, so those must be constructed first.
struct HandshakeFixture : ::testing::Test {
    FakeClock clock;
    FakeEventPump pump;
    ScriptedProgrammerPort port{clock};
    ProgrammerSession session{port, clock, pump};
    SessionState& state = session.state();
    RecordingHandshakeHost host;

    void SetUp() override
    {
        session.attach(host, std::nullopt);
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // port 1 having been opened.
        ASSERT_TRUE(port.open(1));
    }
    // Counts the probes among all the bytes sent. The closing "Y" is not counted, so "TTY" gives
    // 2.
    int attempts() const { return int(port.sent.count('T')); }
};

TEST_F(HandshakeFixture, AnswerLaterThanOnePassIsTakenByTheNextAttempt)
{
    // The first "T" is answered too late for its own attempt. The second attempt sends another
    // "T", takes the answer to the first, and "Y" follows: "TTY", with retryCount at 2.
    port.delay = 0.05;
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(port.sent, QByteArray("TTY"));
    EXPECT_EQ(state.retryCount, 2);
    EXPECT_EQ(port.rts, 0);
    EXPECT_EQ(port.dtr, 0);
    EXPECT_EQ(host.connecting, 1);
    EXPECT_EQ(host.connected, 1);
    ASSERT_FALSE(host.statuses.isEmpty());
    EXPECT_EQ(host.statuses.first(), QStringLiteral("Đang nhận dạng bộ nạp ..."));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Đã kết nối máy nạp !"));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(HandshakeFixture, AnswerWithinOnePassIsTakenByTheSameAttempt)
{
    port.delay = 0;
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(port.sent, QByteArray("TY"));
    EXPECT_EQ(state.retryCount, 1);
}

struct ReplyCase {
    const char* reply;
    bool accepted;
};

// The parameter interface is added beside the fixture because HandshakeFixture derives from plain
// ::testing::Test, and TEST_P needs both.
class HandshakeReplies : public HandshakeFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HandshakeReplies, OnlyExactlyOkAfterTrimmingSpacesConnects)
{
    port.answer = GetParam().reply;
    // A reply that is never accepted keeps the handshake attempting; the
    // programmer is fixed after the first message so the test ends.
    host.onMessage = [&] { port.answer = "OK"; };
    ASSERT_TRUE(session.connect());
    if (GetParam().accepted) {
        EXPECT_TRUE(host.messages.isEmpty());
        // Two attempts, as with any answer that arrives after its own attempt has finished: the
        // second takes the reply to the first.
        EXPECT_EQ(attempts(), 2);
    } else {
        EXPECT_EQ(host.messages.size(), 1);
        // The bad reply lasts until the message at the tenth attempt replaces it with "OK", so the
        // connection comes on a later attempt than that.
        EXPECT_GT(attempts(), 10);
    }
}

// Spaces are the sole characters trimmed: a tab, "\r" or "\r\n" around "OK" makes it fail. The
// comparison is case-sensitive and covers the whole reply, so "OKOK" and "O" fail too.
INSTANTIATE_TEST_SUITE_P(Replies, HandshakeReplies,
                         ::testing::Values(ReplyCase{"OK", true}, ReplyCase{" OK ", true},
                                           ReplyCase{"   OK", true}, ReplyCase{"ok", false},
                                           ReplyCase{"OK\r\n", false}, ReplyCase{"OK\r", false},
                                           ReplyCase{"\tOK", false}, ReplyCase{"OKOK", false},
                                           ReplyCase{"O", false}));

TEST_F(HandshakeFixture, MessageAtTheTenthAndTwentiethAttemptWithExitButton)
{
    port.silent = true;
    host.onMessage = [&] {
        // The first message, at attempt 10, leaves the port silent. The second, at attempt 20,
        // ends the silence with no delay, so the probe of that same attempt is answered; a late
        // answer would need attempt 21 and break the count below.
        if (host.messages.size() == 2) {
            port.silent = false;
            port.delay = 0;
        }
    };
    ASSERT_TRUE(session.connect());
    ASSERT_EQ(host.messages.size(), 2);
    for (const Message& m : host.messages) {
        EXPECT_TRUE(m.exit);
        EXPECT_TRUE(m.caption.isEmpty());
        EXPECT_EQ(m.text, VniToUnicode(texts::kNoConnection));
    }
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("Chương trình không thể kết nối được với bộ nạp !")));
    // The 20th attempt shows the second message, then its probe is answered.
    EXPECT_EQ(attempts(), 20);
    // The counter does not hold the total of attempts: one attempt leaves 1 and two leave 2, but
    // it is back at 0 after twenty.
    EXPECT_EQ(state.retryCount, 0);
}

// The message leaves the attempts going; once the programmer answers it is
// taken away, before "Y" tells the programmer it was found.
TEST_F(HandshakeFixture, TheMessageGoesWhenTheProgrammerAnswers)
{
    port.silent = true;
    host.onMessage = [&] {
        port.silent = false;
        port.delay = 0;
    };
    QByteArray sentAtClose;
    // Copies the traffic at the moment Connected is shown, since port.sent goes on to receive the
    // "Y" before connect() returns.
    host.onClose = [&] { sentAtClose = port.sent; };
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.connected, 1);
    EXPECT_EQ(host.messagesAtClose, 1);
    EXPECT_FALSE(sentAtClose.contains('Y')) << sentAtClose.constData();
    EXPECT_TRUE(port.sent.endsWith('Y'));
}

// The leftovers of the session's own last exchange (the port has been
// spoken on): taken by the first attempt.
TEST_F(HandshakeFixture, LeftoverBytesMakeTheFirstAttemptFail)
{
    port.delay = 0;
    port.leftover = "N";
    session.link().lineSpoken();
    ASSERT_TRUE(session.connect());
    // The first attempt takes "N" and the "OK" together, so it fails.
    EXPECT_EQ(port.sent, QByteArray("TTY"));
}

TEST_F(HandshakeFixture, StaleOkInTheBufferIsTakenByTheFirstAttempt)
{
    port.delay = 0.05;
    port.leftover = "OK";
    session.link().lineSpoken();
    ASSERT_TRUE(session.connect());
    // The stale "OK" is read right after the first probe; the answer to that
    // probe then waits in the buffer for the next exchange.
    EXPECT_EQ(port.sent, QByteArray("TY"));
}

// On a port opened afresh nothing received before the first probe answers
// it (an "OK" another program left unread, with the board still in its
// bootloader after the open's reset): it is dropped, and the programmer's
// own answer connects.
TEST_F(HandshakeFixture, AnOkLeftBeforeTheOpenIsNoAnswer)
{
    for (const QByteArray& left : {QByteArray("OK"), QByteArray("N"), QByteArray("OK{Corvena\xFF\xFF")}) {
        SCOPED_TRACE(left.toStdString());
        port.sent.clear();
        port.delay = 0.05;
        port.leftover = left;
        session.link().forgetProgrammer();
        ASSERT_TRUE(session.connect());
        // The first probe's own answer came after its read: the second
        // attempt connects.
        EXPECT_EQ(port.sent, QByteArray("TTY"));
    }
}

TEST_F(HandshakeFixture, SecondHandshakeWhileOneRunsIsRefused)
{
    port.silent = true;
    // Starts as true so that the later check also fails if the callback never ran. The nested
    // connect() is called from inside the outer one and must return false without disturbing it.
    bool inner = true;
    host.onMessage = [&] {
        inner = session.connect();
        port.silent = false;
    };
    ASSERT_TRUE(session.connect());
    EXPECT_FALSE(inner);
    EXPECT_FALSE(session.connecting());
}

TEST_F(HandshakeFixture, PortClosedAtStartIsOpenedAgainByTheAttempts)
{
    // Undoes the open from SetUp. The attempts go back to the same port number, which is why the
    // first status ends in 1.
    port.close();
    port.failOpens = 3;
    ASSERT_TRUE(session.connect());
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(host.statuses.first().startsWith(VniToUnicode(texts::kPortOpenFailed) + " 1"));
    EXPECT_EQ(host.statuses.last(), VniToUnicode(texts::kConnected));
}

TEST_F(HandshakeFixture, PortFailingWhileSendingIsReportedAndReopened)
{
    port.failSends = true;
    port.devices[1] = QStringLiteral("/dev/ttyACM0");
    // Sending fails until the first message appears, so the loss of the port is met and reported
    // before the handshake can succeed.
    host.onMessage = [&] { port.failSends = false; };
    ASSERT_TRUE(session.connect());
    EXPECT_TRUE(host.statuses.contains(VniToUnicode(texts::kPortLost) + " 1 (/dev/ttyACM0) : scripted failure"))
        << host.statuses.join('|').toStdString();
    EXPECT_EQ(host.statuses.last(), VniToUnicode(texts::kConnected));
    // One open belongs to SetUp; at least one more shows that the lost port was opened again.
    EXPECT_GE(port.opened.size(), 2);
}

TEST_F(HandshakeFixture, WaitsEndAcrossAnyTimeOfDay)
{
    // The steady clock has no midnight; a large reading changes nothing.
    clock.advance(86399.95);
    port.delay = 0.05;
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(port.sent, QByteArray("TTY"));
}

// The handshake over devices that come and go, with the emulated programmer
// behind /dev/ttyUSB1 (port 2).
struct PluggedHandshake : ::testing::Test {
    FakeClock clock;
    FakeEventPump pump;
    PluggedDevicesPort port{clock};
    ProgrammerSession session{port, clock, pump};
    RecordingHandshakeHost host;
    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    const QString usb1 = QStringLiteral("/dev/ttyUSB1");
    const QString acm0 = QStringLiteral("/dev/ttyACM0");

    void SetUp() override
    {
        session.attach(host, std::nullopt);
        port.programmer = usb1;
        port.plugIn(usb0);
        port.plugIn(usb1);
        // The devices get their numbers from the listing, so it has to come before open(2): usb0
        // is port 1 and usb1 is port 2.
        port.refreshPorts();
        ASSERT_TRUE(port.open(2));
    }
};

TEST_F(PluggedHandshake, AProgrammerUnpluggedAndBackUnderItsPathKeepsItsNumber)
{
    ASSERT_TRUE(session.connect());
    port.unplug(usb1);
    ASSERT_FALSE(port.isOpen());
    // While it is away another bridge is plugged in; then it comes back.
    const int before = port.refreshes;
    // The device listings act as the timetable, counted from the unplugging: the other bridge
    // appears at the 3rd and the programmer returns at the 12th. The message at the tenth attempt
    // therefore falls between the two.
    port.onRefresh = [&](int n) {
        if (n == before + 3)
            port.plugIn(acm0);
        if (n == before + 12)
            port.plugIn(usb1);
    };
    // Drops the statuses of the first, successful handshake, so that first() and count() below
    // speak of the second one.
    host.statuses.clear();
    host.onMessage = [&] {
        // A third message would mean some thirty attempts without success. The test is failed
        // there and the device listed again, because connect() would otherwise keep trying.
        if (host.messages.size() == 3) {
            ADD_FAILURE() << "the programmer is back but the handshake does not find it";
            port.plugIn(usb1);  // so that the handshake ends
            port.refreshPorts();
        }
    };
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(port.portNumber(), 2);
    EXPECT_EQ(port.openDevice(), usb1);
    // The newcomer gets 3, although port 2 was absent when it appeared: a number stays reserved
    // for its device path.
    EXPECT_EQ(port.map().numberOf(acm0), 3);
    EXPECT_EQ(port.refreshes, before + 12);  // one listing per attempt while the port is closed
    const QString gone = QStringLiteral("Thiết bị của cổng COM 2 (/dev/ttyUSB1) không còn nữa. Hãy cắm lại bộ nạp.");
    EXPECT_EQ(host.statuses.first(), gone);
    // Attempt after attempt finds the device missing, yet the status is shown once instead of
    // being repeated.
    EXPECT_EQ(host.statuses.count(gone), 1);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, VniToUnicode(texts::kNoConnection) + QStringLiteral("\r") + gone);
    EXPECT_EQ(host.statuses.last(), VniToUnicode(texts::kConnected));
}

TEST_F(PluggedHandshake, APortThatRefusesIsToldInTheStatusLineAndTheMessage)
{
    struct Case {
        SerialPort::OpenFailure kind;
        const char* status;
    };
    for (const Case& c : {Case{SerialPort::OpenFailure::PermissionDenied,
                               "Không có quyền mở cổng COM 2 (/dev/ttyUSB1, nhóm dialout). Chạy lệnh: sudo usermod "
                               "-aG dialout $USER rồi đăng xuất và đăng nhập lại."},
                          Case{SerialPort::OpenFailure::Busy,
                               "Cổng COM 2 (/dev/ttyUSB1) đang bị chương trình khác giữ (terminal, ModemManager ...). "
                               "Hãy đóng chương trình đó."}}) {
        const QString status = QString::fromUtf8(c.status);
        // The port is open from SetUp or from the previous case. It has to be closed for the
        // attempts to open it again and meet the refusal.
        port.close();
        port.refusing[usb1] = {c.kind, QString(), QStringLiteral("dialout")};
        // A new host for each case starts with empty lists, so the counts below belong to one kind
        // of refusal.
        RecordingHandshakeHost fresh;
        session.attach(fresh, std::nullopt);
        // The user mends it after the tenth attempt's message.
        fresh.onMessage = [&] { port.refusing.clear(); };
        ASSERT_TRUE(session.connect());
        ASSERT_FALSE(fresh.statuses.isEmpty());
        EXPECT_EQ(fresh.statuses.first(), status);
        EXPECT_EQ(fresh.statuses.count(status), 1);
        ASSERT_EQ(fresh.messages.size(), 1);
        // The message carries the reason for the refusal after the general text, separated by
        // "\r", in the same words as the status line.
        EXPECT_EQ(fresh.messages[0].text, VniToUnicode(texts::kNoConnection) + QStringLiteral("\r") + status);
        EXPECT_EQ(port.openDevice(), usb1);
    }
}

} // namespace
