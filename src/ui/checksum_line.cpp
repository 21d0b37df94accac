/*
 * A label that works its text out afresh from the buffer on each call.
 */
#include "ui/checksum_line.h"

#include "buffer/checksum_text.h"
#include "buffer/image_checksums.h"

ChecksumLine::ChecksumLine(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("checksum_line"));
    setTextFormat(Qt::PlainText);
    // The sums can be copied into a report.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ChecksumLine::showSumsOf(const DataBuffer& buffer, qint64 chipSize)
{
    // An empty buffer clears the text, so sums of an earlier image don't linger.
    setText(buffer.isEmpty() ? QString() : ChecksumText(ChecksumsOf(buffer, chipSize)));
}
