#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Intel HEX text to a memory image, built in memory.
//
// Each line is read by its character positions, as the program always read
// it: byte count at 2-3, address at 4-7, record type at 8-9, data byte i at
// 2i+8 and 2i+9. Only data records (type 00) place bytes, at offset
// address + i - 1; offsets that no record covers are 00 and the image is one
// byte longer than the highest offset written. A later record overwrites an
// earlier one.
//
// Mended against the classic reader:
// - hex digits are read in either case ("a5" is 0xA5);
// - lines may end with CR LF, LF or CR; blank lines are skipped; a UTF-8
//   byte order mark before the first line is skipped;
// - extended address records (02, 04) set the upper address of the records
//   that follow; the image only holds the first 64 KB of that address space,
//   so bytes whose full address is 0x10000 or more are dropped, never wrapped
//   onto low addresses (an extended record with upper address 0 changes
//   nothing);
// - lines that are not well-formed records (no ':' first, a character that
//   is no hex digit, too short, a length other than the count says) or whose
//   checksum does not match are still read by their positions as above, but
//   are counted, and the first one is kept so the user can be told.
//
// A field in which one character is no hex digit is read by the rule of
// HexPairToByte (the other digit gives the high half); a field cut short by
// the end of the line reads as its lone digit twice, or 0 when nothing is left.
struct HexImage {
    static constexpr qsizetype kMaxImage = 0x10000;

    // The image, cut to maxSize when one was given.
    QByteArray bytes;
    // Length of the whole image before any cut: highest offset written + 1
    // (0 when no byte was placed).
    qsizetype fullLength = 0;

    int lines = 0;            // lines read, blank ones included
    int dataRecords = 0;      // type 00 lines
    int badLines = 0;         // malformed lines and checksum mismatches
    int firstBadLine = 0;     // 1-based number of the first bad line, 0 when none
    QByteArray firstBadText;  // its text (at most kMaxKeptText characters)
    qsizetype droppedBytes = 0; // bytes at full addresses of 64 KB and above

    static constexpr qsizetype kMaxKeptText = 120;
};

// Reads the whole text. `maxSize` >= 0 cuts the image to that many bytes
// (the result equals reading everything and then cutting); a negative value
// keeps the whole image. `onLines` is called every `kLinesPerProgress`
// lines with the number of lines read so far (for window events).
inline constexpr int kLinesPerProgress = 256;
HexImage ReadIntelHex(QByteArrayView text, qsizetype maxSize = -1,
                      const std::function<void(int)>& onLines = {});

// The value of one hex digit in either case, -1 for any other character.
int HexDigitValue(char c);
