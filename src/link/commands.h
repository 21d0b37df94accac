#pragma once
#include "link/command_frame.h"
#include "link/link.h"
#include "base/session_state.h"

#include <optional>
#include <span>

// The command procedures: a command letter, for "A" and "G" one ReadReply
// whose text is discarded, then the five-byte frame with the flash or the
// EEPROM size.

enum class FrameSize { Flash, Eeprom };

struct CommandSpec {
    char letter;
    FrameSize frame;
    bool readBetween;  // one ReadReply between the letter and the frame
};

// "A", "G", "B", "H", "E", "D", "F".
std::span<const CommandSpec> CommandTable();
const CommandSpec* FindCommand(char letter);

// The size a frame carries: flashSize or eepromSize.
double FrameSizeOf(const SessionState& state, FrameSize frame);

// The frame a command would send for the chip at `chipIndex` of the chip
// list, or nullopt when it cannot be sent: unknown letter, no chip selected
// (negative index), or a size the frame cannot carry (65536 and above).
std::optional<FrameBytes> FrameFor(const SessionState& state, char letter, int chipIndex);

// Runs the command procedure of `letter`: clears replyText, then sends the
// letter, for "A" and "G" reads one reply and discards it, and sends the
// frame; transferSize takes the size the frame carries. Returns false, with
// nothing sent, when FrameFor gives no frame. Returns as soon as the bytes
// are handed to the port; waits for no answer. Throws PortLost (and, from
// the read, OperationStopped) as the Link does.
bool SendCommand(Link& link, char letter, int chipIndex);
