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
// an existing file is never cut, never replaced.

struct ProductionLogEntry {
    QDateTime time;                // when the chip was done; written as ISO 8601 with its offset
    QString chip;
    QString file;                  // the program file, as named
    quint32 crc32 = 0;             // of the image written (the serial number in it)
    std::optional<quint64> serial; // none: the field stays empty
    QString result;                // "passed", or what failed
};

// The header line and one entry's line, each with its CR LF.
QByteArray ProductionLogHeader();
QByteArray ProductionLogLine(const ProductionLogEntry& entry);
// One field as RFC 4180 writes it.
QByteArray CsvField(const QString& text);

// Appends the entry's line to `path` (and the header before it when the file
// is new or empty). A symbolic link, a FIFO, a device or a folder is refused.
// "" when written, else why not (ready to show).
QString AppendProductionLog(const QString& path, const ProductionLogEntry& entry);
