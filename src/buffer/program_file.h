#pragma once
#include <QBitArray>
#include <QByteArray>
#include <QByteArrayView>

// The rule by which a program file may become the image, the same for the
// window and the command line: a file that is damaged, cut short or holds
// data the chip cannot hold is refused, naming the line or the address, and
// the buffer stays as it was. The HEX reader itself reads any text by its
// character positions; this check decides whether what it read is the
// file's program.
struct ProgramFileCheck {
    enum class Problem {
        None,
        Empty,        // the file gives no byte at all
        BadRecord,    // `line` is not a record: no ':', no hex digit, wrong length or wrong checksum
        UnknownType,  // `line` is a record of a type Intel HEX does not have (`recordType`)
        NoEndRecord,  // the file ends without its end-of-file record: cut short
        Beyond64K,    // `line` puts data at `address`, 64 KB or above
        PastChip,     // data at `address` (and `line` for HEX), past the chip's size
    };
    Problem problem = Problem::None;
    int line = 0;
    qint64 address = 0;
    int recordType = 0;
    QByteArray lineText;  // the line named, at most kMaxKeptText characters

    // Loaded all the same, with a warning.
    int firstLineAfterEnd = 0;  // a record after the end record; the records from there on are not loaded
    int firstOverlapLine = 0;   // a record that writes over bytes an earlier one gave (the later bytes stay)
    qint64 overlapAddress = 0;

    qint64 covered = 0;   // addresses the file gives a byte for
    // HEX: which addresses below `length` those are (a binary file gives
    // every one, and leaves this empty).
    QBitArray given;
    qint64 length = 0;    // highest address given + 1: the image's length
    // HEX: the text up to the end of the end record's line; what the image
    // is read from.
    qsizetype usedText = 0;

    bool ok() const { return problem == Problem::None; }
    static constexpr qsizetype kMaxKeptText = 120;
};

// Checks an Intel HEX text for a chip of `chipSize` bytes (negative: no
// limit but 64 KB). Lines are split and trimmed as the HEX reader splits
// them; record types 00 to 05 are known (03 and 05, start addresses, give
// no bytes).
ProgramFileCheck CheckIntelHex(QByteArrayView text, qint64 chipSize);

// A binary file of `fileSize` bytes for a chip of `chipSize` bytes.
ProgramFileCheck CheckBinary(qint64 fileSize, qint64 chipSize);
