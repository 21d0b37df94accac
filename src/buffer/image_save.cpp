#include "buffer/image_save.h"

#include <algorithm>

QByteArray ImageFileBytes(const DataBuffer& buffer, qint64 size)
{
    if (size <= 0)
        return {};
    const QByteArray trimmed = buffer.trimmed();
    QByteArray bytes(size, '\0');
    // Pairs past the end of the buffer read as 0; only the first missing
    // positions can hold anything, so the loop stops there.
    const qint64 present = std::min<qint64>(size, (trimmed.size() + 1) / 2);
    for (qint64 k = 0; k < present; ++k)
        bytes[k] = static_cast<char>(ImageByte(trimmed, k));
    return bytes;
}
