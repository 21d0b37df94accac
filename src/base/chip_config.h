#pragma once

// The four configuration bytes last read from an AVR chip by signature
// identification (byte1 is the lock byte). All 0 at start-up.
struct ChipConfig {
    int byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
    bool operator==(const ChipConfig&) const = default;
};

// What the configuration window's OK button produced, read by the lock.
struct FuseSelection {
    int byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
    bool accepted = false;
};
