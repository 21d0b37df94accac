#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Two hex digit characters to a byte value, by the program's own rule: the
// first and the last character of the text each map to four bits ("0"-"9",
// "A"-"F" and "a"-"f"); a character that is no digit contributes no bits at
// all (so "5G" and "G5" both give 0x50). A one-character text uses that
// character twice; an empty text is 0.
int HexPairToByte(QByteArrayView text);

// A value to eight "0"/"1" characters, most significant bit first. Values
// above 255 give eight ones, negative values eight zeros.
QString ByteToBitText(int value);

// Lower-case hex digits a-f of a text to A-F; every other character stays.
// Read data is kept in the program's own case, so that the same bytes always
// compare as the same text.
void UpperCaseHexDigits(QByteArray& text);

// The two upper-case hex digits of a byte value (0 to 255).
char HexDigitUpper(int nibble);
