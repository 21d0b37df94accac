/*
 * Compares the old and new configuration bytes bit by bit and reports the changes that could cut
 * off access to the chip. The layout's caption identifies each bit, and a small table tells which
 * transition of that bit is dangerous. It only reports: nothing is stopped or altered here.
 */
#include "fuses/lockout_guard.h"

#include "fuses/fuse_layouts.h"

#include <cstring>

namespace {

enum class When { Programmed, Unprogrammed, Changed };

struct GuardedBit {
    const char* caption;
    bool prefix;  // every caption that starts with it (CKSEL, CKSEL0...)
    When when;
    FuseDanger danger;
};

// The prefix entry covers CKSEL0 to CKSEL3 as well as the single CKSEL of the ATMega406.
constexpr GuardedBit kGuardedBits[] = {
    {"RSTDISBL", false, When::Programmed, FuseDanger::ResetDisabled},
    {"DWEN", false, When::Programmed, FuseDanger::DebugWireEnabled},
    {"SPIEN", false, When::Unprogrammed, FuseDanger::SerialProgOff},
    {"CKSEL", true, When::Changed, FuseDanger::ClockSourceChanged},
};

const GuardedBit* GuardFor(const char* caption)
{
    for (const GuardedBit& g : kGuardedBits) {
        const bool match = g.prefix ? std::strncmp(caption, g.caption, std::strlen(g.caption)) == 0
                                    : std::strcmp(caption, g.caption) == 0;
        if (match)
            return &g;
    }
    return nullptr;
}

// Only transitions count: an RSTDISBL that was already 0 and stays 0 is not reported.
bool Risky(When when, int oldValue, int newValue)
{
    switch (when) {
    case When::Programmed: return oldValue == 1 && newValue == 0;
    case When::Unprogrammed: return oldValue == 0 && newValue == 1;
    case When::Changed: return oldValue != newValue;
    }
    return false;
}

} // namespace

std::vector<RiskyFuseChange> RiskyFuseChanges(const FuseLayout* layout, const ChipConfig& before,
                                              const std::array<int, 4>& after, const std::array<bool, 4>& sent)
{
    std::vector<RiskyFuseChange> changes;
    if (!layout)
        return changes;
    const std::array<int, 4> old{before.byte1, before.byte2, before.byte3, before.byte4};
    for (int k = 0; k < 4; ++k) {
        if (!sent[k])
            continue;
        for (int j = 0; j < 8; ++j) {
            const char* caption = layout->bytes[k].captions[j];
            const GuardedBit* guard = caption ? GuardFor(caption) : nullptr;
            if (!guard)
                continue;
            // If byte 2 of an ATMega8 goes from 0xE1 to 0xE4, bit 0 falls and bit 2 rises, which
            // gives two entries, CKSEL0 and CKSEL2.
            const int was = (old[k] >> j) & 1;
            const int now = (after[k] >> j) & 1;
            if (Risky(guard->when, was, now))
                changes.push_back({k + 1, j, QString::fromLatin1(caption), was, now, guard->danger});
        }
    }
    return changes;
}
