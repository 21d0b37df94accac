#pragma once
#include "base/image_origin.h"

#include <QByteArray>

// The one memory image of the program, held as hex text: two hex digit
// characters per byte, byte k at characters 2k and 2k+1 (counting from 0).
// Digits are upper case: the program writes them so, and text received from
// the programmer during a read is stored with a-f as A-F.
struct DataBuffer {
    DataBuffer() = default;
    DataBuffer(QByteArray hexText, ImageOrigin from = {}) : text(std::move(hexText)), origin(std::move(from)) {}

    QByteArray text;
    // What the text holds: whoever replaces the text says so here.
    ImageOrigin origin;

    bool isEmpty() const { return text.isEmpty(); }
    // Byte k of the image read by the program's rule: the buffer trimmed of
    // spaces at both ends, then HexPairToByte of the pair at k (0 for a
    // missing pair, dd for a lone final digit d).
    int byteAt(qsizetype k) const;
    // The buffer text with spaces (and only spaces) trimmed from both ends.
    QByteArray trimmed() const;
};

// Trims only the space character (code 32) from both ends.
QByteArray TrimSpaces(const QByteArray& text);

// Byte k of hex text that is already trimmed.
int ImageByte(const QByteArray& trimmedText, qsizetype k);

// Appends one byte as two upper-case hex digits.
void AppendHexByte(QByteArray& text, int value);
