// corvena-avr-rig: the programmer's firmware, unmodified, in a simulated
// ATmega328P (simavr), its UART on a pseudo-terminal, a modelled chip on
// its programming pins. The first line printed is the terminal's path.

#include "targets.h"

#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>
#include <sim_io.h>
#include <sim_cycle_timers.h>
#include <avr_ioport.h>
#include <avr_spi.h>
#include <avr_twi.h>
#include <avr_uart.h>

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
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
    std::string firmware;
    std::string target = "ATMega8";
    std::string log;
    std::string dump;
    std::string flashFile;
    std::string eepromFile;
};

void Usage(FILE* to)
{
    std::fprintf(to,
                 "usage: corvena-avr-rig [--target NAME] [--log FILE] [--dump PREFIX]\n"
                 "                       [--flash FILE] [--eeprom FILE] FIRMWARE.elf\n"
                 "Runs the programmer's firmware in a simulated ATmega328P at 16 MHz with its\n"
                 "UART on a pseudo-terminal (the first line printed is its path) and a chip in\n"
                 "its socket. --flash/--eeprom load the chip's memories from binary files\n"
                 "(erased otherwise); on SIGINT or SIGTERM --dump writes PREFIX.flash,\n"
                 "PREFIX.eeprom and PREFIX.config (lock and fuse bytes as hex). --log writes\n"
                 "each piece received as a line of hex, and what the chip would not take.\n"
                 "Chips: %s\n",
                 TargetChipNames().c_str());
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

struct Rig {
    avr_t* avr = nullptr;
    int master = -1;
    int slave = -1;
    bool xoff = false;
    std::deque<std::uint8_t> toFirmware;
    std::string toHost;
    FILE* log = nullptr;
    std::unique_ptr<Target> target;
    IspTarget* isp = nullptr;
    I2cTarget* i2c = nullptr;
    MicrowireTarget* microwire = nullptr;
    avr_irq_t* uartIn = nullptr;
    avr_irq_t* spiIn = nullptr;
    avr_irq_t* twiIn = nullptr;
    avr_irq_t* doPin = nullptr;

    double simSeconds() const { return double(avr->cycle) / double(avr->frequency); }

    void flushToHost()
    {
        while (!toHost.empty()) {
            const ssize_t n = ::write(master, toHost.data(), toHost.size());
            if (n <= 0)
                return;
            toHost.erase(0, std::size_t(n));
        }
    }

    void pumpInput()
    {
        std::uint8_t buffer[256];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            toFirmware.insert(toFirmware.end(), buffer, buffer + n);
            if (log) {
                for (ssize_t i = 0; i < n; ++i)
                    std::fprintf(log, "%02X", buffer[i]);
                std::fprintf(log, "\n");
                std::fflush(log);
            }
        }
        // The UART takes bytes while its input queue has room.
        while (!toFirmware.empty() && !xoff) {
            const std::uint8_t c = toFirmware.front();
            toFirmware.pop_front();
            avr_raise_irq(uartIn, c);
        }
        flushToHost();
    }
};

Rig g_rig;

void UartOut(avr_irq_t*, uint32_t value, void*)
{
    if (std::getenv("RIG_TRACE")) std::fprintf(stderr, "out %02X sim %.6f\n", value & 0xFF, g_rig.simSeconds());
    g_rig.toHost.push_back(char(value & 0xFF));
    g_rig.flushToHost();
}
void UartXon(avr_irq_t*, uint32_t, void*) { g_rig.xoff = false; }
void UartXoff(avr_irq_t*, uint32_t, void*) { g_rig.xoff = true; }

void ResetPin(avr_irq_t*, uint32_t value, void*)
{
    if (!g_rig.isp)
        return;
    g_rig.isp->resetHeld(IsAt89s(g_rig.isp->chip().kind) ? value != 0 : value == 0);
}

void SpiOut(avr_irq_t*, uint32_t value, void*)
{
    const std::uint8_t reply = g_rig.isp ? g_rig.isp->transfer(std::uint8_t(value)) : 0xFF;
    avr_raise_irq(g_rig.spiIn, reply);
}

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

