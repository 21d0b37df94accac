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

// By position in the AVR list, from the chips' datasheets (serial
// programming instruction sets and their tables of write times; the
// longest time where a range is given, rounded up to the millisecond).
#define P POLL_VALUE
#define R POLL_READY
#define W POLL_WAIT
static const struct avr_part parts[] PROGMEM = {
    //  page  flags                                         flash          eeprom               erase config
    {16, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 5, 5, 5},                                        //  0 ATTiny13
    {0, AVR_CLASSIC_LOCK, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 9, 10},                         //  1 ATTiny15
    {0, AVR_NO_ECHO | AVR_CLASSIC_LOCK | AVR_NO_LOCK_READ | AVR_NO_FUSES,
     W, 0xFF, 9, P, 0x00, 0xFF, 9, 20, 20},                                             //  2 AT90S1200
    {0, AVR_CLASSIC_LOCK | AVR_NO_LOCK_READ | AVR_NO_FUSES,
     P, 0x7F, 9, P, 0x80, 0x7F, 9, 20, 10},                                             //  3 AT90S2313
    {16, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 5, 10, 10},                                      //  4 ATTiny2313
    {32, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 5},                                       //  5 ATMega8515
    {32, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 5},                                       //  6 ATMega8535
    {32, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 4, 50, 5},                                       //  7 ATMega48
    {32, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 5},                                       //  8 ATMega8
    {32, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 4, 10, 5},                                       //  9 ATMega88
    {64, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 10},                                      // 10 ATMega16
    {64, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 5},                                       // 11 ATMega32
    {128, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 10},                                     // 12 ATMega64
    {64, AVR_NO_ISP, W, 0xFF, 5, W, 0xFF, 0xFF, 9, 10, 10},                             // 13 ATMega406
    {64, 0, P, 0xFF, 5, P, 0xFF, 0xFF, 9, 10, 16},                                      // 14 ATMega162
    {64, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 4, 10, 5},                                       // 15 ATMega165
    {64, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 4, 10, 5},                                       // 16 ATMega168
    {128, 0, R, 0xFF, 5, R, 0xFF, 0xFF, 9, 60, 10},                                     // 17 ATMega644
};
#undef P
#undef R
#undef W

struct avr_part avr_part_of(uint8_t index)
{
    struct avr_part p = {0, AVR_NO_ISP, POLL_WAIT, 0xFF, 10, POLL_WAIT, 0xFF, 0xFF, 10, 20, 20};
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
