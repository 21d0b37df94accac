// In-system programming over SPI: AVR serial programming (target RESET
// low) and AT89S serial programming (target RESET high).
#pragma once
#include <stdint.h>

enum isp_target {
    ISP_AVR,        // four-byte instructions, Programming Enable echoes 0x53
    ISP_AT89S,      // AT89S51/52: four-byte instructions, answers 0x69
    ISP_AT89S8252,  // AT89S53/8252: three-byte instructions, no answer
};

// Puts the target into programming mode; 1 when it answered the
// Programming Enable instruction (always for ISP_AT89S8252, which has no
// answer to give).
uint8_t isp_enter(enum isp_target target);
// Lets the target go: SPI pins released, RESET back to running.
void isp_leave(void);

// One four-byte instruction; returns the byte the target sent with the last.
uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// One three-byte instruction (AT89S53/8252); the byte sent with the last.
uint8_t isp_command3(uint8_t a, uint8_t b, uint8_t c);

// Waits until the target finished a write: Poll RDY/BSY where the part
// answers it, else the datasheet's longest time `ms`.
void isp_wait_ready(uint8_t can_poll, uint8_t ms);
