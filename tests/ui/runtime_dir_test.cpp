/*
 * Checks which folder RuntimeDirectory picks when the environment names none, and that
 * SetUpRuntimeDirectory passes it on through XDG_RUNTIME_DIR. The fixture points TMPDIR and HOME
 * at two fresh directories before each test, which makes the chosen path predictable, and puts the
 * process environment back afterwards. A private folder under TMPDIR is expected first, then one
 * under HOME when something unfit occupies the first name.
 */
#include "ui/runtime_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The environment as a root shell without a login session has it: no runtime
// directory variables; the temporary directory and home are the test's own.
class NoRuntimeVariables : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid() && home.isValid());
        for (const char* v : kVariables)
            saved.push_back(qgetenv(v));
        qunsetenv("CORVENA_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        // Unsetting variables cannot hide this folder, so where it exists the state these tests
        // need cannot be had. TearDown still runs after a skip and restores the environment.
        if (QFileInfo(QStringLiteral("/run/user/%1").arg(::getuid())).isDir())
            GTEST_SKIP() << "this machine has a runtime directory of its own for the user";
    }
    void TearDown() override
    {
        // Looping over saved, not kVariables, restores nothing when SetUp failed before saving. A
        // null entry means the variable was unset, which differs from being empty.
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], saved[i]);
        }
    }
    QString inTmp() const { return tmp.filePath(QStringLiteral("corvena-runtime-%1").arg(::getuid())); }
    static mode_t Mode(const QString& path)
    {
        // lstat looks at a symbolic link itself, not its target. If it fails, st stays zeroed and
        // the result cannot equal 0700.
        struct stat st{};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    static constexpr const char* kVariables[] = {"CORVENA_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"};
    QTemporaryDir tmp, home;
    std::vector<QByteArray> saved;
};

TEST_F(NoRuntimeVariables, APrivateFolderInTheTemporaryDirectoryIsMade)
{
    EXPECT_EQ(RuntimeDirectory(), inTmp());
    EXPECT_EQ(Mode(inTmp()), mode_t(0700));
    // and kept for the next start
    EXPECT_EQ(RuntimeDirectory(), inTmp());
}

TEST_F(NoRuntimeVariables, AFolderOthersCanUseIsNotTaken)
{
    struct Setup {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // mkdir's mode is reduced by the umask (0777 under 022 gives 0755), so chmod sets the wide
    // mode explicitly.
    const Setup setups[] = {
        {"open to everyone", [](const QString& p) { ::mkdir(QFile::encodeName(p).constData(), 0777);
                                                   ::chmod(QFile::encodeName(p).constData(), 0777); }},
        {"a symbolic link", [this](const QString& p) { QFile::link(home.path(), p); }},
        {"a plain file", [](const QString& p) { QFile f(p); (void)f.open(QIODevice::WriteOnly); }},
    };
    for (const Setup& s : setups) {
        // A link has to go first: removeRecursively on its path would empty the home directory
        // behind it.
        QFile::remove(inTmp());
        QDir(inTmp()).removeRecursively();
        s.make(inTmp());
        const QString chosen = RuntimeDirectory();
        EXPECT_EQ(chosen, QDir(home.path()).filePath(QStringLiteral(".corvena-runtime"))) << s.what;
        EXPECT_EQ(Mode(chosen), mode_t(0700)) << s.what;
        QFile::remove(inTmp());
        QDir(inTmp()).removeRecursively();
    }
}

TEST_F(NoRuntimeVariables, SettingUpFillsTheVariableForQt)
{
    SetUpRuntimeDirectory();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), inTmp());
    // A variable already set is left as it is.
    qputenv("XDG_RUNTIME_DIR", "/somewhere/else");
    SetUpRuntimeDirectory();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/somewhere/else"));
}

} // namespace
