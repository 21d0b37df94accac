// In-system programming over SPI: AVR serial programming (target RESET
// low) and AT89S51/52 serial programming (target RESET high).
#pragma once
#include <stdint.h>

// Puts the target into programming mode; 1 when it answered the
// Programming Enable instruction.
uint8_t isp_enter(uint8_t at89);
// Lets the target go: SPI pins released, RESET back to running.
void isp_leave(void);

// One four-byte instruction; returns the byte the target sent with the last.
uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// Waits until the target finished a write: Poll RDY/BSY where the part
// answers it, else the datasheet's longest time `ms`.
void isp_wait_ready(uint8_t can_poll, uint8_t ms);
