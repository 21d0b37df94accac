#pragma once
#include <QString>

// The four configuration bytes last read from an AVR chip by signature
// identification (byte1 is the lock byte). All 0 at start-up.
struct ChipConfig {
    ChipConfig() = default;
    ChipConfig(int b1, int b2 = 0, int b3 = 0, int b4 = 0, QString from = {})
        : byte1(b1), byte2(b2), byte3(b3), byte4(b4), readFrom(std::move(from))
    {
    }

    int byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
    // The chip whose signature brought these bytes; "" until an identification
    // of an AVR chip succeeded (and again while one runs). Nothing may send
    // configuration bytes worked out from the bytes of another chip.
    QString readFrom;
    // The same four bytes, whichever chip they came from.
    bool operator==(const ChipConfig& o) const
    {
        return byte1 == o.byte1 && byte2 == o.byte2 && byte3 == o.byte3 && byte4 == o.byte4;
    }
    // The bytes were read from the chip named so.
    bool knownFor(const QString& chip) const { return !readFrom.isEmpty() && readFrom == chip; }
};

// What the configuration window's OK button produced, read by the lock.
struct FuseSelection {
    int byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
    bool accepted = false;
};
