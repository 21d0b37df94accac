#include "cli/image_files.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "cli/cli_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString CannotSave(const QString& path, const QString& reason)
{
    return VniToUnicode(texts::kFileSaveFailed) + QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
}

} // namespace

bool OutputFile::prepare(const QString& path, bool force, QString& why)
{
    path_ = path;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile()) {
            why = CannotSave(path, VniToUnicode(texts::kNotAFile));
            return false;
        }
        if (!force) {
            why = Say(cli_texts::kFileExists).arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // The new file is made in the same folder (then renamed over the old one).
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        why = CannotSave(path, Say(cli_texts::kFolderNotWritable).arg(QDir::toNativeSeparators(folder.filePath())));
        return false;
    }
    return true;
}

bool OutputFile::write(const QByteArray& bytes, QString& why)
{
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        why = CannotSave(path_, file.errorString());
        return false;
    }
    // A failure while the buffered bytes go out (a full disk) shows only in
    // flush(); commit() would still rename the short file into place.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        why = CannotSave(path_, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        why = CannotSave(path_, file.errorString());
        return false;
    }
    return true;
}
