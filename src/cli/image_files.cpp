/*
 * Checks where a file is to go, then saves it there. prepare must come first, because it stores
 * the path that write uses; both fill why only on failure.
 */
#include "cli/image_files.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/file_save.h"
#include "cli/cli_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Asked before force is looked at, so force cannot override a refusal from here.
    if (const QString problem = SaveTargetProblem(path); !problem.isEmpty()) {
        why = CannotSave(path, problem);
        return false;
    }
    if (info.exists()) {
        if (!force) {
            why = Say(cli_texts::kFileExists).arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // The new file is made in the same folder (then renamed over the old one).
    const QFileInfo folder(info.absolutePath());
    // absolutePath gives a bare name such as a.hex its current folder, so the test has a real
    // folder to look at.
    if (!folder.isDir() || !folder.isWritable()) {
        why = CannotSave(path, Say(cli_texts::kFolderNotWritable).arg(QDir::toNativeSeparators(folder.filePath())));
        return false;
    }
    return true;
}

bool OutputFile::write(const QByteArray& bytes, QString& why)
{
    const QString failure = SaveFileBytes(path_, bytes);
    if (!failure.isEmpty())
        why = CannotSave(path_, failure);
    return failure.isEmpty();
}
