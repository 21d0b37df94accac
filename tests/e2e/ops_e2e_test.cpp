// The chip operations through a real pseudo-terminal: corvena-sim as the
// programmer, QtSerialLine (QSerialPort) as the port, the steady clock and the
// application's event loop, and a recording main window whose handshake is the
// real ConnectHandshake.

#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "base/chip_config.h"
#include "link/clock.h"
#include "ops/connect_handshake.h"
#include "link/link.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ops/operation_context.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "support/recording_host.h"
#include "support/session_rig.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

// corvena-sim on a pseudo-terminal, terminated when the test ends.
class Sim {
public:
    // Starts the simulator and takes the first line it prints as the terminal's path. If the start
    // fails or no full line comes within five seconds, device_ stays empty, which is why each test
    // asserts on device() before it opens a session.
    explicit Sim(const QStringList& options)
    {
        process_.setProgram(QStringLiteral(CORVENA_SIM_BIN));
        process_.setArguments(options);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        // Waits for a whole line, not just for some bytes, so a path that arrives in pieces is not
        // cut short.
        while (!process_.canReadLine() && t.elapsed() < 5000)
            process_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Sim()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        // A process stopped by pause() does not act on SIGTERM until it is continued. Without
        // this, a test that ended between pause() and resume() would wait out the three seconds
        // and need the kill.
        resume();
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    const QString& device() const { return device_; }
    // The programmer stops dead (and comes back): its process is stopped.
    void pause() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(process_.processId()), SIGCONT); }

private:
    QProcess process_;
    QString device_;
};

// Byte a is (13a + 5) mod 256, so the image begins 05, 12, 1F. As 13 is odd, each run of 256 bytes
// holds every value once and a shifted address shows up. A length that is a multiple of 256 ends
// in F8, so cutting trailing FF bytes takes nothing from the image.
QByteArray TestImage(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int a = 0; a < n; ++a)
        out[a] = static_cast<char>((a * 13 + 5) & 0xFF);
    return out;
}

// The real serial line to corvena-sim, in real time.
struct LineDevices {
    // The map holds this one device, so it is port 1, the number Session opens.
    explicit LineDevices(const QString& device) : line(PortMap(QStringList{device})) {}
    QtSerialLine line;
    SteadyClock clock;
    QtEventPump pump;
};

// LineDevices has to stay the first base: bases are built in this order, and HostedSession is
// handed the line, the clock and the pump, which must exist by then and outlive it.
struct Session : LineDevices, HostedSession {
    explicit Session(const QString& device, double silenceLimit = 8.0)
        : LineDevices(device), HostedSession(line, clock, pump, silenceLimit)
    {
        // Kept as a flag because a constructor cannot use the fatal ASSERT macros; each test
        // asserts on it.
        opened = line.open(1);
    }

    // A failed ASSERT here marks the test as failed but returns only from select(), not from the
    // test that called it.
    void select(const char* chipName)
    {
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        ASSERT_NE(chip, nullptr);
        SelectBeforehand(session, host, *chip);
    }

    bool connect() { return session.connect(); }

    bool opened = false;
};

class OpsEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(OpsEndToEnd, WriteVerifyAndReadBackAnImage)
{
    Sim sim({});
    ASSERT_FALSE(sim.device().isEmpty());
    Session s(sim.device());
    ASSERT_TRUE(s.opened) << s.line.errorText().toStdString();
    s.select(GetParam());
    const int size = int(s.state.flashSize);
    const QByteArray image = TestImage(size);

    ASSERT_TRUE(s.connect());
    // The buffer holds upper-case hex text, two characters per byte, so 8192 bytes make 16384
    // characters.
    s.buffer.text = image.toHex().toUpper();
    s.selection.setVerifyTicked(true);
    RunOperation(s.ctx, WriteChip);

    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].caption, QStringLiteral("Verify Ok !"));
    EXPECT_EQ(s.buffer.text, image.toHex().toUpper());  // the verification cut the appended FF
    EXPECT_EQ(s.state.flashSize, size);

    // Emptied so that the comparison below can only pass on data the read brought back.
    s.buffer.text.clear();
    RunOperation(s.ctx, ReadChip);
    EXPECT_EQ(s.buffer.text, image.toHex().toUpper());
    EXPECT_EQ(s.state.flashSize, size);
    EXPECT_TRUE(s.host.stopQuestions.empty());
    EXPECT_EQ(s.host.timerStarts, 0);
    EXPECT_TRUE(s.host.windowEnabled());
    EXPECT_EQ(s.host.lastStatus(), VniToUnicode(texts::kConnected));
}

