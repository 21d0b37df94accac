#include "base/hex_pair.h"

namespace {

// The four bits of a hex digit of either case, or -1 for any other
// character. Programmers that answer in lower case mean the same bytes: read
// as no digit, "0a" became 00 and a read saved wrong bytes without a word.
int NibbleOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int HexPairToByte(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    // The bit text is the first character's pattern followed by the last
    // character's; a character that is no digit adds no pattern, so a lone
    // valid digit becomes the high half.
    int bits = 0;
    int count = 0;
    for (const char c : {text.front(), text.back()}) {
        const int nibble = NibbleOf(c);
        if (nibble < 0)
            continue;
        bits = (bits << 4) | nibble;
        ++count;
    }
    return count == 1 ? bits << 4 : bits;
}

QString ByteToBitText(int value)
{
    QString bits;
    bits.reserve(8);
    long long v = value;
    for (int weight = 128; weight >= 2; weight /= 2) {
        if (v < weight) {
            bits.append(QLatin1Char('0'));
        } else {
            bits.append(QLatin1Char('1'));
            v -= weight;
        }
    }
    bits.append(v <= 0 ? QLatin1Char('0') : QLatin1Char('1'));
    return bits;
}

char HexDigitUpper(int nibble)
{
    return "0123456789ABCDEF"[nibble & 0x0F];
}

void UpperCaseHexDigits(QByteArray& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
}
