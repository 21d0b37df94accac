#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "cli/cli_console.h"
#include "cli/cli_texts.h"
#include "cli/terminal_progress.h"
#include "link/clock.h"
#include "link/link.h"
#include "ops/programmer_session.h"
#include "ops/user_questions.h"
#include "sim/emulator_port.h"

#include <gtest/gtest.h>

// The answers the command line gives in place of a user.

namespace {

// A console printing into a scratch file, read back as the user would see it.
struct Console {
    explicit Console(bool quiet = true) : console{progress, clock, {quiet, 2.0}, out} {}
    ~Console() { std::fclose(out); }
    QString printed()
    {
        std::fflush(out);
        std::rewind(out);
        QByteArray all;
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;)
            all.append(chunk, qsizetype(n));
        std::fseek(out, 0, SEEK_END);
        return QString::fromUtf8(all);
    }

    FakeClock clock;
    TerminalProgress progress{stderr, false, clock};
    std::FILE* out = std::tmpfile();
    CliConsole console;
};

} // namespace

// Each message as the user needs it: results only when not quiet, failures
// and a verification's differences always, as errors or notes; the
// signature's decoding is the command's to print, from the result.
TEST(CliConsole, PrintsEachMessageByItsKind)
{
    struct Case {
        const char* name;
        QString caption;
        bool quiet;
        QString expected;
    };
    const QString prefix = QStringLiteral("corvena-cli: ");
    const Case cases[] = {
        {"verify ok", QString::fromUtf8(texts::kVerifyOkCaption), false, QStringLiteral("a\nb\n")},
        {"verify ok, quiet", QString::fromUtf8(texts::kVerifyOkCaption), true, QString()},
        {"a result", QString::fromUtf8(texts::kConfigCaption), false, QStringLiteral("a\nb\n")},
        {"a result, quiet", QString::fromUtf8(texts::kConfigCaption), true, QString()},
        {"verify wrong, quiet", QString::fromUtf8(texts::kVerifyWrongCaption), true, QStringLiteral("a\nb\n")},
        {"no caption", QString(), true, prefix + QStringLiteral("a\nb\n")},
        {"Error", QString::fromUtf8(texts::kMessageCaption), true, prefix + QStringLiteral("a\nb\n")},
        {"signature error", QString::fromUtf8(texts::kSignatureErrorCaption), true, prefix + QStringLiteral("a\nb\n")},
        {"signature", QStringLiteral("Signature of ATMega8"), false, QString()},
        {"warning, quiet", VniToUnicode(texts::kWarningCaption), true,
         VniToUnicode(texts::kWarningCaption) + QStringLiteral(": a\nb\n")},
    };
    for (const Case& c : cases) {
        Console console(c.quiet);
        // The message window's lines break at CR, alone or before LF.
        UserQuestions(console.console).showMessage(c.caption, QStringLiteral("a\r\nb"));
        EXPECT_EQ(console.printed(), c.expected) << c.name;
        Console again(c.quiet);
        UserQuestions(again.console).showMessage(c.caption, QStringLiteral("a\rb"));
        EXPECT_EQ(again.printed(), c.expected) << c.name;
    }
}

TEST(CliConsole, SilenceStopsTheOperationAndSaysSo)
{
    Console c;
    EXPECT_TRUE(c.console.askStopWaiting(2.0));
    EXPECT_EQ(c.printed(), QStringLiteral("corvena-cli: ") + Say(cli_texts::kSilenceStopped).arg(2.0) + QLatin1Char('\n'));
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
        ProgrammerSession session(port, c.clock, pump);
        session.attach(c.console, std::nullopt);
        ASSERT_TRUE(port.open(1));
        const double start = c.clock.now();
        if (!answers) {
            EXPECT_THROW(session.connect(), ProgrammerGone);
            // Given up at the first message (every ten attempts of 0.1 s)
            // after 2 s: the 20th attempt.
            EXPECT_GE(c.clock.now() - start, 2.0);
            EXPECT_LT(c.clock.now() - start, 2.5);
        } else {
            EXPECT_NO_THROW(session.connect());
            EXPECT_LT(c.clock.now() - start, 1.0);
            EXPECT_TRUE(port.emulator().received().endsWith("Y"));
        }
        // The attempts' message is the command's to print.
        EXPECT_EQ(c.printed(), QString());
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
    c.console.editConfiguration(QString(), ChipConfig{}, selection);
    EXPECT_FALSE(selection.accepted);  // nothing given: cancelled, nothing sent
    EXPECT_EQ(selection.byte1, 1);
    c.console.setFuseBytes(std::array<int, 4>{0xFF, 0xE1, 0xD9, 0x07});
    c.console.editConfiguration(QString(), ChipConfig{}, selection);
    EXPECT_TRUE(selection.accepted);
    EXPECT_EQ(selection.byte2, 0xE1);
    EXPECT_EQ(selection.byte4, 0x07);
}

// The lock's message is printed as the lock composed it, bytes given
// beforehand or not: whether the bytes lock the chip is the lock's to say.
TEST(CliConsole, TheLockSaysWhatItDidWhateverTheBytesGiven)
{
    const QString locked = VniToUnicode(texts::kLockedHead) + QStringLiteral("ATMega8") + VniToUnicode(texts::kLockedTail);
    const QString written = VniToUnicode(texts::kConfigBytesWritten).arg(QStringLiteral("ATMega8"));
    const QString lockCaption = QString::fromUtf8(texts::kLockCaption);
    Console c(false);
    c.console.setFuseBytes(std::array<int, 4>{0xFC, 0xE1, 0xD9, 0});
    UserQuestions(c.console).showMessage(lockCaption, locked);
    UserQuestions(c.console).showMessage(lockCaption, written);
    EXPECT_EQ(c.printed(), locked + QLatin1Char('\n') + written + QLatin1Char('\n'));
}
