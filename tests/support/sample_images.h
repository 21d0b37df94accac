#pragma once
#include <QByteArray>

// Small images the tests program into chips.
namespace sample_images {

// 00 11 22 ... FF: 16 bytes, each byte told apart from its neighbours and
// from an erased chip's FF but the last.
inline QByteArray Image16()
{
    QByteArray bytes;
    for (int k = 0; k < 16; ++k)
        bytes.append(char(k * 0x11));
    return bytes;
}

} // namespace sample_images