void CsPin(avr_irq_t*, uint32_t value, void*) { if (g_rig.microwire) g_rig.microwire->cs(value != 0); }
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

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (a == "--target") {
            if (!value(o.target)) return false;
        } else if (a == "--log") {
            if (!value(o.log)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--flash") {
            if (!value(o.flashFile)) return false;
        } else if (a == "--eeprom") {
            if (!value(o.eepromFile)) return false;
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

    // simavr reports what it loads on standard output, where only the
    // terminal's path may come first: it goes to standard error.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    elf_firmware_t firmware;
    std::memset(&firmware, 0, sizeof firmware);
    const int loaded = elf_read_firmware(o.firmware.c_str(), &firmware);
    if (loaded != 0) {
        std::fprintf(stderr, "corvena-avr-rig: cannot read %s\n", o.firmware.c_str());
        return 1;
    }
    Rig& r = g_rig;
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
    r.avr->frequency = 16000000;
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
    switch (chip->kind) {
    case TargetKind::Avr:
    case TargetKind::At89s:
    case TargetKind::At89s8252: {
        auto t = std::make_unique<IspTarget>(*chip, clock);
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
        r.doPin = avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 4);
        auto t = std::make_unique<MicrowireTarget>(
            *chip, clock, [](bool level) { avr_raise_irq(g_rig.doPin, level ? 1 : 0); },
            [](double at) {
                const double ahead = at - g_rig.simSeconds();
                const auto cycles = avr_cycle_count_t(std::max(1.0, ahead * double(g_rig.avr->frequency)));
                avr_cycle_timer_register(g_rig.avr, cycles, MicrowireReady, nullptr);
            });
        r.microwire = t.get();
        r.target = std::move(t);
        avr_raise_irq(r.doPin, 1);
        break;
    }
    }
    if ((!o.flashFile.empty() && !LoadFile(o.flashFile, r.target->flash))
        || (!o.eepromFile.empty() && !LoadFile(o.eepromFile, r.target->eeprom))) {
        std::fprintf(stderr, "corvena-avr-rig: cannot read a memory file\n");
        return 1;
    }

    // Pins and units.
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 2), ResetPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_SPI_GETIRQ(0), SPI_IRQ_OUTPUT), SpiOut, nullptr);
    r.spiIn = avr_io_getirq(r.avr, AVR_IOCTL_SPI_GETIRQ(0), SPI_IRQ_INPUT);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT), TwiOut, nullptr);
    r.twiIn = avr_io_getirq(r.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT);
    if (std::getenv("RIG_TRACE"))
        avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_STATUS),
                                [](avr_irq_t*, uint32_t v, void*) { std::fprintf(stderr, "twi status %02X\n", v); }, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 7), CsPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 6), SkPin, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_IOPORT_GETIRQ('D'), 5), DiPin, nullptr);

    uint32_t flags = 0;
    avr_ioctl(r.avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~uint32_t(AVR_UART_FLAG_STDIO);
    avr_ioctl(r.avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), UartOut, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), UartXon, nullptr);
    avr_irq_register_notify(avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), UartXoff, nullptr);
    r.uartIn = avr_io_getirq(r.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);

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
    int state = cpu_Running;
    while (!g_stop && state != cpu_Done && state != cpu_Crashed) {
        // A slice of at most 0.1 ms of simulated time (a sleeping core
        // jumps ahead by whole timer intervals).
        const avr_cycle_count_t until = r.avr->cycle + r.avr->frequency / 10000;
        for (int i = 0; i < 2000 && r.avr->cycle < until && state != cpu_Done && state != cpu_Crashed; ++i)
            state = avr_run(r.avr);
        r.pumpInput();
        const double ahead = r.simSeconds() - (Now() - start);
        if (ahead > 0.0005) {
            // Wait for real time to catch up, or for the host to send.
            pollfd p{r.master, POLLIN, 0};
            const timespec wait{0, long(ahead * 1e9)};
            ppoll(&p, 1, &wait, nullptr);
        }
    }
    if (state == cpu_Crashed)
        std::fprintf(stderr, "corvena-avr-rig: the firmware crashed\n");
    if (r.log) {
        for (const std::string& n : r.target->notes)
            std::fprintf(r.log, "# %s\n", n.c_str());
        std::fclose(r.log);
    }
    Dump(o, *r.target);
    std::printf("simulated %.3f s in %.3f s\n", r.simSeconds(), Now() - start);
    return state == cpu_Crashed ? 1 : 0;
}
