// corvena-avr-rig: the programmer's firmware, unmodified, in a simulated
// ATmega328P (simavr) on a board: its UART reaches a pseudo-terminal through
// a model of the board's USB bridge (its baud rate, its receiver, its USB
// packets, DTR wired to RESET), and a modelled chip sits on its programming
// pins. The first line printed is the terminal's path.

#include "part_descriptions.h"
#include "serial_line.h"
#include "targets.h"

#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>
#include <sim_io.h>
#include <sim_cycle_timers.h>
#include <sim_time.h>
#include <avr_ioport.h>
#include <avr_spi.h>
#include <avr_twi.h>
#include <avr_uart.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// ATmega328P registers (data addresses) the rig reads to know the UART's and
// the SPI unit's rates.
constexpr int kUbrr0L = 0xC4, kUbrr0H = 0xC5, kUcsr0A = 0xC0, kSpcr = 0x4C, kSpsr = 0x4D, kSpdr = 0x4E;
constexpr double kCpuHz = 16e6;

// Characters the line damages (one bit flipped): the `first`-th character
// that way (counted from 1), and every `every`-th after it; 0: none.
struct LineDamage {
    long first = 0;
    long every = 0;
    long seen = 0;
    // The character as it arrives.
    std::uint8_t pass(std::uint8_t value)
    {
        ++seen;
        if (first <= 0 || seen < first)
            return value;
        if (seen == first || (every > 0 && (seen - first) % every == 0))
            return std::uint8_t(value ^ 0x04);
        return value;
    }
};

bool ParseDamage(const std::string& text, LineDamage& out)
{
    long first = 0, every = 0;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%ld:%ld%c", &first, &every, &tail);
    if (n == 1 || n == 2) {
        if (first < 1 || every < 0)
            return false;
        out.first = first;
        out.every = n == 2 ? every : 0;
        return true;
    }
    return false;
}

struct Options {
    std::string firmware;
    std::string target = "ATMega8";
    std::string board = "direct";
    std::string log;
    std::string dump;
    std::string flashFile;
    std::string eepromFile;
    std::string lines;
    std::string avrdudeConf;
    std::string fuses;
    double clockHz = 0;  // 0: 8 MHz for an AVR, 12 MHz for an AT89S
    std::optional<unsigned> badPage;
    std::vector<TargetFaults::StuckBit> stuck;
    int holdSda = 0;
    bool missing = false;
    int org = 8;
    int outOfStep = 0;
    double latencyMs = -1;
    double bootMs = -1;
    double maxBaud = 0;
    LineDamage damageOut, damageIn;
};

void Usage(FILE* to)
{
    std::fprintf(to,
                 "usage: corvena-avr-rig [--target NAME] [--board NAME] [options] FIRMWARE.elf\n"
                 "Runs the programmer's firmware in a simulated ATmega328P at 16 MHz on a board whose\n"
                 "USB bridge is modelled, its UART on a pseudo-terminal (the first line printed is its\n"
                 "path), and a chip in its socket.\n"
                 "  --board NAME         %s (default direct): the bridge's baud rate, receiver and USB\n"
                 "                       packets; DTR resets the board (see --lines)\n"
                 "  --lines SOCKET       take the modem lines from this datagram socket (what the\n"
                 "                       preloaded libcorvena-rig-lines.so of a host program sends)\n"
                 "  --latency-ms MS      the bridge's packet timer; --boot-ms MS the bootloader's wait\n"
                 "  --max-baud BAUD      the fastest rate the bridge runs (a host asking more gets it)\n"
                 "  --flash/--eeprom FILE  the chip's memories from binary files (erased otherwise)\n"
                 "  --fuses B1,B2,B3,B4  an AVR's lock and fuse bytes instead of the factory's\n"
                 "  --clock-hz HZ        the crystal or oscillator on the chip's board\n"
                 "  --bad-page ADDR      the page (or byte) holding ADDR does not program\n"
                 "  --stuck-bit ADDR:BIT:0|1  a bit of the main memory stuck at a level (repeatable)\n"
                 "  --hold-sda N         a 24Cxx holding SDA low until it has seen N clocks\n"
                 "  --missing            no chip in the socket\n"
                 "  --org 8|16           a 93Cxx's ORG pin: 8-bit (default) or 16-bit words\n"
                 "  --damage-out N[:EVERY]  the programmer's Nth character (from 1) reaches the host with\n"
                 "                       a bit flipped, and every EVERYth after it; --damage-in N[:EVERY]\n"
                 "                       the same for the host's characters to the programmer\n"
                 "  --out-of-step BITS   an ISP chip that comes out of RESET that many bits out of step\n"
                 "  --avrdude-conf FILE  avrdude's part descriptions (default %s)\n"
                 "  --dump PREFIX        on SIGINT or SIGTERM write PREFIX.flash, PREFIX.eeprom and\n"
                 "                       PREFIX.config (lock and fuse bytes as hex)\n"
                 "  --log FILE           each piece received as a line of hex, the modem lines, the\n"
                 "                       UART's rate, what the chip would not take and, when the rig\n"
                 "                       stops, the last characters each way\n"
                 "Chips: %s\n",
                 BridgeNames(), PartDescriptions::defaultPath().c_str(), TargetChipNames().c_str());
}

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool LoadFile(const std::string& path, std::vector<std::uint8_t>& into)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i < bytes.size() && i < into.size(); ++i)
        into[i] = std::uint8_t(bytes[i]);
    return true;
}

