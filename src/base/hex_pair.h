#pragma once
#include <QByteArrayView>
#include <QString>

// Two hex digit characters to a byte value, by the program's own rule: the
// first and the last character of the text each map to four bits by an exact,
// case-sensitive match on "0"-"9" and "A"-"F"; a character that is no such
// digit contributes no bits at all (so "5G" and "G5" both give 0x50, and "0a"
// gives 0). A one-character text uses that character twice; an empty text is 0.
int HexPairToByte(QByteArrayView text);

// A value to eight "0"/"1" characters, most significant bit first. Values
// above 255 give eight ones, negative values eight zeros.
QString ByteToBitText(int value);

// The two upper-case hex digits of a byte value (0 to 255).
char HexDigitUpper(int nibble);
