#include "isp.h"

#include "pins.h"

#include <util/delay.h>

static uint8_t reset_active_high;
// The serial clocks, fastest first: the SPI unit at fck/8, /16, /32, /64 and
// /128 (2 MHz, 1 MHz, 500 kHz, 250 kHz, 125 kHz), then by hand at 16 kHz and
// 2 kHz. An AVR needs SCK high and low for more than 2 of its clocks (3 from
// 12 MHz): 2 MHz serves one from 12 MHz up, 1 MHz one above 4 MHz, 500 kHz
// above 2 MHz, 250 kHz above 1 MHz, 125 kHz one from 1 MHz up (every factory
// setting), 16 kHz one from 128 kHz, 2 kHz one from 16 kHz (128 kHz divided
// by 8). An AT89S51/52 needs SCK below a sixteenth of its crystal, an
// AT89S53/8252 below a fortieth.
static uint8_t speed;
#define SPEEDS 7
#define SPI_SPEEDS 5
#define SAFE_SPEED 4   // 125 kHz: where every chip the catalogue serves started
static const uint8_t spi_control[SPI_SPEEDS] = {
    _BV(SPR0), _BV(SPR0), _BV(SPR1), _BV(SPR1), _BV(SPR1) | _BV(SPR0),
};
static const uint8_t spi_double[SPI_SPEEDS] = {1, 0, 1, 0, 0};
#define BY_HAND_SLOW (SPEEDS - 1)

static uint8_t spi_by_hand(uint8_t out)
{
    uint8_t in = 0;
    for (uint8_t i = 0; i < 8; ++i) {
        if (out & 0x80)
            ISP_PORT |= _BV(ISP_MOSI);
        else
            ISP_PORT &= (uint8_t)~_BV(ISP_MOSI);
        out <<= 1;
        if (speed == BY_HAND_SLOW)
            _delay_us(250);
        else
            _delay_us(31);
        ISP_PORT |= _BV(ISP_SCK);
        in = (uint8_t)(in << 1 | ((ISP_PIN & _BV(ISP_MISO)) ? 1 : 0));
        if (speed == BY_HAND_SLOW)
            _delay_us(250);
        else
            _delay_us(31);
        ISP_PORT &= (uint8_t)~_BV(ISP_SCK);
    }
    return in;
}

// 1 while a byte handed to the SPI unit by isp_post may still be shifting.
static uint8_t posted;

// Waits for the end of a posted byte; the next access to SPDR clears SPIF.
static inline __attribute__((always_inline)) void spi_idle(void)
{
    if (posted) {
        while (!(SPSR & _BV(SPIF)))
            ;
        posted = 0;
    }
}

// A byte through the SPI unit.
static inline __attribute__((always_inline)) uint8_t spi_unit(uint8_t out)
{
    spi_idle();
    SPDR = out;
    while (!(SPSR & _BV(SPIF)))
        ;
    return SPDR;
}

static uint8_t spi(uint8_t out)
{
    if (speed >= SPI_SPEEDS)
        return spi_by_hand(out);
    return spi_unit(out);
}

// The bytes of an instruction back to back through the SPI unit, the speed
// tested once (at 1 MHz a call and a test a byte cost as much as a quarter
// of the bits).
uint8_t isp_command3(uint8_t a, uint8_t b, uint8_t c)
{
    if (speed >= SPI_SPEEDS) {
        spi_by_hand(a);
        spi_by_hand(b);
        return spi_by_hand(c);
    }
    spi_unit(a);
    spi_unit(b);
    return spi_unit(c);
}

void isp_begin(uint8_t a)
{
    if (speed >= SPI_SPEEDS) {
        spi_by_hand(a);
        return;
    }
    spi_idle();
    SPDR = a;
    posted = 1;
}

uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    isp_begin(a);
    return isp_command3(b, c, d);
}

void isp_post(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    isp_command3(a, b, c);
    isp_begin(d);
}

uint8_t isp_busy(void)
{
    return isp_command(0xF0, 0x00, 0x00, 0x00) & 1;
}

static void reset_target(uint8_t held)
{
    if (held == reset_active_high)
        ISP_PORT |= _BV(ISP_RESET);
    else
        ISP_PORT &= (uint8_t)~_BV(ISP_RESET);
}

static void use_speed(uint8_t s)
{
    spi_idle();
    speed = s;
    // The SPI unit for the fastest; the pins by hand for the others.
    SPCR = s < SPI_SPEEDS ? (uint8_t)(_BV(SPE) | _BV(MSTR) | spi_control[s]) : 0;
    SPSR = s < SPI_SPEEDS && spi_double[s] ? _BV(SPI2X) : 0;
}

// One positive pulse on SCK, as long as a bit at this speed: the chip
// counts one bit more, and its bytes fall one bit later.
static void sck_pulse(void)
{
    spi_idle();
    const uint8_t spcr = SPCR;
    SPCR = 0;
    ISP_PORT |= _BV(ISP_SCK);
    if (speed == BY_HAND_SLOW)
        _delay_us(250);
    else
        _delay_us(31);
    ISP_PORT &= (uint8_t)~_BV(ISP_SCK);
    if (speed == BY_HAND_SLOW)
        _delay_us(250);
    else
        _delay_us(31);
    SPCR = spcr;
}

