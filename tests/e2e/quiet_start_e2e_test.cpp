// The program as a root shell without a login session starts it: no runtime
// directory in the environment. It chooses one itself and says nothing about
// it on the terminal.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QuietStart, NoWarningWithoutARuntimeDirectory)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("CORVENA_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVENA_PORTS"), QStringLiteral("/dev/corvena-no-such-port"));
    QProcess corvena;
    corvena.setProcessEnvironment(env);
    corvena.start(QStringLiteral(CORVENA_APP_BIN), {});
    ASSERT_TRUE(corvena.waitForStarted(5000));
    // Long enough for the window, the lock and the first search round.
    corvena.waitForFinished(1500);
    corvena.kill();
    corvena.waitForFinished(5000);
    const QString printed = QString::fromLocal8Bit(corvena.readAllStandardError() + corvena.readAllStandardOutput());
    EXPECT_FALSE(printed.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << printed.toStdString();
}

} // namespace
