/*
 * Takes over the window's drag and drop events through an event filter and hands a dropped file's
 * path to the window for loading. Dragging and dropping apply the same two conditions: the window
 * is enabled and the data holds an existing local file.
 */
#include "ui/file_drop.h"

#include "ui/main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The first dropped URL that names a local file, or "".
QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        // Folders and paths that don't exist fail this test, and the search goes on to the next
        // URL.
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace

FileDrop::FileDrop(MainWindow& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("file_drop"));
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two cases.
        auto* drag = static_cast<QDropEvent*>(event);
        // Not while the window takes no input (an operation runs).
        if (window_.windowEnabled() && !DroppedFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        // Checked again here because the window may have been disabled since the last drag event.
        if (path.isEmpty() || !window_.windowEnabled()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        window_.openFileWhenIdle(path);
        return true;
    }
    default:
        return false;
    }
}
