// The window program's command line as a shell sees it: a usage error ends
// it with status 2 and the usage on stderr, before any window is shown.

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run left behind. A status of -1 means that the program did not end by itself in time or
// did not exit normally, so it can match neither the 0 nor the 2 the tests expect.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

enum class Display { Offscreen, None };

// Runs the program to its end with a fresh runtime directory, which is removed on return, and
// collects its exit status and both output streams.
ProgramRun Corvena(const QStringList& arguments, Display display = Display::Offscreen)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display == Display::Offscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // All three have to go: any one of them inherited from the machine running the test could
        // still lead Qt to a display.
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(variable));
    }
    env.insert(QStringLiteral("CORVENA_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("CORVENA_PORTS"), QStringLiteral("/dev/corvena-no-such-port"));
    QProcess corvena;
    corvena.setProcessEnvironment(env);
    corvena.start(QStringLiteral(CORVENA_APP_BIN), arguments);
    ProgramRun run;
    // A program that opened its window instead of exiting would run on, so it is killed after
    // twenty seconds and the untouched result, status -1 with empty texts, is returned.
    if (!corvena.waitForFinished(20000)) {
        corvena.kill();
        corvena.waitForFinished(5000);
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit; a crash is reported as -1.
    run.status = corvena.exitStatus() == QProcess::NormalExit ? corvena.exitCode() : -1;
    run.out = QString::fromUtf8(corvena.readAllStandardOutput());
    run.err = QString::fromUtf8(corvena.readAllStandardError());
    return run;
}

TEST(StartArgumentsProgram, AUsageErrorEndsWithStatus2AndTheUsageOnStderr)
{
    const QString usage = VniToUnicode(texts::kStartUsage);
    const struct {
        QStringList arguments;
        QString said;
    } cases[] = {
        {{"--bogus"}, VniToUnicode(texts::kStartUnknownOption).arg("--bogus")},
        {{"a.hex", "b.hex"}, VniToUnicode(texts::kStartExtraArgument).arg("b.hex")},
    };
    // The complaint must stand on the line directly above the usage. For "a.hex b.hex" it names
    // b.hex, the second file, as the argument too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = Corvena(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.said + QLatin1Char('\n') + usage)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // Asked-for help is a success: status 0, with the usage and nothing else on stdout.
    const ProgramRun help = Corvena({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage + QLatin1Char('\n'));
}

// On a machine without a display (a terminal over ssh, a build server) the
// usage is still printed: nothing that needs a display comes first.
TEST(StartArgumentsProgram, HelpAndUsageErrorsNeedNoDisplay)
{
    const QString usage = VniToUnicode(texts::kStartUsage);
    // The error text is attached to the status check because a Qt program that finds no display
    // aborts with its reason on stderr.
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ProgramRun run = Corvena({QString::fromLatin1(help)}, Display::None);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, usage + QLatin1Char('\n'));
    }
    const ProgramRun wrong = Corvena({QStringLiteral("--bogus")}, Display::None);
    EXPECT_EQ(wrong.status, 2) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(VniToUnicode(texts::kStartUnknownOption).arg("--bogus") + QLatin1Char('\n') + usage))
        << wrong.err.toStdString();
}

} // namespace
