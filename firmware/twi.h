// 24Cxx serial EEPROMs on the TWI (I2C) unit at 100 kHz.
#pragma once
#include <stdint.h>

void twi_init(void);
void twi_release(void);

// Random read of `count` bytes from `address` (sequential after the first).
// `long_address`: two address bytes (24C32 and up); otherwise the address
// bits above 8 go into the device address (block bits of 24C04..24C16).
// Returns 1 when the chip acknowledged.
uint8_t eeprom_read(uint8_t long_address, uint16_t address, uint8_t* data, uint8_t count);
// Writes `count` bytes within one page starting at `address`, then waits
// for the write cycle by acknowledge polling. 1 when the chip took them.
uint8_t eeprom_write(uint8_t long_address, uint16_t address, const uint8_t* data, uint8_t count);
