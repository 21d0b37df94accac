#pragma once
#include "ui/program_exit.h"

// Counts the ends of the program instead of ending it.
struct CountingExit final : ProgramExit {
    int count = 0;
    void exitProgram() override { ++count; }
};
