#pragma once
#include <QString>

// A mark in the user's private runtime folder for each programmer left inside
// a transfer (the programmer takes every byte as data until its frame's
// count is reached or it gives up after 3 s without a byte). It is set when
// a transfer opens and removed when it closes; a program that ends inside
// one (a second Ctrl-C, SIGKILL, a crash) leaves it behind, and the next
// program on that programmer, window or command line, sends nothing until
// the programmer has given the transfer up.
//
// Keyed by the device itself (its device number), not by the name it was
// opened under: /dev/ttyUSB0 and a /dev/serial/by-id link to it are one
// programmer. A device that cannot be looked at gets no mark.
namespace transfer_mark {

void Set(const QString& device);
void Clear(const QString& device);
bool IsSet(const QString& device);

} // namespace transfer_mark
