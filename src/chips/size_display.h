#pragma once
#include <QString>

// The number at the start of a size caption, read as a decimal number
// (leading blanks skipped; a text that does not start with a number is 0).
double LeadingNumber(const QString& caption);

// The caption of size_chip2 for the caption t of SizeChip:
// "8 KB ( 8192 )" above 1024 bytes (the quotient cut, not rounded, to four
// characters), the plain number otherwise.
QString SizeDisplayText(const QString& sizeChipCaption);
