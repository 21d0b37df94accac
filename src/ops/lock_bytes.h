#pragma once
#include "base/chip_config.h"

#include <span>

// What follows "D" and its frame when an AVR chip is locked: configuration
// bytes of FuseSelection and the half-second pauses between them, by family
// code. Nothing separates steps that follow each other directly.
enum class LockStep { Pause, Byte1, Byte2, Byte3, Byte4 };

// The steps for a family code; empty for a family without configuration bytes.
std::span<const LockStep> LockStepsFor(int familyCode);

// The byte a step sends; -1 for a pause.
int LockStepValue(LockStep step, const FuseSelection& selection);
