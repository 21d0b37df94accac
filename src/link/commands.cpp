#include "link/commands.h"

namespace {

constexpr CommandSpec kCommands[] = {
    {'A', FrameSize::Flash, true},    // read, verify
    {'G', FrameSize::Eeprom, true},   // AVR EEPROM read
    {'B', FrameSize::Flash, false},   // write, erase
    {'H', FrameSize::Eeprom, false},  // AVR EEPROM write
    {'E', FrameSize::Flash, false},   // signature identification
    {'D', FrameSize::Flash, false},   // lock (configuration bytes follow)
    {'F', FrameSize::Flash, false},   // Philips configuration command
    // The block forms of the transfers (block_protocol.h).
    {'a', FrameSize::Flash, false},
    {'g', FrameSize::Eeprom, false},
    {'b', FrameSize::Flash, false},
    {'h', FrameSize::Eeprom, false},
};

} // namespace

std::span<const CommandSpec> CommandTable()
{
    return kCommands;
}

const CommandSpec* FindCommand(char letter)
{
    for (const CommandSpec& command : kCommands)
        if (command.letter == letter)
            return &command;
    return nullptr;
}

double FrameSizeOf(const SessionState& state, FrameSize frame)
{
    return frame == FrameSize::Flash ? state.flashSize : double(state.eepromSize);
}

std::optional<FrameBytes> FrameFor(const SessionState& state, char letter, int chipIndex)
{
    const CommandSpec* command = FindCommand(letter);
    if (!command)
        return std::nullopt;
    return MakeFrame(state.familyCode, chipIndex, FrameSizeOf(state, command->frame));
}

bool SendCommand(Link& link, char letter, int chipIndex)
{
    SessionState& state = link.state();
    state.replyText.clear();
    const std::optional<FrameBytes> frame = FrameFor(state, letter, chipIndex);
    if (!frame)
        return false;
    const CommandSpec& command = *FindCommand(letter);
    const double size = FrameSizeOf(state, command.frame);
    link.send(QByteArray(1, letter));
    if (command.readBetween) {
        // Whatever waits in the receive buffer now (the handshake's last
        // answer) is not an answer to this command.
        link.readReply();
        state.replyText.clear();
    }
    state.transferSize = size;
    link.send(frame->bytes());
    return true;
}
