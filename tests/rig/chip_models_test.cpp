// The rig's chip models, on a clock of their own: what a chip answers on
// its pins as avrdude's part descriptions and the datasheets describe it,
// and what it does not forgive.
#include "part_descriptions.h"
#include "target_chips.h"
#include "targets.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

const PartDescriptions& Parts()
{
    static PartDescriptions parts = [] {
        PartDescriptions p;
        std::string error;
        if (!p.load(PartDescriptions::defaultPath(), error))
            ADD_FAILURE() << error;
        return p;
    }();
    return parts;
}

// A chip on the bench: its clock, RESET and the SPI bytes.
struct Bench {
    explicit Bench(const char* name, double outsideHz = 8e6)
    {
        const TargetChip* chip = FindTargetChip(name);
        EXPECT_NE(chip, nullptr) << name;
        const SimClock clock = [this] { return now; };
        if (chip->kind == TargetKind::Avr) {
            const PartDescription* part = Parts().find(chip->avrdudeId);
            EXPECT_NE(part, nullptr) << name;
            avr = std::make_unique<AvrTarget>(*chip, *part, clock, outsideHz);
            isp = avr.get();
        } else {
            at89 = std::make_unique<At89sTarget>(*chip, clock, 12e6);
            isp = at89.get();
        }
    }
    // RESET held, and the time a chip needs after it.
    void reset()
    {
        isp->resetHeld(false);
        isp->resetHeld(true);
        now += 0.025;
    }
    std::array<std::uint8_t, 4> send(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                                     double halfPeriod = 4e-6)
    {
        std::array<std::uint8_t, 4> out{};
        const std::uint8_t in[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) {
            out[std::size_t(i)] = isp->transferByte(in[i], halfPeriod);
            now += 16 * halfPeriod;
        }
        return out;
    }
    bool enter() { return send(0xAC, 0x53, 0x00, 0x00)[2] == 0x53; }

    double now = 0;
    std::unique_ptr<AvrTarget> avr;
    std::unique_ptr<At89sTarget> at89;
    IspTarget* isp = nullptr;
};

TEST(AvrModel, ProgrammingEnableEchoesWhereThePartDoes)
{
    Bench mega("ATMega8");
    mega.reset();
    EXPECT_TRUE(mega.enter());
    EXPECT_EQ(mega.send(0x30, 0x00, 0x01, 0x00)[3], 0x93);  // Read Signature Byte 1

    // The AT90S1200 gives no echo; it is in programming mode all the same.
    Bench tiny("AT90S1200", 4e6);
    tiny.reset();
    EXPECT_NE(tiny.send(0xAC, 0x53, 0x00, 0x00)[2], 0x53);
    EXPECT_EQ(tiny.send(0x30, 0x00, 0x00, 0x00)[3], 0x1E);
    EXPECT_EQ(tiny.send(0x30, 0x00, 0x02, 0x00)[3], 0x01);
}

TEST(AvrModel, TooSoonAfterResetOrTooFastForItsClockIsNotHeard)
{
    Bench mega("ATMega8");
    mega.isp->resetHeld(true);
    mega.now += 0.005;  // 5 ms: the chip is not listening yet
    EXPECT_FALSE(mega.enter());
    mega.now += 0.020;
    EXPECT_TRUE(mega.enter());

    // An ATtiny13 from its 128 kHz oscillator divided by 8: 16 kHz, so SCK
    // must stay under 4 kHz. 125 kHz is garbage to it; 2 kHz is not.
    Bench slow("ATTiny13");
    slow.avr->config[1] = 0x6B;
    slow.avr->configChanged();
    EXPECT_DOUBLE_EQ(slow.isp->clockHz(), 16e3);
    slow.reset();
    EXPECT_FALSE(slow.enter());
    slow.reset();
    EXPECT_TRUE(slow.send(0xAC, 0x53, 0x00, 0x00, 250e-6)[2] == 0x53);
}

TEST(AvrModel, OutOfStepUntilSingleClocksBringItBack)
{
    Bench classic("AT90S2313", 4e6);
    classic.isp->outOfStepBits = 3;
    classic.reset();
    EXPECT_FALSE(classic.enter());
    classic.reset();  // a RESET pulse: the chip comes out of it as out of step
    EXPECT_FALSE(classic.enter());
    int pulses = 0;
    while (!classic.enter() && pulses < 32) {
        classic.isp->clock(false, 1e-5, 1e-5);
        ++pulses;
    }
    EXPECT_LT(pulses, 32);
    EXPECT_EQ(classic.send(0x30, 0x00, 0x01, 0x00)[3], 0x91);
}