void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A character on its way: due at `at` seconds of simulated time.
struct Pending {
    double at;
    std::uint8_t value;
};

// A character from the host reaching the programmer: the level of the RX
// pin from a moment on, and the character itself for the UART at its start.
struct LineEvent {
    avr_cycle_count_t at;
    bool level;   // of the RX pin
    int value;    // >= 0: the character starts here
};

struct Rig {
    avr_t* avr = nullptr;
    avr_uart_t* uart = nullptr;
    Bridge bridge{};
    // The rate the host's end asks (its terminal's settings) and the one the
    // bridge runs for it.
    int hostBaud = 57600;
    double bridgeBaud = 57600;
    double packetAt = -1;  // the packet the last characters wait for
    int packetHeld = 0;
    int master = -1;
    int slave = -1;
    int linesSocket = -1;
    FILE* log = nullptr;
    std::unique_ptr<Target> target;
    IspTarget* isp = nullptr;
    I2cTarget* i2c = nullptr;
    MicrowireTarget* microwire = nullptr;
    avr_irq_t* uartIn = nullptr;
    avr_irq_t* spiIn = nullptr;
    avr_irq_t* twiIn = nullptr;

    // Host to programmer: characters the bridge has from USB and sends one
    // after the other; the RX pin's edges and the characters, at their cycle.
    std::deque<Pending> toBoard;
    double wireFreeAt = 0;
    std::deque<LineEvent> edges;
    // Programmer to host: characters the bridge holds for its next packet.
    std::deque<Pending> toHost;
    std::string unwritten;  // due, not yet taken by the terminal
    LineDamage damageOut, damageIn;

    // The board's reset: DTR as last set, and the bootloader's time.
    bool dtr = false;
    double bootUntil = -1;

    // SPI by hand: the levels of SCK and MOSI and when SCK last changed.
    bool mosi = false;
    double sckRose = -1, sckFell = -1;
    bool misoNext = true;

    // Measured: the time from one character to the next in a burst.
    struct Burst {
        long count = 0;
        double total = 0;
        double last = -1;
        void add(double at, double characterTime)
        {
            if (last >= 0 && at - last < 1.5 * characterTime) {
                ++count;
                total += at - last;
            }
            last = at;
        }
    } outBurst, inBurst;

    // The levels driven from outside on ports B, C and D.
    std::uint8_t outsideMask[3] = {};
    std::uint8_t outsideValue[3] = {};

    double simSeconds() const { return double(avr->cycle) / double(avr->frequency); }
    avr_cycle_count_t cycleAt(double seconds) const { return avr_cycle_count_t(seconds * double(avr->frequency)); }

    // The UART's rate as the firmware set it.
    bool doubleSpeed() const { return avr->data[kUcsr0A] & 0x02; }
    double uartBaud() const
    {
        const unsigned ubrr = unsigned(avr->data[kUbrr0L]) | (unsigned(avr->data[kUbrr0H] & 0x0F) << 8);
        return UsartBaud(kCpuHz, ubrr, doubleSpeed());
    }
    // simavr times a character at the rate it saw when UBRR0L was written,
    // before U2X, and with 11 bits: the UART's own timing, 10 bits at its
    // present rate, is put back before every character.
    void fixUartTiming()
    {
        if (!uart)
            return;
        uart->cycles_per_byte = avr_cycle_count_t(std::llround(10.0 * kCpuHz / uartBaud()));
        if (uart->cycles_per_byte != lastCyclesPerByte) {
            lastCyclesPerByte = uart->cycles_per_byte;
            char text[64];
            std::snprintf(text, sizeof text, "the UART runs %.0f baud", uartBaud());
            trace(text);
        }
    }
    avr_cycle_count_t lastCyclesPerByte = 0;

    // The last characters each way, for the log when the rig stops.
    std::deque<std::string> recent;
    void remember(const char* way, std::uint8_t value)
    {
        char text[48];
        std::snprintf(text, sizeof text, "%.6f %s %02X", simSeconds(), way, value);
        recent.push_back(text);
        if (recent.size() > 64)
            recent.pop_front();
    }

    void trace(const char* what)
    {
        if (log) {
            std::fprintf(log, "# %.6f %s\n", simSeconds(), what);
            std::fflush(log);
        }
    }

    void flushToHost()
    {
        while (!unwritten.empty()) {
            const ssize_t n = ::write(master, unwritten.data(), unwritten.size());
            if (n <= 0)
                return;
            unwritten.erase(0, std::size_t(n));
        }
    }