// One Programming Enable; 1 when the chip shows it is in programming mode.
static uint8_t enable_once(enum isp_target target)
{
    switch (target) {
    case ISP_AT89S:
        return isp_command(0xAC, 0x53, 0x00, 0x00) == 0x69;
    case ISP_AVR_NO_ECHO:
        isp_command(0xAC, 0x53, 0x00, 0x00);
        return isp_command(0x30, 0x00, 0x00, 0x00) == 0x1E;  // Atmel's first signature byte
    default: {
        spi(0xAC);
        spi(0x53);
        const uint8_t echo = spi(0x00);
        spi(0x00);
        return echo == 0x53;
    }
    }
}

// A clock faster than the chip allows may still bring a right answer now
// and then: above 125 kHz the chip must also give its signature twice the
// same, and an Atmel one (0x1E first).
static uint8_t signature_byte(enum isp_target target, uint8_t i)
{
    return target == ISP_AT89S ? isp_command(0x28, i, 0x00, 0x00) : isp_command(0x30, 0x00, i, 0x00);
}

static uint8_t signature_steady(enum isp_target target)
{
    uint8_t first[3];
    for (uint8_t i = 0; i < 3; ++i)
        first[i] = signature_byte(target, i);
    if (first[0] != 0x1E)
        return 0;
    for (uint8_t i = 0; i < 3; ++i)
        if (signature_byte(target, i) != first[i])
            return 0;
    return 1;
}

static const uint16_t speed_khz[SPEEDS] = {2000, 1000, 500, 250, 125, 16, 2};
static uint16_t entered_khz;
// The speed programming mode was last entered at, SPEEDS when none was:
// entered again within one command (after a chip erase), the chip is the
// same and so is its clock.
static uint8_t entered_speed = SPEEDS;

uint16_t isp_entered_khz(void)
{
    return entered_khz;
}

void isp_forget_speed(void)
{
    entered_khz = 0;
    entered_speed = SPEEDS;
}

static uint8_t enter_from(enum isp_target target, uint8_t first);

uint8_t isp_enter(enum isp_target target)
{
    reset_active_high = target == ISP_AT89S || target == ISP_AT89S8252;
    // SCK low before RESET is asserted, as the datasheets ask.
    ISP_PORT &= (uint8_t)~(_BV(ISP_SCK) | _BV(ISP_MOSI));
    ISP_DDR |= _BV(ISP_RESET) | _BV(ISP_SCK) | _BV(ISP_MOSI);
    ISP_DDR &= (uint8_t)~_BV(ISP_MISO);
    if (target == ISP_AT89S8252) {
        // Nothing comes back, so nothing tells whether the chip is in step:
        // only a fresh RESET puts it there.
        use_speed(SAFE_SPEED);
        reset_target(1);
        _delay_ms(25);
        isp_command3(0xAC, 0x53, 0x00);
        _delay_ms(1);
        entered_khz = speed_khz[SAFE_SPEED];
        return 1;
    }
    // The speed that served last is tried first; should it fail now, every
    // speed is tried again from the fastest.
    const uint8_t known = entered_speed;
    if (known < SPEEDS && enter_from(target, known))
        return 1;
    return enter_from(target, 0);
}

static uint8_t enter_from(enum isp_target target, uint8_t first)
{
    for (uint8_t s = first; s < SPEEDS; ++s) {
        use_speed(s);
        // A fresh RESET, then at least 20 ms before the first instruction.
        reset_target(0);
        _delay_us(100);
        reset_target(1);
        _delay_ms(25);
        // Above 125 kHz a chip that is out of step is rare, and it is met
        // again at 125 kHz: a few tries only.
        const uint8_t fast = s < SAFE_SPEED;
        const uint8_t attempts = target == ISP_AT89S ? (fast ? 1 : 4) : (fast ? 4 : 32);
        for (uint8_t attempt = 0; attempt < attempts; ++attempt) {
            if (enable_once(target)) {
                if (!fast || signature_steady(target)) {
                    entered_khz = speed_khz[s];
                    entered_speed = s;
                    return 1;
                }
                break;
            }
            if (target == ISP_AT89S) {
                reset_target(0);
                _delay_us(100);
                reset_target(1);
                _delay_ms(25);
            } else {
                sck_pulse();
            }
        }
    }
    return 0;
}

void isp_leave(void)
{
    spi_idle();
    SPCR = 0;
    speed = SAFE_SPEED;
    ISP_DDR &= (uint8_t)~(_BV(ISP_SCK) | _BV(ISP_MOSI));
    ISP_PORT &= (uint8_t)~(_BV(ISP_SCK) | _BV(ISP_MOSI));
    reset_target(0);
    // RESET released as an input with its pull-up, so the target runs.
    ISP_DDR &= (uint8_t)~_BV(ISP_RESET);
    if (reset_active_high)
        ISP_PORT &= (uint8_t)~_BV(ISP_RESET);
    else
        ISP_PORT |= _BV(ISP_RESET);
}
