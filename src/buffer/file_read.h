#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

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
