// In-system programming over SPI: AVR serial programming (target RESET
// low) and AT89S serial programming (target RESET high), at the fastest
// serial clock the chip takes.
#pragma once
#include <stdint.h>

enum isp_target {
    ISP_AVR,          // four-byte instructions, Programming Enable echoes 0x53
    ISP_AVR_NO_ECHO,  // the AT90S1200: no echo; its signature tells it is there
    ISP_AT89S,        // AT89S51/52: four-byte instructions, answers 0x69
    ISP_AT89S8252,    // AT89S53/8252: three-byte instructions, no answer
};

// Puts the target into programming mode at the fastest serial clock it
// takes; 1 when it answered. At each clock, fastest first, RESET is asserted
// afresh, and after the datasheet's wait Programming Enable is sent (an AVR:
// one SCK pulse between two tries, which brings a chip out of step back in
// step; an AT89S: a RESET pulse): a few times at 2 MHz, 1 MHz, 500 kHz and
// 250 kHz, where the chip must also read its signature back twice the same;
// up to 32 times at 125 kHz, 16 kHz and 2 kHz, for a chip whose own clock is
// too slow for the faster ones. An AT89S53/8252 has no answer to give: 1
// always, at 125 kHz. Entered again before isp_forget_speed() (after a chip
// erase, within one command), the speed that served last is tried first.
uint8_t isp_enter(enum isp_target target);
// The serial clock (kHz) of the last programming mode entered since
// isp_forget_speed(); 0 when none was.
uint16_t isp_entered_khz(void);
void isp_forget_speed(void);

// Lets the target go: SPI pins released, RESET back to running.
void isp_leave(void);

// One four-byte instruction; returns the byte the target sent with the last.
uint8_t isp_command(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// An instruction whose answer is not needed (Load Program Memory Page): it
// returns while its last byte is still shifting, so the caller's work for
// the next one overlaps it; the next access to the target waits for it.
void isp_post(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// A four-byte instruction in two steps: its first byte handed over (it
// shifts while the caller works on), then the other three with
// isp_command3, which returns the byte sent with the last.
void isp_begin(uint8_t a);
// One three-byte instruction (AT89S53/8252); the byte sent with the last.
uint8_t isp_command3(uint8_t a, uint8_t b, uint8_t c);

// Poll RDY/BSY (for the parts that have it): 1 while the target is busy.
uint8_t isp_busy(void);
