/*
 * Builds the hex text of a buffer image, two characters per byte, after refusing sizes outside 0
 * to kFillLimit.
 */
#include "buffer/buffer_fill.h"

std::optional<QByteArray> ClearImageText(qint64 n)
{
    if (n < 0 || n > kFillLimit)
        return std::nullopt;
    return QByteArray(n * 2, 'F');
}

std::optional<QByteArray> SampleImageText(qint64 n, const std::function<void(qint64)>& progress)
{
    if (n < 0 || n > kFillLimit)
        return std::nullopt;
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray text(n * 2, Qt::Uninitialized);
    char* out = text.data();
    for (qint64 k = 0; k < n; ++k) {
        // One test covers both cases, so an offset is reported once: n = 600 reports 0, 256, 512
        // and 599.
        if (progress && (k % kFillBlockSize == 0 || k == n - 1))
            progress(k);
        const int v = int(k % 256);
        *out++ = digits[v >> 4];
        *out++ = digits[v & 0x0F];
    }
    return text;
}
