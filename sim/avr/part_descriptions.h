#pragma once
// The AVR parts as avrdude's configuration file describes them (Debian's
// avrdude package installs it as /etc/avrdude.conf): signatures, memory
// sizes and pages, the serial programming instructions bit by bit, write
// delays and the values a location reads while it is being written. The
// rig's AVR models take their facts from here, read as data when the rig
// starts; none of it is written down a second time in this program.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One serial programming instruction: 32 bits, most significant first, each
// one of '0' and '1' (fixed), 'x' (any), 'a' (an address bit), 'i' (a data
// bit going in), 'o' (a data bit coming out).
class SpiInstruction {
public:
    SpiInstruction() = default;
    // From avrdude's notation, "0010.0000--0000.aaaa--aaaa.aaaa--oooo.oooo";
    // nullopt when it does not give 32 bits of those letters.
    static std::optional<SpiInstruction> parse(const std::string& text);

    bool empty() const { return bits_.empty(); }
    // The fixed bits of the four bytes are those of this instruction.
    bool matches(const std::uint8_t bytes[4]) const;
    // How many of its bits are fixed: the more, the more particular.
    int fixedBits() const;
    // The address its 'a' bits carry: a bit of the second byte is address
    // bit 8 + its place, one of the third or fourth byte bit = its place.
    unsigned address(const std::uint8_t bytes[4]) const;
    // The value its 'i' bits carry, each at its place in its byte; `mask`
    // gets the places that carry one.
    std::uint8_t input(const std::uint8_t bytes[4], std::uint8_t* mask = nullptr) const;
    // The places of the fourth byte that carry data out ('o').
    std::uint8_t outputMask() const;
    // Whether a bit of the fourth byte is 'o'.
    bool reads() const { return outputMask() != 0; }
    // The four bytes of this instruction for `address` and `data` ('x' as 0).
    void encode(unsigned address, std::uint8_t data, std::uint8_t out[4]) const;
    const std::string& bits() const { return bits_; }

private:
    std::string bits_;  // 32 letters
};

struct MemoryDescription {
    std::string name;
    int size = 0;
    int pageSize = 0;  // bytes; 0 when not given
    bool paged = false;
    int minWriteDelayUs = 0;
    int maxWriteDelayUs = 0;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> readback;
    int mode = 0;  // how avrdude's STK500v2 support writes it (polling method bits)
    std::map<std::string, SpiInstruction> instructions;  // "read", "read_lo", "write_hi", "writepage", ...

    const SpiInstruction* instruction(const std::string& which) const;
    // Writes of this memory may be followed by polling its value (STK500v2
    // mode: word mode bit 2, page mode bit 5).
    bool valuePolling() const { return (mode & 0x04) || (mode & 0x20); }
    // Writes of this memory are followed by Poll RDY/BSY (word mode bit 3,
    // page mode bit 6).
    bool readyBusyPolling() const { return (mode & 0x08) || (mode & 0x40); }
};

struct PartDescription {
    std::string id;    // "m8"
    std::string desc;  // "ATmega8"
    std::vector<std::uint8_t> signature;
    std::string progModes;  // "PM_SPM | PM_ISP | PM_HVPP"
    bool serial = true;     // "serial = no" leaves the part without ISP
    bool at90s1200 = false;
    int chipEraseDelayUs = 0;
    int synchLoops = 0;
    int pollIndex = 0;
    int pollValue = 0;
    int pollMethod = 0;
    SpiInstruction pgmEnable;
    SpiInstruction chipErase;
    std::map<std::string, MemoryDescription> memories;

    const MemoryDescription* memory(const std::string& name) const;
    // Programmed over the serial (ISP) interface at all.
    bool hasIsp() const;
    // The part answers Poll RDY/BSY: its chip erase or one of its
    // memories' writes is polled with it.
    bool answersReadyBusy() const;
};

class PartDescriptions {
public:
    // Reads avrdude's configuration file; false with `error` set when it
    // cannot be read. Parts that name a parent get the parent's description
    // with their own settings over it.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, std::string& error);
    const PartDescription* find(const std::string& id) const;
    std::size_t size() const { return parts_.size(); }

    // Where Debian's avrdude package puts the file; $CORVENA_AVRDUDE_CONF
    // names another.
    static std::string defaultPath();

private:
    std::map<std::string, PartDescription> parts_;
};
