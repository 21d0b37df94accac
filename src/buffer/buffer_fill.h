#pragma once
#include <QByteArray>
#include <functional>
#include <optional>

// The two fills of the buffer window. Both build an image of exactly n bytes
// in at most 4097 blocks of 256 bytes; a larger n never completes, and the
// caller leaves the buffer (and the grid) as they were.
inline constexpr qint64 kFillBlockSize = 256;
inline constexpr qint64 kFillBlocks = 4097;
inline constexpr qint64 kFillLimit = kFillBlocks * kFillBlockSize; // 1,048,832 bytes

// n bytes "FF"; nullopt when n is above the limit or negative.
std::optional<QByteArray> ClearImageText(qint64 n);

// Byte k is k modulo 256 as two upper-case hex digits; nullopt when n is
// above the limit or negative. `progress` gets the number of bytes already
// appended as the fill goes: 0 first, then at the start of every block of
// 256 bytes, and n - 1 last (nothing for n = 0).
std::optional<QByteArray> SampleImageText(qint64 n, const std::function<void(qint64)>& progress = {});
