// 93Cxx serial EEPROMs over Microwire, bit-banged, 8-bit organisation.
#pragma once
#include <stdint.h>

void mw_init(void);
void mw_release(void);
uint8_t mw_read(uint8_t address_bits, uint16_t address);
// ERASE/WRITE ENABLE before writes, DISABLE after them.
void mw_write_enable(uint8_t address_bits, uint8_t enable);
// Writes one byte and waits for the chip's ready signal on DO; 1 when it
// came within 20 ms.
uint8_t mw_write(uint8_t address_bits, uint16_t address, uint8_t value);