    bool booting() const { return simSeconds() < bootUntil; }

    void scheduleEdges();
    void resetBoard();
    void followHostRate();
    void pump();
};

Rig g_rig;

void DriveFromOutside(char port, int bit, bool level);
void ResetCore();

avr_cycle_count_t EdgeDue(avr_t* avr, avr_cycle_count_t when, void*)
{
    Rig& r = g_rig;
    while (!r.edges.empty() && r.edges.front().at <= when) {
        const LineEvent e = r.edges.front();
        r.edges.pop_front();
        if (std::getenv("RIG_TRACE"))
            std::fprintf(stderr, "rx pin %d at cycle %llu (due %llu)\n", int(e.level),
                         (unsigned long long)avr->cycle, (unsigned long long)e.at);
        DriveFromOutside('D', 0, e.level);
        if (e.value >= 0) {
            // What the UART makes of it at the rate the firmware set.
            r.inBurst.add(double(e.at) / double(avr->frequency), 10.0 / r.bridgeBaud);
            r.fixUartTiming();
            r.remember("in", std::uint8_t(e.value));
            avr_raise_irq(r.uartIn, Received(std::uint8_t(e.value), r.bridgeBaud, r.uartBaud(),
                                             UsartSamplesPerBit(r.doubleSpeed()),
                                             UsartTolerance(r.doubleSpeed())));
        }
    }
    return r.edges.empty() ? 0 : r.edges.front().at;
}

void Rig::scheduleEdges()
{
    avr_cycle_timer_cancel(avr, EdgeDue, nullptr);
    if (!edges.empty())
        avr_cycle_timer_register(avr, edges.front().at > avr->cycle ? edges.front().at - avr->cycle : 1, EdgeDue,
                                 nullptr);
}

// A reset of the programmer's core: its pins are inputs again, its port
// registers 0; the chip sees its lines fall back (simavr's reset tells no
// pin's hook).
void ResetCore()
{
    Rig& r = g_rig;
    avr_reset(r.avr);
    const std::pair<char, int> watched[] = {{'B', 2}, {'B', 3}, {'B', 5}, {'C', 5}, {'D', 5}, {'D', 6}, {'D', 7}};
    for (const auto& [port, bit] : watched)
        avr_raise_irq(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ(port), bit), 0);
}

void Rig::resetBoard()
{
    // The bootloader has the chip now; characters on their way are lost.
    trace("DTR on: the board resets");
    bootUntil = simSeconds() + bridge.bootSeconds;
    toBoard.clear();
    edges.clear();
    ResetCore();
}

// The rate a terminal's settings name; 0 for one this rig does not know.
int BaudOf(speed_t speed)
{
    struct Rate {
        speed_t speed;
        int baud;
    };
    static const Rate kRates[] = {
        {B9600, 9600},     {B19200, 19200},     {B38400, 38400},     {B57600, 57600},
        {B115200, 115200}, {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
        {B576000, 576000}, {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000},
        {B1500000, 1500000}, {B2000000, 2000000},
    };
    for (const Rate& r : kRates)
        if (r.speed == speed)
            return r.baud;
    return 0;
}

// The host sets its end's rate on the terminal (tcsetattr, as a serial
// port takes it); the bridge follows, as a USB bridge follows the host's
// line coding request.
void Rig::followHostRate()
{
    termios t{};
    if (tcgetattr(slave, &t) != 0)
        return;
    const int baud = BaudOf(cfgetospeed(&t));
    if (baud == 0 || baud == hostBaud)
        return;
    hostBaud = baud;
    bridgeBaud = BridgeBaud(bridge, baud);
    char text[80];
    std::snprintf(text, sizeof text, "the host asks %d baud: the bridge runs %.0f", baud, bridgeBaud);
    trace(text);
}

// Everything the terminal and the lines socket have, and what is due.
void Rig::pump()
{
    const double now = simSeconds();
    if (linesSocket >= 0) {
        char text[16];
        for (;;) {
            const ssize_t n = ::recv(linesSocket, text, sizeof text - 1, MSG_DONTWAIT);
            if (n <= 0)
                break;
            text[n] = 0;
            trace((std::string("lines ") + text).c_str());
            const bool on = n >= 2 && text[0] == 'D' && text[1] == '1';
            if (on && !dtr && bridge.resetsOnDtr)
                resetBoard();
            dtr = on;
        }
    }
    followHostRate();
    std::uint8_t buffer[256];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Into the bridge at the next USB frame, then out one after another.
        for (ssize_t i = 0; i < n; ++i) {
            const double start = ToBoardAt(bridge, now, wireFreeAt);
            wireFreeAt = start + 10.0 / bridgeBaud;
            toBoard.push_back({start, damageIn.pass(buffer[i])});
        }
        if (log) {
            for (ssize_t i = 0; i < n; ++i)
                std::fprintf(log, "%02X", buffer[i]);
            std::fprintf(log, "\n");
            std::fflush(log);
        }
    }
    // On the wire at their very cycle (a sleeping core wakes for them).
    bool newEdges = false;
    while (!toBoard.empty()) {
        const Pending c = toBoard.front();
        toBoard.pop_front();
        if (c.at < bootUntil)
            continue;  // the bootloader's
        const double bit = 1.0 / bridgeBaud;
        const avr_cycle_count_t first = std::max(cycleAt(c.at), avr->cycle + 1);
        edges.push_back({first, false, c.value});
        bool level = false;
        for (int j = 1; j <= 9; ++j) {
            const bool b = j == 9 ? true : bool((c.value >> (j - 1)) & 1);
            if (b != level) {
                edges.push_back({first + cycleAt(j * bit), b, -1});
                level = b;
            }
        }
        newEdges = true;
    }
    if (newEdges)
        scheduleEdges();
    while (!toHost.empty() && toHost.front().at <= simSeconds()) {
        unwritten.push_back(char(toHost.front().value));
        toHost.pop_front();
    }
    flushToHost();
}

