// The window program's command line as a shell sees it: a usage error ends
// it with status 2 and the usage on stderr, before any window is shown.

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

ProgramRun Corvena(const QStringList& arguments)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVENA_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("CORVENA_PORTS"), QStringLiteral("/dev/corvena-no-such-port"));
    QProcess corvena;
    corvena.setProcessEnvironment(env);
    corvena.start(QStringLiteral(CORVENA_APP_BIN), arguments);
    ProgramRun run;
    if (!corvena.waitForFinished(20000)) {
        corvena.kill();
        corvena.waitForFinished(5000);
        return run;
    }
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = Corvena(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.said + QLatin1Char('\n') + usage)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    const ProgramRun help = Corvena({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage + QLatin1Char('\n'));
}

} // namespace
