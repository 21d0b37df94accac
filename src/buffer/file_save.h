#pragma once
#include <QByteArray>
#include <QString>

// Saving a file, the one rule for both front ends.
//
// The file named is the file written: a symbolic link is refused, dangling
// or not (a link planted in a shared folder would have the save replace, or
// create, whatever it points at), and so is anything but a regular file (a
// folder, a device, a FIFO). The bytes go to a new file beside it, renamed
// over it once all are written: a failure leaves any old file as it was,
// and nothing beside it. A full disk is told as such.

// Why `path` cannot take a saved file, ready to show; "" when it can (a
// regular file, or nothing yet).
QString SaveTargetProblem(const QString& path);

// Saves `bytes` as `path`. "" when it is done, else why not, ready to show.
QString SaveFileBytes(const QString& path, const QByteArray& bytes);