void UartOut(avr_irq_t*, uint32_t value, void*)
{
    Rig& r = g_rig;
    r.fixUartTiming();
    r.remember("out", std::uint8_t(value));
    const double baud = r.uartBaud();
    const double start = r.simSeconds();
    r.outBurst.add(start, 10.0 / baud);
    if (std::getenv("RIG_TRACE"))
        std::fprintf(stderr, "out %02X sim %.6f\n", value & 0xFF, start);
    // Complete on the wire after its ten bits; the bridge sends it with its
    // next USB packet.
    const double done = start + 10.0 / baud;
    double packet = ToHostAt(r.bridge, done);
    if (r.bridge.packetBytes > 0 && packet > done) {
        // A buffer that fills goes to the host at once, with what it held.
        if (packet != r.packetAt) {
            r.packetAt = packet;
            r.packetHeld = 0;
        }
        if (++r.packetHeld >= r.bridge.packetBytes) {
            for (auto it = r.toHost.rbegin(); it != r.toHost.rend() && it->at == packet; ++it)
                it->at = done;
            packet = done;
            r.packetAt = -1;
        }
    }
    r.toHost.push_back({packet, r.damageOut.pass(Received(std::uint8_t(value), baud, r.bridgeBaud,
                                                          r.bridge.samplesPerBit, r.bridge.tolerance))});
}

void ResetPin(avr_irq_t*, uint32_t value, void*)
{
    Rig& r = g_rig;
    if (!r.isp)
        return;
    r.isp->resetHeld(IsAt89s(r.isp->chip().kind) ? value != 0 : value == 0);
    DriveFromOutside('B', 4, r.isp->miso());
}

// The SPI unit's clock divider as the firmware set it: 2 to 128.
double SpiDivider()
{
    static const int kDivider[4] = {4, 16, 64, 128};
    double divider = kDivider[g_rig.avr->data[kSpcr] & 3];
    if (g_rig.avr->data[kSpsr] & 1)
        divider /= 2;
    return divider;
}

// The SPI unit's byte, reported as its transfer ends (simavr times it): the
// chip has seen its eight clocks at the unit's rate, and the byte it shifted
// out is in the unit before the firmware reads it.
void SpiOut(avr_irq_t*, uint32_t value, void*)
{
    Rig& r = g_rig;
    const double sck = kCpuHz / SpiDivider();
    const std::uint8_t reply = r.isp ? r.isp->transferByte(std::uint8_t(value), 0.5 / sck) : 0xFF;
    if (std::getenv("RIG_TRACE"))
        std::fprintf(stderr, "spi %02X -> %02X sim %.6f sck %.0f\n", value & 0xFF, reply, r.simSeconds(), sck);
    avr_raise_irq(r.spiIn, reply);
}

// simavr ends every byte of the SPI unit 100 us after SPDR was written,
// whatever its clock (an SCK of 80 kHz); the unit takes 8 periods of SCK.
// The end simavr has just scheduled is moved there.
void SpdrWritten(avr_irq_t*, uint32_t, void*)
{
    Rig& r = g_rig;
    const avr_cycle_count_t simavrEnd = r.avr->cycle + avr_usec_to_cycles(r.avr, 100);
    for (avr_cycle_timer_slot_p t = r.avr->cycle_timers.timer; t; t = t->next) {
        if (t->when != simavrEnd || t->timer == EdgeDue)
            continue;
        const avr_cycle_timer_t timer = t->timer;
        void* const param = t->param;
        avr_cycle_timer_cancel(r.avr, timer, param);
        avr_cycle_timer_register(r.avr, avr_cycle_count_t(8 * SpiDivider()), timer, param);
        return;
    }
}

