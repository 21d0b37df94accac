#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "cli/cli_console.h"
#include "cli/terminal_progress.h"
#include "link/clock.h"
#include "link/link.h"
#include "sim/emulator_port.h"

#include <gtest/gtest.h>

// The answers the command line gives in place of a user.

namespace {

struct Console {
    FakeClock clock;
    TerminalProgress progress{stderr, false, clock};
    CliConsole console{progress, clock, {true, 2.0}};
};

} // namespace

TEST(CliConsole, TellsHowAnOperationEndedFromWhatItSaid)
{
    Console c;
    using Said = CliConsole::Said;
    c.console.showMessage(QString::fromUtf8(texts::kVerifyOkCaption), QStringLiteral("ok"));
    c.console.showMessage(QStringLiteral("Signature of ATMega8"), QStringLiteral("1E9307E1D9FFFF\rFlash 8kb\rATMega8"));
    c.console.showMessage(QString::fromUtf8(texts::kLockCaption), QStringLiteral("locked"));
    EXPECT_FALSE(c.console.failed());
    EXPECT_TRUE(c.console.saidAny(Said::VerifyOk));
    ASSERT_TRUE(c.console.last(Said::Signature));
    EXPECT_EQ(c.console.last(Said::Signature)->text, QStringLiteral("1E9307E1D9FFFF\nFlash 8kb\nATMega8"));
    EXPECT_EQ(c.console.last(Said::Result)->text, QStringLiteral("locked"));

    c.console.showMessage(QString::fromUtf8(texts::kVerifyWrongCaption), QStringLiteral("wrong"));
    EXPECT_TRUE(c.console.saidAny(Said::VerifyWrong));
    EXPECT_FALSE(c.console.failed());
    // "Error" (the message window's own caption, or none given) and the
    // signature's "Error !" are failures.
    for (const QString& caption : {QString(), QString::fromUtf8(texts::kMessageCaption), QString::fromUtf8(texts::kSignatureErrorCaption)}) {
        c.console.forget();
        c.console.showMessage(caption, QStringLiteral("failed"));
        EXPECT_TRUE(c.console.failed()) << caption.toStdString();
    }
    c.console.forget();
    EXPECT_FALSE(c.console.failed());
    EXPECT_TRUE(c.console.messages().empty());
}

TEST(CliConsole, SilenceStopsTheOperation)
{
    Console c;
    EXPECT_TRUE(c.console.askStopWaiting(2.0));
    EXPECT_TRUE(c.console.failed());
    EXPECT_TRUE(c.console.stoppedBySilence());
}

// The real handshake on the in-process emulator: its every-tenth-attempt
// message lets the attempts go on until the time limit has passed since the
// handshake began, then ends the command; a programmer that answers is
// connected as in the window.
TEST(CliConsole, TheHandshakeGoesOnUntilTheTimeLimitThenGivesUp)
{
    for (const bool answers : {false, true}) {
        Console c;
        FakeEventPump pump;
        EmulatorKnobs knobs;
        knobs.silent = !answers;
        EmulatorPort port(c.clock, knobs);
        SessionState state;
        Link link(port, c.clock, pump, state);
        c.console.attach(link);
        ASSERT_TRUE(port.open(1));
        const double start = c.clock.now();
        if (!answers) {
            EXPECT_THROW(c.console.connectHandshake(), ProgrammerGone);
            // Given up at the first message (every ten attempts of 0.1 s)
            // after 2 s: the 20th attempt.
            EXPECT_GE(c.clock.now() - start, 2.0);
            EXPECT_LT(c.clock.now() - start, 2.5);
        } else {
            EXPECT_NO_THROW(c.console.connectHandshake());
            EXPECT_LT(c.clock.now() - start, 1.0);
            EXPECT_TRUE(port.emulator().received().endsWith("Y"));
        }
        EXPECT_TRUE(c.console.messages().empty());
    }
}

TEST(CliConsole, FileAndFuseAnswersGivenBeforehand)
{
    Console c;
    EXPECT_FALSE(c.console.askOpenFile());
    c.console.setFileToOpen({QStringLiteral("a.hex"), 0});
    const auto choice = c.console.askOpenFile();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, QStringLiteral("a.hex"));
    EXPECT_FALSE(c.console.askOpenFile());  // given once
    EXPECT_FALSE(c.console.askSaveFile());

    FuseSelection selection{1, 2, 3, 4, false};
    c.console.runConfigurationWindow(ChipConfig{}, selection);
    EXPECT_FALSE(selection.accepted);  // nothing given: cancelled, nothing sent
    EXPECT_EQ(selection.byte1, 1);
    c.console.setFuseBytes(std::array<int, 4>{0xFF, 0xE1, 0xD9, 0x07});
    c.console.runConfigurationWindow(ChipConfig{}, selection);
    EXPECT_TRUE(selection.accepted);
    EXPECT_EQ(selection.byte2, 0xE1);
    EXPECT_EQ(selection.byte4, 0x07);
}

// The lock's success message speaks of locking; after fuses --set, whose
// bytes may leave the lock bits alone, the command line says that the
// configuration bytes were written instead.
TEST(CliConsole, AfterFuseBytesTheLockSaysTheBytesWereWritten)
{
    const QString locked = VniToUnicode(texts::kLockedHead) + QStringLiteral("ATMega8") + VniToUnicode(texts::kLockedTail);
    const QString lockCaption = QString::fromUtf8(texts::kLockCaption);
    Console c;
    c.console.showMessage(lockCaption, locked);
    ASSERT_TRUE(c.console.last(CliConsole::Said::Result));
    EXPECT_EQ(c.console.last(CliConsole::Said::Result)->text, locked);

    c.console.setFuseBytes(std::array<int, 4>{0xFF, 0xE1, 0xD9, 0}, QStringLiteral("ATMega8"));
    c.console.showMessage(lockCaption, locked);
    EXPECT_EQ(c.console.last(CliConsole::Said::Result)->text,
              QStringLiteral(u"Đã ghi các byte cấu hình vào ATMega8 !"));
    // Other results are left as they are.
    c.console.showMessage(QString::fromUtf8(texts::kConfigCaption), QStringLiteral("configured"));
    EXPECT_EQ(c.console.last(CliConsole::Said::Result)->text, QStringLiteral("configured"));
}

TEST(CliConsole, Timer1IsANoteThatTheHandshakeIsDue)
{
    Console c;
    EXPECT_FALSE(c.console.timer1Armed());
    c.console.startTimer1();
    EXPECT_TRUE(c.console.timer1Armed());
    c.console.stopTimer1();
    EXPECT_FALSE(c.console.timer1Armed());
}
