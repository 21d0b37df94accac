// What the programmer must know of a chip beyond the frame: the algorithm
// its family code names, and for AVR chips (chosen by their position in the
// AVR list) what their datasheets say of their serial programming.
#pragma once
#include <stdint.h>

enum algorithm {
    ALG_REFUSED,   // parallel or high-voltage programming only
    ALG_AT89S,     // AT89S51, AT89S52: serial programming over SPI
    ALG_AT89S8252, // AT89S53, AT89S8252: the same with three-byte instructions
    ALG_I2C_SHORT, // 24C01 .. 24C16: one address byte, block bits in the device address
    ALG_I2C_LONG,  // 24C32 .. 24C512: two address bytes
    ALG_MICROWIRE, // 93C46, 93C56, 93C57, 93C66
    ALG_AVR,       // AVR serial programming over SPI
};

enum algorithm algorithm_of(uint8_t family);

// How the end of a write is found.
enum avr_poll {
    POLL_WAIT,   // only by waiting the longest write time
    POLL_VALUE,  // the location reads back its value once written (data polling)
    POLL_READY,  // Poll RDY/BSY
};

// avr_part.flags
#define AVR_NO_ISP 0x01        // no serial programming at all (the ATmega406: JTAG, parallel)
#define AVR_NO_ECHO 0x02       // Programming Enable gives no 0x53 echo (AT90S1200)
#define AVR_CLASSIC_LOCK 0x04  // Write Lock Bits takes bits 2..1 of its second byte
#define AVR_NO_LOCK_READ 0x08  // no Read Lock Bits instruction
#define AVR_NO_FUSES 0x10      // fuses set by a parallel programmer only

struct avr_part {
    uint8_t page_words;   // 0: the flash is written a byte at a time
    uint8_t flags;
    uint8_t flash_poll;   // enum avr_poll
    uint8_t flash_busy;   // what a flash location reads while it is written (POLL_VALUE)
    uint8_t flash_ms;     // the longest flash write (a page or a byte)
    uint8_t eeprom_poll;
    uint8_t eeprom_busy1; // what an EEPROM location reads while it erases
    uint8_t eeprom_busy2; // and while it is written
    uint8_t eeprom_ms;
    uint8_t erase_ms;     // chip erase
    uint8_t config_ms;    // a fuse or lock byte
};

struct avr_part avr_part_of(uint8_t index);

// Configuration bytes that follow a lock's frame, by AVR family.
uint8_t avr_config_count(uint8_t family);

// 24Cxx page size in bytes, by position in the serial list.
uint8_t i2c_page_size(uint8_t index);

// Address bits of a 93Cxx command in 8-bit organisation, by family (one
// fewer in 16-bit organisation).
uint8_t microwire_address_bits(uint8_t family);
