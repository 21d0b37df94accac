#include "isp.h"

#include "pins.h"

#include <util/delay.h>

static uint8_t reset_active_high;

static uint8_t spi(uint8_t out)
{
    SPDR = out;
    while (!(SPSR & _BV(SPIF)))
        ;
    return SPDR;
}

uint8_t isp_command3(uint8_t a, uint8_t b, uint8_t c)
{
    spi(a);
    spi(b);
    return spi(c);
}

uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    isp_command3(a, b, c);
    return spi(d);
}

static void reset_target(uint8_t held)
{
    if (held == reset_active_high)
        ISP_PORT |= _BV(ISP_RESET);
    else
        ISP_PORT &= (uint8_t)~_BV(ISP_RESET);
}

uint8_t isp_enter(enum isp_target target)
{
    reset_active_high = target != ISP_AVR;
    // SCK low before RESET is asserted, as the datasheets ask.
    ISP_PORT &= (uint8_t)~(_BV(ISP_SCK) | _BV(ISP_MOSI));
    ISP_DDR |= _BV(ISP_RESET) | _BV(ISP_SCK) | _BV(ISP_MOSI);
    reset_target(1);
    // fck/128 = 125 kHz: below a quarter of the slowest AVR clock (1 MHz
    // factory setting, 1.2 MHz ATTiny13), a sixteenth of an AT89S51/52's
    // crystal from 2 MHz up, a fortieth of an AT89S53/8252's from 5 MHz up.
    SPCR = _BV(SPE) | _BV(MSTR) | _BV(SPR1) | _BV(SPR0);
    SPSR = 0;
    if (target == ISP_AT89S8252) {
        // Nothing comes back, so nothing tells whether the chip is in step:
        // only a fresh RESET puts it there.
        _delay_ms(25);
        isp_command3(0xAC, 0x53, 0x00);
        _delay_ms(1);
        return 1;
    }
    for (uint8_t attempt = 0; attempt < 8; ++attempt) {
        _delay_ms(25);
        if (target == ISP_AT89S) {
            // AT89S5x echo 0x69 in the fourth byte.
            if (isp_command(0xAC, 0x53, 0x00, 0x00) == 0x69)
                return 1;
        } else {
            spi(0xAC);
            spi(0x53);
            const uint8_t echo = spi(0x00);
            spi(0x00);
            if (echo == 0x53)
                return 1;
        }
        // Out of step: a positive pulse on RESET and once more.
        reset_target(0);
        _delay_us(100);
        reset_target(1);
    }
    return 0;
}

void isp_leave(void)
{
    SPCR = 0;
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

void isp_wait_ready(uint8_t can_poll, uint8_t ms)
{
    if (!can_poll) {
        while (ms--)
            _delay_ms(1);
        return;
    }
    // Bit 0 of the answer to 0xF0 is 1 while the part is busy. Give up
    // after twice the datasheet's time.
    for (uint16_t i = 0; i < (uint16_t)ms * 20; ++i) {
        if (!(isp_command(0xF0, 0x00, 0x00, 0x00) & 1))
            return;
        _delay_us(100);
    }
}
