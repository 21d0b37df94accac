#include "base/runtime_dir.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory that only this user can use: owned by the user, no rights for
// group or others, and not a symbolic link.
bool PrivateToUser(const QString& path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A directory named by the environment is used when nobody but this user can
// put anything in it: another user's corvena.lock there would keep Corvena
// from ever starting, and their corvena.socket would receive the files
// handed over. Owned by the user, no writing for group or others, and not a
// symbolic link.
bool OnlyUserWrites(const QString& path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// Says once, on the terminal, that the folder a variable names is passed over.
void SayPassedOver(const char* variable, const QString& dir, const QString& chosen)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    const QString text = VniToUnicode(texts::kRuntimeDirNotPrivate).arg(QString::fromLatin1(variable), dir, chosen);
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// Creates `path` with mode 0700 unless it exists; true when it is then private.
bool MakePrivate(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return PrivateToUser(path);
}

QString ChooseRuntimeDirectory()
{
    const QString system = QStringLiteral("/run/user/%1").arg(::getuid());
    if (PrivateToUser(system))
        return system;
    const QString temporary = QDir(QDir::tempPath()).filePath(QStringLiteral("corvena-runtime-%1").arg(::getuid()));
    if (MakePrivate(temporary))
        return temporary;
    // Someone else holds that name: a folder in the user's home instead.
    const QString home = QDir::home().filePath(QStringLiteral(".corvena-runtime"));
    MakePrivate(home);
    return home;
}

} // namespace

QString RuntimeDirectory()
{
    for (const char* variable : {"CORVENA_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const QString dir = qEnvironmentVariable(variable);
        if (dir.isEmpty())
            continue;
        if (!QFile::exists(dir) && QDir().mkpath(dir))
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (OnlyUserWrites(dir))
            return dir;
        const QString chosen = ChooseRuntimeDirectory();
        SayPassedOver(variable, dir, chosen);
        return chosen;
    }
    return ChooseRuntimeDirectory();
}

void SetUpRuntimeDirectory()
{
    const QString set = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // One that others may write to is replaced, for Qt as for Corvena; one
    // that does not exist yet is made when it is first used.
    if (set.isEmpty() || (QFile::exists(set) && !OnlyUserWrites(set)))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ChooseRuntimeDirectory()));
}
