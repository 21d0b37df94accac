#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

// Whether a program file is read as Intel HEX text or taken byte for byte,
// when no file dialog's filter says so (a file named on the command line).
enum class ImageFormat { IntelHex, Binary };

// By the name's extension, in either case: .hex, .ihx and .ihex are Intel
// HEX, .bin is binary. Nullopt when the extension tells nothing.
std::optional<ImageFormat> ImageFormatByName(const QString& path);

// How many bytes from the file's start ImageFormatFor looks at.
inline constexpr qsizetype kFormatProbeBytes = 4096;

// By the name when it tells; otherwise by `head`, the file's first bytes:
// Intel HEX when its first non-blank line starts with ':' (after a UTF-8 byte
// order mark, as the HEX reader allows), binary otherwise.
ImageFormat ImageFormatFor(const QString& path, QByteArrayView head);
