#include "ui/runtime_dir.h"

#include <QDir>
#include <QFile>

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
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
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
        return dir;
    }
    return ChooseRuntimeDirectory();
}

void SetUpRuntimeDirectory()
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ChooseRuntimeDirectory()));
}
