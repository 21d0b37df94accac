#pragma once
#include <span>

// The tables behind signature decoding, kept as data so that each row can be
// held against the chip maker's codes one by one.

namespace signature_table {

// One line of the message window. A converted line passes through
// VniToUnicode; the others are appended as stored.
struct Line {
    const char* text = nullptr;  // nullptr: no line
    bool converted = false;
};

// Which reply pair fills each ChipConfig byte (0: the byte keeps its value).
struct ConfigPairs {
    int byte1 = 0, byte2 = 0, byte3 = 0, byte4 = 0;
};

inline constexpr ConfigPairs kKeep{0, 0, 0, 0};
inline constexpr ConfigPairs kOrderA{6, 4, 5, 7};      // byte2 p4, byte3 p5, byte1 p6, byte4 p7
inline constexpr ConfigPairs kOrderB{4, 5, 6, 7};      // byte1 p4, byte2 p5, byte3 p6, byte4 p7
inline constexpr ConfigPairs kSmallAvr{4, 5, 0, 0};    // byte1 p4, byte2 p5
inline constexpr ConfigPairs kTiny13{4, 6, 5, 0};      // byte1 p4, byte3 p5, byte2 p6

// A row of the Atmel table (maker code "1E"). Rows are tried in order; the
// first whose pair 2 and pair 3 match is taken. A null pair 3 matches any
// pair 3 (the "any other" rows follow the exact ones).
// The lines are appended in order; when the row selects a position, the
// selection falls after the first line (the chip name).
struct AtmelRow {
    const char* pair2;
    const char* pair3;
    Line lines[2];
    int position;  // -1: the selection stays
    ConfigPairs config;
};

// A rule of the Philips decoding (maker code "15"): the pair's text, the line
// it appends and the position it selects (-1: none).
struct PairRule {
    const char* pair;
    Line line;
    int position;
};

std::span<const AtmelRow> AtmelRows();
std::span<const PairRule> PhilipsChipRules();   // pair 3
std::span<const PairRule> PhilipsLockRules();   // pair 4
std::span<const PairRule> PhilipsClockRules();  // pair 5

// Chips of the AVR group whose configuration bytes come in pairs 4 and 5
// when the maker code is not Atmel's.
std::span<const char* const> SmallAvrChips();

} // namespace signature_table
