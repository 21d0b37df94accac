// The serial line to the host: 8N1 at the rate the host's bridge runs
// (measured on every "T"), received bytes kept by an interrupt in a ring,
// sent bytes by an interrupt from a ring of their own; and the
// millisecond tick the waits count with.
#pragma once
#include <stdint.h>

void uart_init(void);
// The next received byte; waits (the CPU idles) until there is one.
uint8_t uart_get(void);
// A received byte within `ms` milliseconds, or -1 (the CPU idles meanwhile).
int16_t uart_get_within(uint16_t ms);
// Up to `most` of the bytes received so far, into `into`, without waiting;
// how many there were.
uint16_t uart_take(uint8_t* into, uint16_t most);
uint8_t uart_available(void);
void uart_put(uint8_t c);
void uart_puts(const char* s);
// A text in flash (PSTR, PROGMEM).
void uart_puts_P(const char* s);
void uart_put_hex(uint8_t b);
// Milliseconds since start, wrapping round.
uint16_t uart_millis(void);

// A faster line, agreed with the host ("U"): 500000 and 1000000 baud are
// exact at 16 MHz (UBRR 3 and 1, double speed). uart_can_run says whether a
// rate can be set; uart_set_rate waits until what was sent has left, then
// runs the line at `baud` (57600: the host's own rate as measured, with the
// measurement on again) and drops what was received.
uint8_t uart_can_run(uint32_t baud);
void uart_set_rate(uint32_t baud);
uint8_t uart_fast(void);
