#pragma once
#include <QBitArray>
#include <QString>

// Where the image in the buffer came from. A production run programs the
// file it names in its log, so it has to know whether the buffer still holds
// that file as loaded, or what replaced it since.
struct ImageOrigin {
    enum class Kind {
        Empty,     // nothing was put in the buffer yet
        File,      // a program file, as loaded
        ChipRead,  // read from a chip (its flash or its EEPROM)
        Edited,    // changed in the buffer window since it was put there
    };
    Kind kind = Kind::Empty;
    // File: the absolute path of the file loaded.
    QString file;
    // File: the bytes the file gives a value for (an Intel HEX file may leave
    // gaps, which the image holds as 00). Empty: every byte of the image.
    QBitArray given;

    static ImageOrigin FromFile(const QString& absolutePath, QBitArray given = {})
    {
        ImageOrigin origin;
        origin.kind = Kind::File;
        origin.file = absolutePath;
        origin.given = std::move(given);
        return origin;
    }
    static ImageOrigin Of(Kind kind)
    {
        ImageOrigin origin;
        origin.kind = kind;
        return origin;
    }
    // Whether the file gave byte `k` (anything not loaded from a file: every byte).
    bool gives(qint64 k) const { return given.isEmpty() || (k >= 0 && k < given.size() && given.testBit(k)); }
};
