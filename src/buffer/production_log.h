#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// The log of a production run: one line per chip, appended to a CSV file a
// spreadsheet opens (RFC 4180: fields with a comma, a quote or a line break
// in double quotes, quotes doubled, lines ended by CR LF). A file that is new
// (or empty) gets the header line first. The log is only ever appended to:
// an existing file is never cut, never replaced. Several programs may log to
// one file at the same time: each line goes in whole, under a lock, never
// into the middle of another.

struct ProductionLogEntry {
    QDateTime time;                // when the chip was done; written as ISO 8601 with its offset
    QString chip;
    QString file;                  // the program file's absolute path, or what the image was instead
    quint32 crc32 = 0;             // of the image written (the serial number in it)
    std::optional<quint64> serial; // none: the field stays empty
    QString result;                // "passed", or what failed
    QString device;                // the programmer's device (a column added after the others)
};

// The header line and one entry's line, each with its CR LF.
QByteArray ProductionLogHeader();
QByteArray ProductionLogLine(const ProductionLogEntry& entry);
// One field as RFC 4180 writes it. A text that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a
// quote mark before it, so it is shown as the text it is.
QByteArray CsvField(const QString& text);

// The log file of one chip, opened before the chip is programmed, so that a
// log that cannot take the chip's line stops the chip before anything
// reaches it: a symbolic link, a FIFO, a device or a folder is refused, and
// so is a file that cannot be written or a disk without room for a line.
class ProductionLogFile {
public:
    explicit ProductionLogFile(QString path);
    ~ProductionLogFile();
    ProductionLogFile(const ProductionLogFile&) = delete;
    ProductionLogFile& operator=(const ProductionLogFile&) = delete;

    const QString& path() const { return path_; }

    // Opens the file for appending and sets aside room for a line on the
    // disk. "" when it can take the line, else why not (ready to show).
    QString open();
    // Appends the entry's line (and the header before it when the file is
    // empty) under a lock on the file, whole: a disk that takes only part
    // of it gets that part cut away again. "" when written.
    QString append(const ProductionLogEntry& entry);

    // The room set aside: more than any line needs.
    static constexpr qint64 kRoomBytes = 4096;

private:
    QString path_;
    int fd_ = -1;
};

// Opens `path` and appends the entry: ProductionLogFile in one call.
QString AppendProductionLog(const QString& path, const ProductionLogEntry& entry);