// SCK, MOSI and MISO moved by hand (the SPI unit off).
void SckPin(avr_irq_t* irq, uint32_t value, void*)
{
    Rig& r = g_rig;
    if (!r.isp || bool(value) == bool(irq->value))
        return;
    const double now = r.simSeconds();
    if (value) {
        const double low = r.sckFell >= 0 ? now - r.sckFell : 1.0;
        const double high = r.sckRose >= 0 && r.sckFell >= r.sckRose ? r.sckFell - r.sckRose : 1.0;
        r.isp->clock(r.mosi, low, high);
        r.misoNext = r.isp->miso();
        r.sckRose = now;
    } else {
        r.sckFell = now;
        DriveFromOutside('B', 4, r.misoNext);
    }
}

void MosiPin(avr_irq_t*, uint32_t value, void*) { g_rig.mosi = value != 0; }

void TwiOut(avr_irq_t*, uint32_t value, void*)
{
    if (!g_rig.i2c)
        return;
    avr_twi_msg_irq_t m;
    m.u.v = value;
    if (std::getenv("RIG_TRACE"))
        std::fprintf(stderr, "twi msg %02X addr %02X data %02X\n", m.u.twi.msg, m.u.twi.addr, m.u.twi.data);
    g_rig.i2c->message(std::uint8_t(m.u.twi.msg), std::uint8_t(m.u.twi.addr), std::uint8_t(m.u.twi.data),
                       [](std::uint8_t msg, std::uint8_t addr, std::uint8_t data) {
                           avr_raise_irq(g_rig.twiIn, avr_twi_irq_msg(msg, addr, data));
                       });
}

// SCL clocked by hand: a chip holding SDA lets it go after its byte.
void SclPin(avr_irq_t* irq, uint32_t value, void*)
{
    Rig& r = g_rig;
    if (!r.i2c || !value || irq->value)
        return;
    const bool held = r.i2c->holdingSda();
    r.i2c->sclRising();
    if (held && !r.i2c->holdingSda()) {
        r.trace("the 24Cxx lets SDA go");
        DriveFromOutside('C', 4, true);
    }
}

void CsPin(avr_irq_t*, uint32_t value, void*)
{
    if (std::getenv("RIG_TRACE"))
        std::fprintf(stderr, "cs %u sim %.6f\n", value, g_rig.simSeconds());
    if (g_rig.microwire)
        g_rig.microwire->cs(value != 0);
}
void DiPin(avr_irq_t*, uint32_t value, void*) { if (g_rig.microwire) g_rig.microwire->di(value != 0); }
void SkPin(avr_irq_t* irq, uint32_t value, void*)
{
    // Only the rising edge clocks.
    if (g_rig.microwire && value && !irq->value)
        g_rig.microwire->skRising();
}

avr_cycle_count_t MicrowireReady(avr_t*, avr_cycle_count_t, void*)
{
    if (g_rig.microwire)
        g_rig.microwire->ready();
    return 0;
}

// The rig keeps real time itself (below); simavr's own sleeping is not wanted.
void NoSleep(avr_t*, avr_cycle_count_t) {}

