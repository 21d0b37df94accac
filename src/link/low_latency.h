#pragma once

// The low-latency mode of a serial driver (Linux): the driver passes received
// bytes on at once instead of gathering them first. A USB bridge answers each
// reply faster: an FTDI bridge waits 1 ms instead of its 16 ms latency timer.
enum class LowLatency {
    NotAsked,   // no device open, or not on this platform
    Granted,    // switched on by the request
    AlreadyOn,  // it was on before
    Refused,    // the driver has no such mode (a pseudo-terminal) or said no
};

// Asks the driver of the open device `fd` for low-latency mode. Best effort:
// a refusal leaves the device as it was and is not an error.
LowLatency RequestLowLatency(int fd);
// Switches the mode off again after a request that was Granted (best effort,
// silent: the device may be gone).
void ReleaseLowLatency(int fd);
