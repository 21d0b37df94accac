/*
 * Checks how RuntimeDirectory picks a folder that only the user can write to, and how
 * SetUpRuntimeDirectory puts it into XDG_RUNTIME_DIR. The fixture points the environment at
 * temporary folders before each test and puts the old values back afterwards. The tests then place
 * unsuitable candidates on disk and look at what is chosen instead: a bad folder named by a
 * variable gives way to the one in the temporary directory, and a bad one there gives way to one
 * in the home folder.
 */
#include "base/runtime_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The environment as a root shell without a login session has it: no runtime
// directory variables; the temporary directory and home are the test's own.
class NoRuntimeVariables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails, saved is still empty and no variable has been changed, so TearDown has
        // nothing to restore.
        ASSERT_TRUE(tmp.isValid() && home.isValid());
        for (const char* v : kVariables)
            saved.push_back(qgetenv(v));
        qunsetenv("CORVENA_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        // The tests expect the folder under TMPDIR, which supposes that there is no /run/user
        // folder for this user. TearDown still runs after a skip, so the variables come back.
        if (QFileInfo(QStringLiteral("/run/user/%1").arg(::getuid())).isDir())
            GTEST_SKIP() << "this machine has a runtime directory of its own for the user";
    }
    void TearDown() override
    {
        for (size_t i = 0; i < saved.size(); ++i) {
            // A null array marks a variable that was not set. It must be removed again, as an
            // empty value is not the same as none.
            if (saved[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], saved[i]);
        }
    }
    QString inTmp() const { return tmp.filePath(QStringLiteral("corvena-runtime-%1").arg(::getuid())); }
    static mode_t Mode(const QString& path)
    {
        // lstat looks at a link itself and not at its target. The mask drops the file type, so a
        // folder compares equal to plain 0700; for a missing path the zeroed struct gives 0, which
        // fails that comparison.
        struct stat st{};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    // saved[i] holds the old value of kVariables[i], so both are walked in the same order.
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
    // mkdir applies the umask, so 0777 may come out as 0755; the chmod after it gives the mode the
    // case needs.
    const Setup setups[] = {
        {"open to everyone", [](const QString& p) { ::mkdir(QFile::encodeName(p).constData(), 0777);
                                                   ::chmod(QFile::encodeName(p).constData(), 0777); }},
        {"a symbolic link", [this](const QString& p) { QFile::link(home.path(), p); }},
        {"a plain file", [](const QString& p) { QFile f(p); (void)f.open(QIODevice::WriteOnly); }},
    };
    for (const Setup& s : setups) {
        // The first call removes a file or a link, the second a folder. The link has to go first,
        // since removeRecursively on it would empty the home folder it points to.
        QFile::remove(inTmp());
        QDir(inTmp()).removeRecursively();
        s.make(inTmp());
        const QString chosen = RuntimeDirectory();
        // This folder is not removed between rounds, so the first round has it made and the later
        // ones find it there.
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

// A folder named by the environment that others may write to, or that is
// not the user's, is passed over for the private one, and the terminal is
// told which.
TEST_F(NoRuntimeVariables, AVariableNamingAFolderOthersMayWriteToIsPassedOver)
{
    // TMPDIR already points to tmp here, so this folder is made inside it.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString own = QDir(home.path()).filePath(QStringLiteral("own"));
    ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0700), 0);
    struct Setup {
        const char* what;
        std::function<QString()> make;  // the folder to name, "" to skip
    };
    // The second variable goes through the same folders again. mkdir then fails because the folder
    // is there, and chmod sets the same mode once more.
    const auto folder = [&shared](const char* name, mode_t mode) {
        const QString p = shared.filePath(QString::fromLatin1(name));
        ::mkdir(QFile::encodeName(p).constData(), 0700);
        ::chmod(QFile::encodeName(p).constData(), mode);
        return p;
    };
    const Setup setups[] = {
        {"open to everyone", [&] { return folder("open", 0777); }},
        {"sticky and open to everyone, as /tmp", [&] { return folder("sticky", 01777); }},
        {"the group may write", [&] { return folder("group", 0770); }},
        {"a symbolic link to a private folder", [&] {
             // The target is the folder accepted by its own name at the end of the test, so it is
             // the link that causes the refusal.
             const QString p = shared.filePath(QStringLiteral("link"));
             QFile::link(own, p);
             return p;
         }},
        {"another user's", [&] {
             // Only root can give a folder away. The empty name makes the loop skip this case.
             if (::geteuid() != 0)
                 return QString();
             const QString p = folder("theirs", 0700);
             return ::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0 ? p : QString();
         }},
    };
    // Collects the messages of all rounds, 8 for a plain user and 10 for root. As the message
    // comes once in a process, no folder may have been passed over before this test starts.
    QStringList saids;
    QString firstNamed;
    for (const char* variable : {"XDG_RUNTIME_DIR", "CORVENA_RUNTIME_DIR"}) {
        for (const Setup& setup : setups) {
            SCOPED_TRACE(std::string(variable) + ": " + setup.what);
            const QString named = setup.make();
            if (named.isEmpty())
                continue;  // another user's folder needs root to make
            // One variable is set at a time and cleared right after the call, so that each is
            // tested alone.
            qputenv(variable, QFile::encodeName(named));
            testing::internal::CaptureStderr();
            const QString chosen = RuntimeDirectory();
            const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
            qunsetenv(variable);
            EXPECT_EQ(chosen, inTmp());
            EXPECT_EQ(Mode(chosen), mode_t(0700));
            if (!said.isEmpty())
                saids << said;
            if (firstNamed.isEmpty())
                firstNamed = named;
        }
    }
    // Said once a run, naming the folder first passed over.
    ASSERT_EQ(saids.size(), 1) << saids.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(saids.front().contains(firstNamed)) << saids.front().toStdString();
    EXPECT_TRUE(saids.front().contains(inTmp())) << saids.front().toStdString();
    // The user's own private folder is taken as it is.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
    EXPECT_EQ(RuntimeDirectory(), own);
    // So is one readable by others but written by the user alone.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(RuntimeDirectory(), own);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST_F(NoRuntimeVariables, SettingUpReplacesAVariableOthersMayWriteTo)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    // This rewrites the variable, so the RuntimeDirectory call below starts from the replaced
    // value and must settle on the same folder.
    SetUpRuntimeDirectory();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), inTmp());
    EXPECT_EQ(RuntimeDirectory(), inTmp());
}

} // namespace
