#include "uart.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>

// The line runs 8N1 at the host's 57600 as the USB bridge makes it: an
// exact-rate bridge (FT232R, CH340, CP210x) gives 57600, an Arduino Uno's
// ATmega16U2 gives 58824 (its own USART at 16 MHz, double speed, UBRR 33).
// No one setting of this USART is within the receiver's recommended error
// (1.5 % at double speed) of both: UBRR 34 gives 57143 (0.8 % under 57600,
// 2.9 % under 58824), UBRR 33 gives 58824 (2.1 % over 57600). So the line
// starts at UBRR 34 and the bit time of every "T" the host sends is measured
// on the RX pin, which sets UBRR to the nearest value: the Uno's first probe
// is lost, the next is understood.
#define UART_UBRR_START 34
// UBRR values a measured bit time may give: 44 000 to 76 900 baud.
#define UBRR_LOWEST 25
#define UBRR_HIGHEST 44

// The host waits for an answer after every byte it writes, except during
// the configuration bytes of a lock and the step requests of a read, so a
// small ring suffices; 128 bytes cover a whole burst of "N"s as well.
#define RING_SIZE 128
static volatile uint8_t ring[RING_SIZE];
static volatile uint8_t head, tail;

static volatile uint16_t milliseconds;

ISR(USART_RX_vect)
{
    const uint8_t c = UDR0;
    const uint8_t next = (uint8_t)((head + 1) % RING_SIZE);
    if (next != tail) {
        ring[head] = c;
        head = next;
    }
}

// A millisecond tick (Timer2, CTC at 16 MHz / 64 / 250) that wakes the
// core from idle sleep and counts the waits.
ISR(TIMER2_COMPA_vect)
{
    ++milliseconds;
}

// The bit time of "T": Timer1 runs at 2 MHz, so one bit at double speed is
// UBRR + 1 of its ticks. "T" (0x54) on the line, start and stop bits
// included, is 0001010101: its eight edges come 3, 1, 1, 1, 1, 1 and 1 bits
// apart. The edges of the character are timed on the RX pin as they come.
static volatile uint16_t edge_at[8];
static volatile uint8_t edges;

static void measured(void)
{
    // The bit time from the rising edge after the start bit to the last one,
    // six bits later: the first edge may be seen late (the core waking up).
    const uint16_t span = (uint16_t)(edge_at[7] - edge_at[1]);
    const uint16_t unit = span / 6;
    // Each interval within a quarter of its share.
    for (uint8_t i = 1; i < 8; ++i) {
        const uint16_t d = (uint16_t)(edge_at[i] - edge_at[i - 1]);
        const uint16_t want = i == 1 ? (uint16_t)(3 * unit) : unit;
        if (d < want - want / 4 || d > want + want / 4)
            return;
    }
    const uint16_t ubrr = (uint16_t)((span + 3) / 6) - 1;  // bit time rounded, in ticks
    if (ubrr < UBRR_LOWEST || ubrr > UBRR_HIGHEST || ubrr == UBRR0L)
        return;
    UBRR0L = (uint8_t)ubrr;
}

ISR(PCINT2_vect)
{
    const uint16_t now = TCNT1;
    const uint8_t high = PIND & _BV(PD0);
    // More than 12 bit times since the last edge: whatever came before has
    // ended, and only a falling edge (a start bit) begins a character.
    if (edges && (uint16_t)(now - edge_at[edges - 1]) > 12u * (UBRR_HIGHEST + 1))
        edges = 0;
    if (!edges && high)
        return;
    edge_at[edges++] = now;
    if (edges == 8) {
        measured();
        edges = 0;
    }
}

void uart_init(void)
{
    UBRR0H = 0;
    UBRR0L = UART_UBRR_START;
    UCSR0A = _BV(U2X0);
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00);
    UCSR0B = _BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0);
    // Timer1 free running at 2 MHz, the RX pin's changes timed against it.
    TCCR1A = 0;
    TCCR1B = _BV(CS11);
    PCMSK2 = _BV(PCINT16);
    PCICR |= _BV(PCIE2);
    // The millisecond tick.
    TCCR2A = _BV(WGM21);
    TCCR2B = _BV(CS22);
    OCR2A = 249;
    TIMSK2 = _BV(OCIE2A);
    sei();
}

uint8_t uart_available(void)
{
    return head != tail;
}

uint16_t uart_millis(void)
{
    cli();
    const uint16_t ms = milliseconds;
    sei();
    return ms;
}

// Idles until an interrupt (a received byte or the tick); sei followed by
// sleep leaves no gap in which one could come unnoticed.
static void idle(void)
{
    set_sleep_mode(SLEEP_MODE_IDLE);
    sleep_enable();
    sei();
    sleep_cpu();
    sleep_disable();
}

uint8_t uart_get(void)
{
    for (;;) {
        cli();
        if (head != tail)
            break;
        idle();
    }
    const uint8_t c = ring[tail];
    tail = (uint8_t)((tail + 1) % RING_SIZE);
    sei();
    return c;
}

int16_t uart_get_within(uint16_t ms)
{
    const uint16_t start = uart_millis();
    for (;;) {
        cli();
        if (head != tail) {
            sei();
            return uart_get();
        }
        if ((uint16_t)(milliseconds - start) >= ms) {
            sei();
            return -1;
        }
        idle();
    }
}

void uart_put(uint8_t c)
{
    while (!(UCSR0A & _BV(UDRE0)))
        ;
    UDR0 = c;
}

void uart_puts(const char* s)
{
    while (*s)
        uart_put((uint8_t)*s++);
}

void uart_puts_P(const char* s)
{
    for (char c; (c = (char)pgm_read_byte(s)) != 0; ++s)
        uart_put((uint8_t)c);
}

void uart_put_hex(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    uart_put((uint8_t)digits[b >> 4]);
    uart_put((uint8_t)digits[b & 0x0F]);
}
