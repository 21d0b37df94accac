#pragma once

// A request to end what runs, made by a signal (Ctrl-C, SIGTERM) or by the
// window being closed, honoured only where the programmer is left ready for
// the next command:
// - a transfer of data (write, erase, EEPROM write, configuration bytes) is
//   finished first: the programmer takes every byte until the count of its
//   frame is reached, and would take the next command's bytes as data;
// - any other wait (a read unit, the signature, the handshake's probes)
//   ends at its next poll, as a stop does.
// Process-wide, like the signals that set it.
namespace interruption {

// Counts one more request. Safe to call from a signal handler.
void Request();
// Requests since the last Clear().
int Requests();
inline bool Requested() { return Requests() > 0; }
void Clear();

} // namespace interruption
