#include "blocks.h"

#include "uart.h"

#include <util/crc16.h>

// Between requests the host may think for a while; within one, its bytes
// come back to back (a USB bridge may hold them up for a few milliseconds).
#define REQUEST_GAP_MS 3000
#define WITHIN_REQUEST_MS 100
// What counts as the end of whatever was on its way.
#define QUIET_MS 20

static uint8_t data[BLOCK_BYTES];

uint8_t blocks_is_command(uint8_t c)
{
    switch (c) {
    case 'T': case 'Y': case 'S':
    case 'A': case 'B': case 'D': case 'E': case 'F': case 'G': case 'H':
    case 'a': case 'b': case 'g': case 'h':
        return 1;
    default:
        return 0;
    }
}

static void drain(void)
{
    while (uart_get_within(QUIET_MS) >= 0)
        ;
}

static void put_hex16(uint16_t v)
{
    uart_put_hex((uint8_t)(v >> 8));
    uart_put_hex((uint8_t)v);
}

// The bytes of a block: 0 when the block is past the memory's end.
static uint16_t block_length(uint32_t total, uint16_t number)
{
    const uint32_t start = (uint32_t)number * BLOCK_BYTES;
    if (start >= total)
        return 0;
    return total - start < BLOCK_BYTES ? (uint16_t)(total - start) : BLOCK_BYTES;
}

// The next request's "K": the letter that ends the transfer, -1 when the
// host went quiet, 'K', or 0 for anything else (noise, a damaged "K").
// `noise` counts the requests in a row that were noise. At a faster rate a
// second one is the host speaking at 57600 again (it started afresh, its
// probes garbled here): the transfer ends (-1) and the line goes back to
// 57600, as a character that is no command does between commands. One alone
// is a damaged "K", answered and sent again as ever.
static int16_t next_request(uint8_t* noise)
{
    const int16_t c = uart_get_within(REQUEST_GAP_MS);
    if (c < 0 || c == 'K' || blocks_is_command((uint8_t)c)) {
        *noise = 0;
        return c;
    }
    if (++*noise >= 2 && uart_fast()) {
        drain();
        uart_set_rate(57600);
        return -1;
    }
    return 0;
}

// The block number that follows "K"; -1 when it did not come whole.
static int32_t request_number(uint16_t* crc)
{
    const int16_t lo = uart_get_within(WITHIN_REQUEST_MS);
    if (lo < 0)
        return -1;
    const int16_t hi = uart_get_within(WITHIN_REQUEST_MS);
    if (hi < 0)
        return -1;
    *crc = _crc_ccitt_update(*crc, (uint8_t)lo);
    *crc = _crc_ccitt_update(*crc, (uint8_t)hi);
    return (int32_t)((uint16_t)lo | (uint16_t)hi << 8);
}

int16_t blocks_serve_reads(uint32_t total, block_reader read)
{
    uint8_t noise = 0;
    uart_put('Y');
    for (;;) {
        const int16_t c = next_request(&noise);
        if (c < 0 || (c != 'K' && c != 0))
            return c;
        uint16_t crc = 0xFFFF;
        const int32_t number = c == 'K' ? request_number(&crc) : -1;
        if (number < 0) {
            drain();
            uart_puts("R----");
            continue;
        }
        const uint16_t n = block_length(total, (uint16_t)number);
        const uint32_t start = (uint32_t)number * BLOCK_BYTES;
        uart_put('#');
        uart_put((uint8_t)number);
        uart_put((uint8_t)(number >> 8));
        // Each byte goes out while the next is read from the chip.
        for (uint16_t i = 0; i < n; ++i) {
            const uint8_t b = read(start + i);
            crc = _crc_ccitt_update(crc, b);
            uart_put(b);
        }
        uart_put((uint8_t)crc);
        uart_put((uint8_t)(crc >> 8));
    }
}

int16_t blocks_serve_writes(uint32_t total, block_store store)
{
    uint8_t noise = 0;
    uart_put('Y');
    for (;;) {
        const int16_t c = next_request(&noise);
        if (c < 0 || (c != 'K' && c != 0))
            return c;
        uint16_t crc = 0xFFFF;
        const int32_t number = c == 'K' ? request_number(&crc) : -1;
        uint8_t whole = number >= 0;
        const uint16_t n = whole ? block_length(total, (uint16_t)number) : 0;
        // What has come already is taken at once, the rest as it comes.
        for (uint16_t i = 0; whole && i < n;) {
            const uint16_t got = uart_take(data + i, (uint16_t)(n - i));
            for (uint16_t k = 0; k < got; ++k)
                crc = _crc_ccitt_update(crc, data[i + k]);
            i = (uint16_t)(i + got);
            if (got == 0 && i < n) {
                const int16_t b = uart_get_within(WITHIN_REQUEST_MS);
                if (b < 0)
                    whole = 0;
                else
                    crc = _crc_ccitt_update(crc, data[i++] = (uint8_t)b);
            }
        }
        if (whole) {
            const int16_t lo = uart_get_within(WITHIN_REQUEST_MS);
            const int16_t hi = lo < 0 ? -1 : uart_get_within(WITHIN_REQUEST_MS);
            whole = hi >= 0 && crc == (uint16_t)((uint16_t)lo | (uint16_t)hi << 8);
        }
        if (!whole) {
            drain();
            uart_put('R');
            if (number >= 0)
                put_hex16((uint16_t)number);
            else
                uart_puts("----");
            continue;
        }
        const uint32_t start = (uint32_t)number * BLOCK_BYTES;
        for (uint16_t i = 0; i < n; ++i) {
            if (!store(start + i, data[i])) {
                // What the host sent ahead must not reach the command loop.
                drain();
                const uint32_t at = start + i;
                uart_put('E');
                uart_put_hex((uint8_t)(at >> 16));
                put_hex16((uint16_t)at);
                return -1;
            }
        }
        uart_put('N');
        put_hex16((uint16_t)number);
    }
}
