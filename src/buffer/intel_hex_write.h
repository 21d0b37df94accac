#pragma once
#include <QByteArray>
#include <QByteArrayView>

// A memory image as Intel HEX text, as the usual tools write it and read it
// back: data records (type 00) of 16 bytes from address 0 on (the last one
// shorter), an extended linear address record (type 04) before the first data
// record of every 64 KB block above the first, and the end record (type 01).
// Upper-case hex digits, a checksum on every record, lines ending with CR LF.
// Every byte of the image is written, FF included, so that reading the file
// back gives the whole image and its length.
QByteArray IntelHexText(QByteArrayView image);

// Bytes per data record.
inline constexpr int kHexRecordBytes = 16;
