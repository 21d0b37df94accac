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

// The agreed faster rates, double speed at 16 MHz: 2 MHz / (UBRR + 1).
#define UBRR_500000 3
#define UBRR_1000000 1
// The host's 57600 as last measured, while the line runs faster.
static uint8_t base_ubrr = UART_UBRR_START;
static uint8_t fast;

// Received bytes wait here. A block write's next block (blocks.h) comes
// while the one before it is written into the chip: the ring holds a whole
// block and its request.
#define RING_SIZE 512
static volatile uint8_t ring[RING_SIZE];
static volatile uint16_t head, tail;

// Bytes to send wait here, so the firmware reads the chip on while the
// line carries what it read.
#define TX_SIZE 64
static volatile uint8_t tx_ring[TX_SIZE];
static volatile uint8_t tx_head, tx_tail;

static volatile uint16_t milliseconds;

ISR(USART_RX_vect)
{
    const uint8_t c = UDR0;
    const uint16_t next = (uint16_t)((head + 1) % RING_SIZE);
    if (next != tail) {
        ring[head] = c;
        head = next;
    }
}

// A millisecond tick (Timer2, CTC at 16 MHz / 64 / 250) that wakes the
// core from idle sleep and counts the waits.
ISR(USART_UDRE_vect)
{
    if (tx_head == tx_tail) {
        UCSR0B &= (uint8_t)~_BV(UDRIE0);
        return;
    }
    UDR0 = tx_ring[tx_tail];
    tx_tail = (uint8_t)((tx_tail + 1) % TX_SIZE);
}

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

// A measurement starts only at a start bit after the line was idle for 12
// bit times or more: inside a burst of characters (a block of data) eight
// edges from anywhere may look like a "T" and give a wrong bit time.
static volatile uint16_t last_edge, last_edge_ms;

ISR(PCINT2_vect)
{
    const uint16_t now = TCNT1;
    const uint8_t high = PIND & _BV(PD0);
    // Timer1 wraps every 32.8 ms: a millisecond or more on the tick is idle
    // whatever it says.
    const uint8_t idle_before = (uint16_t)(milliseconds - last_edge_ms) >= 2
                                || (uint16_t)(now - last_edge) > 12u * (UBRR_HIGHEST + 1);
    last_edge = now;
    last_edge_ms = milliseconds;
    // Whatever came before a pause has ended.
    if (edges && idle_before)
        edges = 0;
    if (!edges && (high || !idle_before))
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
    cli();
    const uint8_t any = head != tail;
    sei();
    return any;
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
    tail = (uint16_t)((tail + 1) % RING_SIZE);
    sei();
    return c;
}

uint16_t uart_take(uint8_t* into, uint16_t most)
{
    cli();
    const uint16_t end = head;
    sei();
    uint16_t at = tail;
    uint16_t n = 0;
    while (n < most && at != end) {
        into[n++] = ring[at];
        at = (uint16_t)((at + 1) % RING_SIZE);
    }
    cli();
    tail = at;
    sei();
    return n;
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

uint8_t uart_can_run(uint32_t baud)
{
    return baud == 57600 || baud == 500000 || baud == 1000000;
}

uint8_t uart_fast(void)
{
    return fast;
}

void uart_set_rate(uint32_t baud)
{
    // The last character leaves the shift register a character time after
    // the ring is empty: two milliseconds cover it at 57600.
    while (tx_head != tx_tail)
        ;
    const uint16_t start = uart_millis();
    while ((uint16_t)(uart_millis() - start) <= 2)
        ;
    cli();
    if (!fast)
        base_ubrr = UBRR0L;
    fast = baud != 57600;
    UBRR0L = baud == 1000000 ? UBRR_1000000 : baud == 500000 ? UBRR_500000 : base_ubrr;
    // The bit time of a "T" is measured at 57600 only: at the faster rates
    // the pin's edges come too fast for it, and nothing there needs it.
    if (fast)
        PCICR &= (uint8_t)~_BV(PCIE2);
    else
        PCICR |= _BV(PCIE2);
    edges = 0;
    tail = head;
    sei();
}

// Waits (interrupts on) while the ring is full.
void uart_put(uint8_t c)
{
    const uint8_t next = (uint8_t)((tx_head + 1) % TX_SIZE);
    while (next == tx_tail)
        ;
    tx_ring[tx_head] = c;
    cli();
    tx_head = next;
    UCSR0B |= _BV(UDRIE0);
    sei();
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
