#include "ui/changed_file_watch.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFileInfo>

ChangedFileWatch::ChangedFileWatch(MainWindow& window) : QObject(&window), window_(window)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &ChangedFileWatch::offer);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ChangedFileWatch::changed);
    connect(&window, &MainWindow::fileLoaded, this, &ChangedFileWatch::watch);
}

void ChangedFileWatch::watch(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    path_ = absolute;
    watcher_.addPath(path_);
    settle_.stop();  // what was just loaded is what the file holds
}

void ChangedFileWatch::changed(const QString& path)
{
    if (path != path_)
        return;
    // Replaced whole: the watcher lets go of the name; watch the new file.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
    settle_.start();
}

void ChangedFileWatch::offer()
{
    if (asking_ || path_.isEmpty() || !QFileInfo::exists(path_))
        return;
    // Not while an operation runs or the programmer reconnects: asked once
    // the window takes commands again.
    if (!window_.windowEnabled() || !window_.isVisible()) {
        settle_.start();
        return;
    }
    asking_ = true;
    const QString name = QDir::toNativeSeparators(path_);
    const bool again = window_.askConfirmation(storedText(texts::kFileChangedCaption),
                                               VniToUnicode(texts::kFileChangedQuestion).arg(name));
    asking_ = false;
    if (again)
        window_.openFileWhenIdle(path_);
}
