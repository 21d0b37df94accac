#pragma once

// Ctrl-C, SIGTERM and SIGHUP while a command runs. The first asks the
// command to end where the programmer is left ready (interruption.h: a data
// transfer is finished, a read stops) and says so on standard error; a
// second one ends the program at once, saying that the programmer may still
// wait for data for a few seconds. Installed once the language of the
// messages is known.
void InstallInterruptSignals();
