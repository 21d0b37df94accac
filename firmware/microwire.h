// 93Cxx serial EEPROMs over Microwire, bit-banged, 8-bit or 16-bit words.
#pragma once
#include <stdint.h>

void mw_init(void);
void mw_release(void);
// The organisation the chip answers in: 8 or 16 (bits), 0 when no chip
// answers. `bits8` is its address bits in 8-bit organisation.
uint8_t mw_organisation(uint8_t bits8);
uint16_t mw_read(uint8_t address_bits, uint16_t address, uint8_t width);
// ERASE/WRITE ENABLE before writes, DISABLE after them.
void mw_write_enable(uint8_t address_bits, uint8_t enable);
// Writes one word (`width` bits) and waits for the chip's ready signal on
// DO; 1 when it came within 20 ms.
uint8_t mw_write(uint8_t address_bits, uint16_t address, uint16_t value, uint8_t width);
