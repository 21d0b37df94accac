#pragma once
#include <QString>

// The user's private runtime directory, where the single-instance lock and
// its socket live: CORVENA_RUNTIME_DIR when set, else XDG_RUNTIME_DIR, else
// one chosen here (the system's /run/user/<uid>, or a folder of the user's
// own in the temporary directory, mode 0700, never one that another user
// owns or a symbolic link). Created private when missing.
QString RuntimeDirectory();

// Called once before the application object exists: when XDG_RUNTIME_DIR is
// not set, sets it to the directory chosen above, so that neither Corvena
// nor Qt warns about it on the terminal.
void SetUpRuntimeDirectory();