// The chip name becomes the end of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Groups, OpsEndToEnd, ::testing::Values("AT89C51", "ATMega8", "P89C52X2", "24C02"),
                         [](const auto& info) { return std::string(info.param); });

TEST(OpsEndToEndMore, EraseAndEepromRoundTrip)
{
    Sim sim({});
    ASSERT_FALSE(sim.device().isEmpty());
    Session s(sim.device());
    ASSERT_TRUE(s.opened);

    s.select("24C04");
    ASSERT_TRUE(s.connect());
    RunOperation(s.ctx, EraseChip);
    EXPECT_EQ(s.host.lastStatus(), QStringLiteral("Đã xoá xong chip !"));
    ASSERT_TRUE(s.connect());  // the Timer1 tick
    RunOperation(s.ctx, ReadChip);
    // 512 erased bytes of FF read back as 1024 letters F.
    EXPECT_EQ(s.buffer.text, QByteArray(1024, 'F'));

    s.select("ATMega8");
    ASSERT_TRUE(s.connect());
    const QByteArray eeprom = TestImage(512);
    s.buffer.text = eeprom.toHex().toUpper();
    RunOperation(s.ctx, WriteEeprom);
    s.buffer.text.clear();
    RunOperation(s.ctx, ReadEeprom);
    EXPECT_EQ(s.buffer.text, eeprom.toHex().toUpper());
    // After the EEPROM read the size is that of the EEPROM image, not the 8192 bytes of the chip's
    // flash.
    EXPECT_EQ(s.state.flashSize, 512);
    EXPECT_TRUE(s.host.messages.empty());
}

TEST(OpsEndToEndMore, LeavingAProgrammerThatStopsDuringARead)
{
    Sim sim({QStringLiteral("--phase-timeout-ms"), QStringLiteral("200")});
    ASSERT_FALSE(sim.device().isEmpty());
    // The short silence limit brings the stop question up early enough for the five-second bound
    // below.
    Session s(sim.device(), 0.5);
    ASSERT_TRUE(s.opened);
    s.select("ATMega8");
    ASSERT_TRUE(s.connect());
    // A marker that shows whether the abandoned read touched the buffer.
    s.buffer.text = "CAFE";

    sim.pause();
    // One answer for the one question expected: yes, stop.
    s.host.stopAnswers = {true};
    QElapsedTimer t;
    t.start();
    RunOperation(s.ctx, ReadChip);
    // Taken before the simulator is resumed, so it measures the abandoned read alone.
    const qint64 elapsed = t.elapsed();
    sim.resume();

    EXPECT_EQ(s.host.stopQuestions.size(), 1u);
    EXPECT_LT(elapsed, 5000);
    EXPECT_EQ(s.state.flashSize, 8192);
    EXPECT_EQ(s.buffer.text, "CAFE");
    // Leaving the operation starts the reconnect timer once, where the completed write and read of
    // the first test start it not at all.
    EXPECT_EQ(s.host.timerStarts, 1);
    EXPECT_EQ(s.host.lastStatus(), VniToUnicode(texts::kOperationStopped));

    // The Timer1 tick's handshake reconnects, and a read goes through again.
    ASSERT_TRUE(s.connect());
    RunOperation(s.ctx, ReadChip);
    EXPECT_EQ(s.buffer.text.size(), 16384);
    // Still the one question from the abandoned read: the second read ran through without asking.
    EXPECT_EQ(s.host.stopQuestions.size(), 1u);
}

TEST(OpsEndToEndMore, LeavingASilentConfigurationCommand)
{
    // Only the configuration command goes unanswered; the handshakes before and after it still
    // succeed.
    Sim sim({QStringLiteral("--config-silent")});
    ASSERT_FALSE(sim.device().isEmpty());
    Session s(sim.device(), 0.5);
    ASSERT_TRUE(s.opened);
    s.select("P89C52X2");
    ASSERT_TRUE(s.connect());
    s.host.stopAnswers = {true};
    QElapsedTimer t;
    t.start();
    RunOperation(s.ctx, ConfigCommand);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(s.host.stopQuestions.size(), 1u);
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_EQ(s.host.timerStarts, 1);
    ASSERT_TRUE(s.connect());
    EXPECT_TRUE(s.host.windowEnabled());
}

} // namespace