bool ParseStuck(const std::string& text, TargetFaults::StuckBit& out)
{
    unsigned address = 0;
    int bit = 0, value = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%i:%d:%d%c", reinterpret_cast<int*>(&address), &bit, &value, &tail) != 3)
        return false;
    if (bit < 0 || bit > 7 || (value != 0 && value != 1))
        return false;
    out = {address, bit, value == 1};
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        const auto number = [&](double& into) {
            if (!value(v))
                return false;
            char* end = nullptr;
            into = std::strtod(v.c_str(), &end);
            return end && *end == 0;
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (a == "--target") {
            if (!value(o.target)) return false;
        } else if (a == "--board") {
            if (!value(o.board)) return false;
        } else if (a == "--log") {
            if (!value(o.log)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--flash") {
            if (!value(o.flashFile)) return false;
        } else if (a == "--eeprom") {
            if (!value(o.eepromFile)) return false;
        } else if (a == "--lines") {
            if (!value(o.lines)) return false;
        } else if (a == "--avrdude-conf") {
            if (!value(o.avrdudeConf)) return false;
        } else if (a == "--fuses") {
            if (!value(o.fuses)) return false;
        } else if (a == "--clock-hz") {
            if (!number(o.clockHz) || o.clockHz < 1000) return false;
        } else if (a == "--latency-ms") {
            if (!number(o.latencyMs) || o.latencyMs < 0.125) return false;
        } else if (a == "--max-baud") {
            if (!number(o.maxBaud) || o.maxBaud < 1200) return false;
        } else if (a == "--boot-ms") {
            if (!number(o.bootMs) || o.bootMs < 0) return false;
        } else if (a == "--bad-page") {
            double at = 0;
            if (!number(at) || at < 0) return false;
            o.badPage = unsigned(at);
        } else if (a == "--stuck-bit") {
            TargetFaults::StuckBit s{};
            if (!value(v) || !ParseStuck(v, s)) return false;
            o.stuck.push_back(s);
        } else if (a == "--hold-sda") {
            double n = 0;
            if (!number(n) || n < 1 || n > 9) return false;
            o.holdSda = int(n);
        } else if (a == "--missing") {
            o.missing = true;
        } else if (a == "--org") {
            double n = 0;
            if (!number(n) || (n != 8 && n != 16)) return false;
            o.org = int(n);
        } else if (a == "--damage-out" || a == "--damage-in") {
            if (!value(v) || !ParseDamage(v, a == "--damage-out" ? o.damageOut : o.damageIn)) return false;
        } else if (a == "--out-of-step") {
            double n = 0;
            if (!number(n) || n < 0 || n > 31) return false;
            o.outOfStep = int(n);
        } else if (!a.empty() && a[0] != '-' && o.firmware.empty()) {
            o.firmware = a;
        } else {
            return false;
        }
    }
    return !o.firmware.empty();
}

void Dump(const Options& o, const Target& t)
{
    if (o.dump.empty())
        return;
    SaveFile(o.dump + ".flash", t.flash);
    SaveFile(o.dump + ".eeprom", t.eeprom);
    std::ofstream config(o.dump + ".config", std::ios::trunc);
    char text[32];
    std::snprintf(text, sizeof text, "%02X,%02X,%02X,%02X\n", t.config[0], t.config[1], t.config[2], t.config[3]);
    config << text;
}

avr_uart_t* FindUart(avr_t* avr)
{
    for (avr_io_t* io = avr->io_port; io; io = io->next)
        if (io->kind && std::strcmp(io->kind, "uart") == 0 && reinterpret_cast<avr_uart_t*>(io)->name == '0')
            return reinterpret_cast<avr_uart_t*>(io);
    return nullptr;
}

// A pin of port `port` driven from outside the chip: simavr puts an input's
// level back to its internal pull-up after every write to the port, unless
// the level is the port's "external" one.
void DriveFromOutside(char port, int bit, bool level)
{
    Rig& r = g_rig;
    const int i = port - 'B';
    if (i < 0 || i > 2)
        return;
    r.outsideMask[i] |= std::uint8_t(1u << bit);
    if (level)
        r.outsideValue[i] |= std::uint8_t(1u << bit);
    else
        r.outsideValue[i] &= std::uint8_t(~(1u << bit));
    avr_ioport_external_t e{};
    e.name = std::uint8_t(port);
    e.mask = r.outsideMask[i];
    e.value = r.outsideValue[i];
    avr_ioctl(r.avr, AVR_IOCTL_IOPORT_SET_EXTERNAL(port), &e);
    avr_raise_irq(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ(port), bit), level ? 1 : 0);
    // The PIN register too: a reset clears it, and a level raised again
    // unchanged reaches no hook.
    constexpr int kPin[3] = {0x23, 0x26, 0x29};  // PINB, PINC, PIND
    if (level)
        r.avr->data[kPin[i]] |= std::uint8_t(1u << bit);
    else
        r.avr->data[kPin[i]] &= std::uint8_t(~(1u << bit));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage(stderr);
        return 2;
    }
    const TargetChip* chip = FindTargetChip(o.target);
    if (!chip) {
        std::fprintf(stderr, "corvena-avr-rig: no chip named %s\n", o.target.c_str());
        Usage(stderr);
        return 2;
    }
    const std::optional<Bridge> bridge = FindBridge(o.board);
    if (!bridge) {
        std::fprintf(stderr, "corvena-avr-rig: no board named %s\n", o.board.c_str());
        return 2;
    }
    Rig& r = g_rig;
    r.bridge = *bridge;
    if (o.maxBaud > 0)
        r.bridge.maxBaud = o.maxBaud;
    r.bridgeBaud = BridgeBaud(r.bridge, r.hostBaud);
    r.damageOut = o.damageOut;
    r.damageIn = o.damageIn;
    if (o.latencyMs > 0)
        r.bridge.toHostInterval = o.latencyMs * 1e-3;
    if (o.bootMs >= 0)
        r.bridge.bootSeconds = o.bootMs * 1e-3;

    PartDescriptions parts;
    const PartDescription* part = nullptr;
    if (chip->kind == TargetKind::Avr) {
        std::string error;
        const std::string path = o.avrdudeConf.empty() ? PartDescriptions::defaultPath() : o.avrdudeConf;
        if (!parts.load(path, error)) {
            std::fprintf(stderr, "corvena-avr-rig: %s (Debian's avrdude package installs it)\n", error.c_str());
            return 1;
        }
        part = parts.find(chip->avrdudeId);
        if (!part) {
            std::fprintf(stderr, "corvena-avr-rig: %s does not describe %s\n", path.c_str(), chip->avrdudeId);
            return 1;
        }
    }

    // simavr reports what it loads on standard output, where only the
    // terminal's path may come first: it goes to standard error.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // What simavr reads of the ELF stays for the whole run (its symbols back
    // the core's code lines), held from a static so that a leak check sees it
    // as kept; with room to spare, since a libsimavr built with ELF_SYMBOLS
    // has fields past the end of the struct its header declares without it.
    static void* const firmwareBlock = std::calloc(1, sizeof(elf_firmware_t) + 512);
    elf_firmware_t& firmware = *static_cast<elf_firmware_t*>(firmwareBlock);
    const int loaded = elf_read_firmware(o.firmware.c_str(), &firmware);
    if (loaded != 0) {
        std::fprintf(stderr, "corvena-avr-rig: cannot read %s\n", o.firmware.c_str());
        return 1;
    }
    r.avr = avr_make_mcu_by_name("atmega328p");
    if (!r.avr) {
        std::fprintf(stderr, "corvena-avr-rig: simavr has no atmega328p\n");
        return 1;
    }
    avr_init(r.avr);
    r.avr->log = std::getenv("RIG_TRACE_SIMAVR") ? LOG_TRACE : LOG_NONE;
    avr_load_firmware(r.avr, &firmware);
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    r.avr->frequency = std::uint32_t(kCpuHz);
    r.avr->sleep = NoSleep;

    if (!o.log.empty()) {
        r.log = std::fopen(o.log.c_str(), "w");
        if (!r.log) {
            std::fprintf(stderr, "corvena-avr-rig: cannot write %s\n", o.log.c_str());
            return 1;
        }
    }

    // The chip in the socket.
    const SimClock clock = [] { return g_rig.simSeconds(); };
    if (!o.missing) {
        switch (chip->kind) {
        case TargetKind::Avr: {
            auto t = std::make_unique<AvrTarget>(*chip, *part, clock, o.clockHz > 0 ? o.clockHz : 8e6);
            r.isp = t.get();
            r.target = std::move(t);
            break;
        }
        case TargetKind::At89s: {
            auto t = std::make_unique<At89sTarget>(*chip, clock, o.clockHz > 0 ? o.clockHz : 12e6);
            r.isp = t.get();
            r.target = std::move(t);
            break;
        }
        case TargetKind::At89s8252: {
            auto t = std::make_unique<At89s8252Target>(*chip, clock, o.clockHz > 0 ? o.clockHz : 12e6);
            r.isp = t.get();
            r.target = std::move(t);
            break;
        }
        case TargetKind::I2c: {
            auto t = std::make_unique<I2cTarget>(*chip, clock);
            r.i2c = t.get();
            r.target = std::move(t);
            break;
        }
        case TargetKind::Microwire: {
            auto t = std::make_unique<MicrowireTarget>(
                *chip, clock, o.org == 16,
                [](bool level) {
                    if (std::getenv("RIG_TRACE"))
                        std::fprintf(stderr, "do %d sim %.6f\n", int(level), g_rig.simSeconds());
                    DriveFromOutside('D', 4, level);
                },
                [](double at) {
                    const double ahead = at - g_rig.simSeconds();
                    const auto cycles = avr_cycle_count_t(std::max(1.0, ahead * double(g_rig.avr->frequency)));
                    avr_cycle_timer_register(g_rig.avr, cycles, MicrowireReady, nullptr);
                });
            r.microwire = t.get();
            r.target = std::move(t);
            break;
        }
        }
        if ((!o.flashFile.empty() && !LoadFile(o.flashFile, r.target->flash))
            || (!o.eepromFile.empty() && !LoadFile(o.eepromFile, r.target->eeprom))) {
            std::fprintf(stderr, "corvena-avr-rig: cannot read a memory file\n");
            return 1;
        }
        if (!o.fuses.empty()) {
            unsigned b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            const int n = std::sscanf(o.fuses.c_str(), "%x,%x,%x,%x", &b[0], &b[1], &b[2], &b[3]);
            if (n < 1) {
                std::fprintf(stderr, "corvena-avr-rig: --fuses takes hex bytes: FF,E1,D9\n");
                return 2;
            }
            for (int i = 0; i < n; ++i)
                r.target->config[i] = std::uint8_t(b[i]);
            if (auto* avrTarget = dynamic_cast<AvrTarget*>(r.target.get()))
                avrTarget->configChanged();
        }
        r.target->faults.badPageAt = o.badPage;
        r.target->faults.stuckBits = o.stuck;
        for (const TargetFaults::StuckBit& s : o.stuck)
            r.target->storeMain(s.address, r.target->flash[s.address % r.target->flash.size()], false);
        if (r.isp)
            r.isp->outOfStepBits = o.outOfStep;
        if (r.i2c && o.holdSda > 0)
            r.i2c->holdSda(o.holdSda);
    }

    // Pins and units.
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 2), ResetPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 5), SckPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 3), MosiPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_SPI_GETIRQ(0), SPI_IRQ_OUTPUT), SpiOut, nullptr);
    r.spiIn = avr_io_getirq(r.avr, AVR_IOCTL_SPI_GETIRQ(0), SPI_IRQ_INPUT);
    avr_irq_register_notify(avr_iomem_getirq(r.avr, kSpdr, nullptr, AVR_IOMEM_IRQ_ALL), SpdrWritten, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT), TwiOut, nullptr);
    r.twiIn = avr_io_getirq(r.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('C'), 5), SclPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 7), CsPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 6), SkPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 5), DiPin, nullptr);

    uint32_t flags = 0;
    avr_ioctl(r.avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~uint32_t(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(r.avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), UartOut, nullptr);
    r.uartIn = avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    r.uart = FindUart(r.avr);
    if (!r.uart) {
        std::fprintf(stderr, "corvena-avr-rig: simavr's atmega328p has no UART 0\n");
        return 1;
    }
    // The levels outside drives: the idle line, a missing chip's floating
    // outputs (pulled up), a 24Cxx holding SDA.
    const auto driveInputs = [&] {
        DriveFromOutside('D', 0, true);
        DriveFromOutside('D', 4, true);
        DriveFromOutside('B', 4, r.isp ? r.isp->miso() : true);
        DriveFromOutside('C', 4, !(r.i2c && r.i2c->holdingSda()));
    };
    driveInputs();

    // The modem lines, from the host program's preloaded library.
    if (!o.lines.empty()) {
        r.linesSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        if (r.linesSocket < 0 || o.lines.size() >= sizeof at.sun_path) {
            std::fprintf(stderr, "corvena-avr-rig: cannot make the lines socket\n");
            return 1;
        }
        std::strcpy(at.sun_path, o.lines.c_str());
        ::unlink(at.sun_path);
        if (bind(r.linesSocket, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            std::perror("corvena-avr-rig: lines socket");
            return 1;
        }
    }

    // The pseudo-terminal: raw, and held open on our side too, so the host
    // can close and open it again.
    r.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (r.master < 0 || grantpt(r.master) != 0 || unlockpt(r.master) != 0) {
        std::perror("corvena-avr-rig: pseudo-terminal");
        return 1;
    }
    const char* path = ptsname(r.master);
    r.slave = ::open(path, O_RDWR | O_NOCTTY);
    termios raw{};
    if (r.slave < 0 || tcgetattr(r.slave, &raw) != 0) {
        std::perror("corvena-avr-rig: pseudo-terminal");
        return 1;
    }
    cfmakeraw(&raw);
    // 57600 until the host asks another rate.
    cfsetispeed(&raw, B57600);
    cfsetospeed(&raw, B57600);
    tcsetattr(r.slave, TCSANOW, &raw);
    std::printf("%s\n", path);
    std::fflush(stdout);

    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // Run: simulated time never ahead of real time, so every wait of the
    // firmware lasts as long as on a board, and an idle firmware costs
    // next to nothing.
    const double start = Now();
    double maxBehind = 0;  // the most simulated time fell behind real time
    int state = cpu_Running;
    bool wasBooting = false;
    while (!g_stop && state != cpu_Done && state != cpu_Crashed) {
        // A slice of at most 0.1 ms of simulated time (a sleeping core
        // jumps ahead by whole timer intervals).
        const avr_cycle_count_t until = r.avr->cycle + r.avr->frequency / 10000;
        if (r.booting()) {
            // The bootloader waits: the firmware does not run.
            r.avr->cycle = until;
            wasBooting = true;
        } else {
            if (wasBooting) {
                // The bootloader starts the firmware.
                wasBooting = false;
                ResetCore();
                r.edges.clear();
                r.fixUartTiming();
                driveInputs();
                r.trace("the firmware starts");
            }
            for (int i = 0; i < 2000 && r.avr->cycle < until && state != cpu_Done && state != cpu_Crashed; ++i)
                state = avr_run(r.avr);
        }
        r.pump();
        const double ahead = r.simSeconds() - (Now() - start);
        maxBehind = std::max(maxBehind, -ahead);
        if (ahead > 0.0005) {
            // Wait for real time to catch up, or for the host to send.
            pollfd p[2] = {{r.master, POLLIN, 0}, {r.linesSocket, POLLIN, 0}};
            const timespec wait{0, long(ahead * 1e9)};
            ppoll(p, r.linesSocket >= 0 ? 2 : 1, &wait, nullptr);
        }
    }
    if (state == cpu_Crashed)
        std::fprintf(stderr, "corvena-avr-rig: the firmware crashed\n");
    if (r.log) {
        if (r.target)
            for (const std::string& n : r.target->notes)
                std::fprintf(r.log, "# %s\n", n.c_str());
        for (const std::string& line : r.recent)
            std::fprintf(r.log, "# last: %s\n", line.c_str());
        std::fclose(r.log);
    }
    if (r.target)
        Dump(o, *r.target);
    if (!o.lines.empty())
        ::unlink(o.lines.c_str());
    std::printf("simulated %.3f s in %.3f s, at most %.3f s behind\n", r.simSeconds(), Now() - start, maxBehind);
    const auto perCharacter = [](const Rig::Burst& b) { return b.count ? b.total / double(b.count) * 1e6 : 0.0; };
    std::printf("line: %ld characters to the host in bursts, %.1f us each; %ld from the host, %.1f us each\n",
                r.outBurst.count, perCharacter(r.outBurst), r.inBurst.count, perCharacter(r.inBurst));
    return state == cpu_Crashed ? 1 : 0;
}