// While a classic AVR writes a location, that location reads the polling
// values of its part description; a write meanwhile is lost.
TEST(AvrModel, ClassicPollingValuesAndWritesWhileBusy)
{
    Bench b("AT90S2313", 4e6);
    b.reset();
    ASSERT_TRUE(b.enter());
    b.send(0x40, 0x00, 0x10, 0x7F);  // flash low byte of word 0x10: 7F
    EXPECT_EQ(b.send(0x20, 0x00, 0x10, 0x00)[3], 0x7F);  // reads 7F while busy: no sign of anything
    b.send(0x40, 0x00, 0x11, 0x12);  // too soon: lost
    b.now += 0.010;
    EXPECT_EQ(b.send(0x20, 0x00, 0x10, 0x00)[3], 0x7F);
    EXPECT_EQ(b.send(0x20, 0x00, 0x11, 0x00)[3], 0xFF);
    EXPECT_FALSE(b.avr->notes.empty());

    // EEPROM: 80 while the location erases, 7F while it is written.
    b.send(0xC0, 0x00, 0x05, 0x33);
    EXPECT_EQ(b.send(0xA0, 0x00, 0x05, 0x00)[3], 0x80);
    b.now += 0.0045;
    EXPECT_EQ(b.send(0xA0, 0x00, 0x05, 0x00)[3], 0x7F);
    b.now += 0.005;
    EXPECT_EQ(b.send(0xA0, 0x00, 0x05, 0x00)[3], 0x33);
}

TEST(AvrModel, ReadyBusyOnlyWherePartsAnswerIt)
{
    Bench polled("ATMega48");
    polled.reset();
    ASSERT_TRUE(polled.enter());
    polled.send(0xC0, 0x00, 0x01, 0x55);
    EXPECT_EQ(polled.send(0xF0, 0x00, 0x00, 0x00)[3] & 1, 1);
    polled.now += 0.004;
    EXPECT_EQ(polled.send(0xF0, 0x00, 0x00, 0x00)[3] & 1, 0);

    // An ATmega8 has no Poll RDY/BSY: the echo of the third byte comes back,
    // which says nothing about the write.
    Bench plain("ATMega8");
    plain.reset();
    ASSERT_TRUE(plain.enter());
    plain.send(0xC0, 0x00, 0x01, 0x55);
    EXPECT_EQ(plain.send(0xF0, 0x00, 0x00, 0x00)[3], 0x00);
}

// Paged flash: the page buffer, the page write, a page that does not
// program, and the lock bits of the fourth byte.
TEST(AvrModel, PagesAndLockBits)
{
    Bench b("ATMega8");
    b.avr->faults.badPageAt = 0x80;
    b.reset();
    ASSERT_TRUE(b.enter());
    for (std::uint8_t page : {0x00, 0x40}) {  // bytes 0 and 0x80: pages of 64 bytes
        b.send(0x40, 0x00, 0x00, 0xA5);
        b.send(0x48, 0x00, 0x00, 0x5A);
        b.send(0x4C, 0x00, page, 0x00);
        b.now += 0.005;
    }
    EXPECT_EQ(b.avr->flash[0], 0xA5);
    EXPECT_EQ(b.avr->flash[1], 0x5A);
    EXPECT_EQ(b.avr->flash[0x80], 0xFF);  // the bad page
    EXPECT_EQ(b.send(0x28, 0x00, 0x00, 0x00)[3], 0x5A);

    b.send(0xAC, 0xE0, 0x00, 0xFC);  // LB1 and LB2
    b.now += 0.003;
    EXPECT_EQ(b.send(0x58, 0x00, 0x00, 0x00)[3], 0xFC);
    EXPECT_EQ(b.send(0x20, 0x00, 0x00, 0x00)[3], 0xFF);  // no verification
    b.send(0xAC, 0x80, 0x00, 0x00);  // chip erase opens it again
    b.now += 0.011;
    EXPECT_EQ(b.send(0x58, 0x00, 0x00, 0x00)[3], 0xFF);
}

// The AT90S2313 takes its lock bits in the second byte: AC E0 programs both,
// whatever the fourth byte says.
TEST(AvrModel, ClassicLockBitsInTheSecondByte)
{
    Bench b("AT90S2313", 4e6);
    b.reset();
    ASSERT_TRUE(b.enter());
    b.send(0xAC, 0xFD, 0x00, 0x00);  // LB1 only (bit 1 of the second byte at 0)
    b.now += 0.010;
    EXPECT_EQ(b.avr->config[0] & 0x06, 0x04);
    b.send(0xAC, 0xE0, 0x00, 0xFF);
    b.now += 0.010;
    EXPECT_EQ(b.avr->config[0] & 0x06, 0x00);
}

TEST(At89sModel, LockModesInOrderAndReadBack)
{
    Bench b("AT89S52");
    b.reset();
    EXPECT_EQ(b.send(0xAC, 0x53, 0x00, 0x00)[3], 0x69);
    b.send(0xAC, 0xE3, 0x00, 0x00);  // mode 4 at once: not taken
    b.now += 0.001;
    EXPECT_EQ(b.at89->lockMode(), 1);
    for (std::uint8_t mode : {0xE1, 0xE2, 0xE3}) {
        b.send(0xAC, mode, 0x00, 0x00);
        b.now += 0.001;
    }
    EXPECT_EQ(b.at89->lockMode(), 4);
    EXPECT_EQ(b.send(0x24, 0x00, 0x00, 0x00)[3] & 0x1C, 0x1C);
}

} // namespace
