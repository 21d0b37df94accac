#pragma once
#include "base/data_buffer.h"

#include <QByteArray>

// The bytes of a saved BIN file: exactly `size` bytes, byte k being
// HexPairToByte of pair k of the buffer trimmed of spaces (0 for a missing
// pair, dd for a lone final digit d). A negative size gives no bytes.
QByteArray ImageFileBytes(const DataBuffer& buffer, qint64 size);
