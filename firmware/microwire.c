#include "microwire.h"

#include "pins.h"

#include <util/delay.h>

// 2 us per clock phase: 250 kHz, within every 93Cxx's limit (1 MHz at 2.5 V
// for the slowest of them).
static void clock_bit(uint8_t bit)
{
    if (bit)
        MW_PORT |= _BV(MW_DI);
    else
        MW_PORT &= (uint8_t)~_BV(MW_DI);
    _delay_us(2);
    MW_PORT |= _BV(MW_SK);
    _delay_us(2);
    MW_PORT &= (uint8_t)~_BV(MW_SK);
}

static uint8_t read_bit(void)
{
    MW_PORT |= _BV(MW_SK);
    _delay_us(2);
    const uint8_t bit = (MW_PIN & _BV(MW_DO)) != 0;
    MW_PORT &= (uint8_t)~_BV(MW_SK);
    _delay_us(2);
    return bit;
}

static uint8_t do_level(void)
{
    _delay_us(2);
    return (MW_PIN & _BV(MW_DO)) != 0;
}

static void select(uint8_t on)
{
    if (on)
        MW_PORT |= _BV(MW_CS);
    else
        MW_PORT &= (uint8_t)~_BV(MW_CS);
    _delay_us(2);
}

// Start bit, two opcode bits and the address, most significant first.
static void instruction(uint8_t opcode, uint8_t address_bits, uint16_t address)
{
    select(1);
    clock_bit(1);
    clock_bit(opcode & 2);
    clock_bit(opcode & 1);
    for (int8_t i = (int8_t)(address_bits - 1); i >= 0; --i)
        clock_bit((address >> i) & 1);
}

void mw_init(void)
{
    MW_PORT &= (uint8_t)~(_BV(MW_CS) | _BV(MW_SK) | _BV(MW_DI));
    MW_PORT |= _BV(MW_DO);  // pull-up: a missing chip reads FF
    MW_DDR |= _BV(MW_CS) | _BV(MW_SK) | _BV(MW_DI);
    MW_DDR &= (uint8_t)~_BV(MW_DO);
}

void mw_release(void)
{
    MW_DDR &= (uint8_t)~(_BV(MW_CS) | _BV(MW_SK) | _BV(MW_DI));
    MW_PORT &= (uint8_t)~(_BV(MW_CS) | _BV(MW_SK) | _BV(MW_DI));
}

uint8_t mw_organisation(uint8_t bits8)
{
    // READ at address 0, watching DO for the dummy 0 after each of the last
    // two address bits.
    select(1);
    clock_bit(1);
    clock_bit(1);
    clock_bit(0);
    for (uint8_t i = 0; i + 1 < bits8; ++i)
        clock_bit(0);
    uint8_t width = 0;
    if (!do_level()) {
        width = 16;
    } else {
        clock_bit(0);
        if (!do_level())
            width = 8;
    }
    select(0);
    return width;
}

uint16_t mw_read(uint8_t address_bits, uint16_t address, uint8_t width)
{
    instruction(2, address_bits, address);
    // The dummy 0 precedes the data.
    uint16_t value = 0;
    for (uint8_t i = 0; i < width; ++i)
        value = (uint16_t)((value << 1) | read_bit());
    select(0);
    return value;
}

void mw_write_enable(uint8_t address_bits, uint8_t enable)
{
    // 00 11xxx enables, 00 00xxx disables.
    instruction(0, address_bits, enable ? (uint16_t)(3u << (address_bits - 2)) : 0);
    select(0);
}

uint8_t mw_write(uint8_t address_bits, uint16_t address, uint16_t value, uint8_t width)
{
    instruction(1, address_bits, address);
    for (int8_t i = (int8_t)(width - 1); i >= 0; --i)
        clock_bit((value >> i) & 1);
    select(0);
    // The write cycle starts with CS low; with CS high again DO is low while
    // the chip is busy and goes high when it is ready (up to 10 ms). A chip
    // ready at once has not started a write cycle: it did not take the word.
    select(1);
    uint8_t ready = 0;
    if (MW_PIN & _BV(MW_DO)) {
        select(0);
        return 0;
    }
    for (uint16_t i = 0; i < 2000; ++i) {
        if (MW_PIN & _BV(MW_DO)) {
            ready = 1;
            break;
        }
        _delay_us(10);
    }
    select(0);
    return ready;
}
