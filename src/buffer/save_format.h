#pragma once
#include "buffer/image_format.h"

#include <QString>

// The entries of the save dialog's filter list (texts::kSaveFilter), 0-based.
inline constexpr int kSaveEntryBin = 0;
inline constexpr int kSaveEntryAll = 1;
inline constexpr int kSaveEntryHex = 2;

// The format a save writes, from the filter entry chosen and the name typed:
// the Intel HEX entry writes HEX and the BIN entry binary, while "All file"
// goes by the name's extension (binary when it tells nothing). A name that
// ends in .hex, .ihx or .ihex is written as HEX under any entry: a HEX name
// never holds binary bytes.
ImageFormat SaveFormatFor(const QString& path, int filterEntry);
