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

uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    spi(a);
    spi(b);
    spi(c);
    return spi(d);
}

static void reset_target(uint8_t held)
{
    if (held == reset_active_high)
        ISP_PORT |= _BV(ISP_RESET);
    else
        ISP_PORT &= (uint8_t)~_BV(ISP_RESET);
}

uint8_t isp_enter(uint8_t at89)
{
    reset_active_high = at89;
    // SCK low before RESET is asserted, as both datasheets ask.
    ISP_PORT &= (uint8_t)~(_BV(ISP_SCK) | _BV(ISP_MOSI));
    ISP_DDR |= _BV(ISP_RESET) | _BV(ISP_SCK) | _BV(ISP_MOSI);
    reset_target(1);
    // fck/128 = 125 kHz: below a quarter of the slowest target clock
    // (1 MHz AVR factory setting, 1.2 MHz ATTiny13).
    SPCR = _BV(SPE) | _BV(MSTR) | _BV(SPR1) | _BV(SPR0);
    SPSR = 0;
    for (uint8_t attempt = 0; attempt < 8; ++attempt) {
        _delay_ms(25);
        if (at89) {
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
