#include "chips.h"

#include <avr/pgmspace.h>

enum algorithm algorithm_of(uint8_t family)
{
    switch (family) {
    case 2: return ALG_AT89S;
    case 9: return ALG_AT89S8252;
    case 3: return ALG_I2C_SHORT;
    case 4: return ALG_I2C_LONG;
    case 5:
    case 6:
    case 7: return ALG_MICROWIRE;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return ALG_AVR;
    default: return ALG_REFUSED;  // 0, 1 AT89C; 8 P89C
    }
}

// By position in the AVR list: page size in words, RDY/BSY polling.
static const struct avr_part parts[] PROGMEM = {
    {16, 1},   //  0 ATTiny13
    {0, 0},    //  1 ATTiny15
    {0, 0},    //  2 AT90S1200
    {0, 0},    //  3 AT90S2313
    {16, 1},   //  4 ATTiny2313
    {32, 0},   //  5 ATMega8515
    {32, 0},   //  6 ATMega8535
    {32, 1},   //  7 ATMega48
    {32, 0},   //  8 ATMega8
    {32, 1},   //  9 ATMega88
    {64, 0},   // 10 ATMega16
    {64, 0},   // 11 ATMega32
    {128, 0},  // 12 ATMega64
    {64, 0},   // 13 ATMega406
    {64, 1},   // 14 ATMega162
    {64, 1},   // 15 ATMega165
    {64, 1},   // 16 ATMega168
    {128, 1},  // 17 ATMega644
};

struct avr_part avr_part_of(uint8_t index)
{
    struct avr_part p = {32, 0};
    if (index < sizeof parts / sizeof parts[0])
        memcpy_P(&p, &parts[index], sizeof p);
    return p;
}

uint8_t avr_config_count(uint8_t family)
{
    switch (family) {
    case 10:
    case 12: return 2;
    case 11:
    case 13: return 3;
    case 14:
    case 15: return 4;
    default: return 0;
    }
}

uint8_t i2c_page_size(uint8_t index)
{
    if (index <= 1)
        return 8;    // 24C01, 24C02
    if (index <= 4)
        return 16;   // 24C04, 24C08, 24C16
    if (index <= 6)
        return 32;   // 24C32, 24C64
    if (index <= 8)
        return 64;   // 24C128, 24C256
    return 128;      // 24C512
}

uint8_t microwire_address_bits(uint8_t family)
{
    switch (family) {
    case 5: return 7;   // 93C46: 128 bytes
    case 6: return 8;   // 93C57: 256 bytes
    default: return 9;  // 93C56 (one address bit unused), 93C66: 512 bytes
    }
}
