#pragma once

// Ends the program: what the exit button of a message does, and what closing
// a window that ends the program does. The main window closes its port and
// ends the process; the port search window closes its own port and hands on
// to the main window.
class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    virtual void exitProgram() = 0;
};
