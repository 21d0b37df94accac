#pragma once
#include "base/data_buffer.h"

#include <QLabel>

// The line under the progress strip that shows the image's CRC-32 and 16-bit
// sum over the part that goes into the selected chip, and the offsets they
// cover. Empty while the buffer is.
class ChecksumLine : public QLabel {
    Q_OBJECT
public:
    explicit ChecksumLine(QWidget* parent = nullptr);

    // Works the sums out again for the buffer as it is now and a chip of
    // `chipSize` bytes (0: no chip picked, the whole buffer).
    void showSumsOf(const DataBuffer& buffer, qint64 chipSize);
};
