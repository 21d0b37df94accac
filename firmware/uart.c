#include "uart.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <util/delay.h>

// 16 MHz with U2X: UBRR = 16e6 / (8 * 57600) - 1 = 33.7, so 34 gives
// 57143 baud, 0.8 % slow: well inside what 8N1 on both ends tolerates.
#define UART_UBRR 34

// The host waits for an answer after every byte it writes, except during
// the configuration bytes of a lock and the step requests of a read, so a
// small ring suffices; 128 bytes cover a whole burst of "N"s as well.
#define RING_SIZE 128
static volatile uint8_t ring[RING_SIZE];
static volatile uint8_t head, tail;

ISR(USART_RX_vect)
{
    const uint8_t c = UDR0;
    const uint8_t next = (uint8_t)((head + 1) % RING_SIZE);
    if (next != tail) {
        ring[head] = c;
        head = next;
    }
}

void uart_init(void)
{
    UBRR0H = 0;
    UBRR0L = UART_UBRR;
    UCSR0A = _BV(U2X0);
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00);
    UCSR0B = _BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0);
}

uint8_t uart_available(void)
{
    return head != tail;
}

uint8_t uart_get(void)
{
    for (;;) {
        cli();
        if (head != tail)
            break;
        // Idle until the next interrupt; sei followed by sleep leaves no
        // gap in which a byte could arrive unnoticed.
        set_sleep_mode(SLEEP_MODE_IDLE);
        sleep_enable();
        sei();
        sleep_cpu();
        sleep_disable();
    }
    const uint8_t c = ring[tail];
    tail = (uint8_t)((tail + 1) % RING_SIZE);
    sei();
    return c;
}

int16_t uart_get_within(uint16_t ms)
{
    for (uint32_t waited = 0; waited < (uint32_t)ms * 10; ++waited) {
        if (uart_available())
            return uart_get();
        _delay_us(100);
    }
    return -1;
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

void uart_put_hex(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    uart_put((uint8_t)digits[b >> 4]);
    uart_put((uint8_t)digits[b & 0x0F]);
}
