// What the programmer must know of a chip beyond the frame: the algorithm
// its family code names, and for AVR chips (chosen by their position in
// the AVR list) the flash page and whether the chip answers "Poll RDY/BSY".
#pragma once
#include <stdint.h>

enum algorithm {
    ALG_REFUSED,   // parallel or high-voltage programming only
    ALG_AT89S,     // AT89S51, AT89S52: serial programming over SPI
    ALG_AT89S8252, // AT89S53, AT89S8252: the same with three-byte instructions
    ALG_I2C_SHORT, // 24C01 .. 24C16: one address byte, block bits in the device address
    ALG_I2C_LONG,  // 24C32 .. 24C512: two address bytes
    ALG_MICROWIRE, // 93C46, 93C56, 93C57, 93C66 in 8-bit organisation
    ALG_AVR,       // AVR serial programming over SPI
};

enum algorithm algorithm_of(uint8_t family);

struct avr_part {
    uint8_t page_words;  // 0: the flash is written a byte at a time
    uint8_t can_poll;    // answers 0xF0 (Poll RDY/BSY)
};

struct avr_part avr_part_of(uint8_t index);

// Configuration bytes that follow a lock's frame, by AVR family.
uint8_t avr_config_count(uint8_t family);

// 24Cxx page size in bytes, by position in the serial list.
uint8_t i2c_page_size(uint8_t index);

// Address bits of a 93Cxx command in 8-bit organisation, by family.
uint8_t microwire_address_bits(uint8_t family);
