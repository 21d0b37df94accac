#pragma once
#include <QString>

// The user's private runtime directory, where the single-instance lock and
// its socket live: CORVENA_RUNTIME_DIR when set, else XDG_RUNTIME_DIR, else
// one chosen here (the system's /run/user/<uid>, or a folder of the user's
// own in the temporary directory, mode 0700, never one that another user
// owns or a symbolic link). Created private when missing. A folder a
// variable names is used only when it belongs to the user and nobody else
// may write to it (not /tmp, not a folder open to all, not another user's,
// not a symbolic link); otherwise the one chosen here is used, and the
// terminal is told so once.
QString RuntimeDirectory();

// Called once before the application object exists: when XDG_RUNTIME_DIR is
// not set, or names a folder that others may write to, sets it to the
// directory chosen above, so that neither Corvena nor Qt uses or warns about
// it.
void SetUpRuntimeDirectory();
