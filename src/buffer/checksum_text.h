#pragma once
#include "buffer/image_checksums.h"

#include <QString>

// The checksums as the user reads them, with the offsets they cover:
// "CRC-32 1A2B3C4D, tổng 16 bit 1234 (0000–1FFFH)". Offsets have four hex
// digits at least.
QString ChecksumText(const ImageChecksums& sums);
