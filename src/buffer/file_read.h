#pragma once
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// Opens `path` into `file` for reading when it is a regular file. A FIFO, a
// device or a socket is refused, never waited on: the open does not block
// (a FIFO without a writer would hold the program for ever), and what was
// opened is checked, not what the name pointed at a moment before. False,
// with the reason in `why` (ready to show), when it was not opened.
bool OpenRegularFile(QFile& file, const QString& path, QString& why);

// A whole file into memory, bounded: the bytes are held in a buffer of the
// file's own size (a maximum-size read would set aside the whole limit even
// for a small file). A file that does not know its size, or grows while it
// is read, is read on in small pieces, never past `limit` + 1 bytes.
struct WholeFile {
    enum class Status { Read, TooLarge, Failed };
    Status status = Status::Read;
    QByteArray bytes;  // the file's bytes when Read
};

// Reads `file` (open for reading) from its current position to its end.
// TooLarge when it holds more than `limit` bytes; Failed when a read fails
// (the device's errorString() says why).
WholeFile ReadWholeFile(QIODevice& file, qint64 limit);
