// The serial line to the host: 57600 8N1, received bytes kept by an
// interrupt in a ring, sent bytes written as soon as the transmitter is free.
#pragma once
#include <stdint.h>

void uart_init(void);
// The next received byte; waits (the CPU idles) until there is one.
uint8_t uart_get(void);
// A received byte within `ms` milliseconds, or -1.
int16_t uart_get_within(uint16_t ms);
uint8_t uart_available(void);
void uart_put(uint8_t c);
void uart_puts(const char* s);
void uart_put_hex(uint8_t b);
