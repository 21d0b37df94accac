/*
 * Turns a family code into the ordered steps of a lock, and a step into the value that goes with
 * it. A caller walks the span from LockStepsFor and hands its steps to LockStepValue. The plans
 * are constant data with static lifetime, so a returned span stays valid for the whole program.
 */
#include "ops/lock_bytes.h"

namespace {

using enum LockStep;

// AT90S1200, AT90S2313 (10); ATTiny15 (12).
constexpr LockStep kTwoBytes[] = {Byte1, Pause, Byte2};
// ATTiny13.
constexpr LockStep kTiny13[] = {Byte1, Pause, Byte2, Pause, Byte3};
// ATMega8, ATMega16, ATMega32, ATMega406, ATMega8515, ATMega8535.
constexpr LockStep kThreeBytes[] = {Pause, Byte1, Byte2, Byte3};
// ATMega48/88/168/162/165/64/644 (14); ATTiny2313 (15).
constexpr LockStep kFourBytes[] = {Pause, Byte1, Byte2, Byte3, Byte4};

struct FamilySteps {
    int familyCode;
    std::span<const LockStep> steps;
};

constexpr FamilySteps kPlans[] = {
    {10, kTwoBytes},
    {11, kTiny13},
    {12, kTwoBytes},
    {13, kThreeBytes},
    {14, kFourBytes},
    {15, kFourBytes},
};

} // namespace

std::span<const LockStep> LockStepsFor(int familyCode)
{
    for (const FamilySteps& plan : kPlans)
        if (plan.familyCode == familyCode)
            return plan.steps;
    return {};
}

int LockStepValue(LockStep step, const FuseSelection& selection)
{
    // The mask keeps a byte within 0 to 255, so -1 can only mean a pause: a stored byte1 of -1
    // comes out as 255.
    switch (step) {
    case Byte1: return selection.byte1 & 0xFF;
    case Byte2: return selection.byte2 & 0xFF;
    case Byte3: return selection.byte3 & 0xFF;
    case Byte4: return selection.byte4 & 0xFF;
    case Pause: break;
    }
    return -1;
}
