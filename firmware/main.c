// The programmer: answers Corvena's commands on the serial line and does
// the chip-level work for the chip the command's frame names.
//
// Every command is a letter and a frame of five bytes: family code, the
// chip's position in its list, size low and high byte, 0. The family code
// chooses the algorithm (chips.h); the size counts bytes, and 16-bit words
// for the flash of an AVR chip.

#include "chips.h"
#include "isp.h"
#include "microwire.h"
#include "twi.h"
#include "uart.h"

#include <avr/io.h>
#include <util/delay.h>

// A transfer that sees no byte for this long is given up, so a host that
// stopped half-way can start again with "T".
#define PHASE_TIMEOUT_MS 3000

static uint8_t family, chip;
static uint16_t frame_size;
static int16_t pushed_back = -1;  // a byte that ended a read and starts the next command

static uint8_t next_byte(void)
{
    if (pushed_back >= 0) {
        const uint8_t c = (uint8_t)pushed_back;
        pushed_back = -1;
        return c;
    }
    return uart_get();
}

// A byte of a transfer, or -1 when the host went quiet.
static int16_t transfer_byte(void)
{
    return uart_get_within(PHASE_TIMEOUT_MS);
}

static uint8_t read_frame(void)
{
    uint8_t f[5];
    for (uint8_t i = 0; i < 5; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            return 0;
        f[i] = (uint8_t)c;
    }
    family = f[0];
    chip = f[1];
    frame_size = (uint16_t)(f[2] | (f[3] << 8));
    return 1;
}

static void refuse(void)
{
    uart_put('E');
}

// The data bytes of a write to an MCU: each is handed to `store` (1 when
// the chip holds it) and answered "N", all but the last; one the chip did
// not take is answered "E" and ends the write, and so does a host that went
// quiet.
static void acknowledge_bytes(uint32_t total, uint8_t (*store)(uint32_t index, uint8_t value))
{
    for (uint32_t i = 0; i < total; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        const uint8_t ok = store(i, (uint8_t)c);
        if (i + 1 == total)
            break;
        if (!ok) {
            uart_put('E');
            break;
        }
        uart_put('N');
    }
}

// ------------------------------------------------------------------ AVR

static uint8_t avr_read_flash(uint16_t word, uint8_t high)
{
    return isp_command(high ? 0x28 : 0x20, (uint8_t)(word >> 8), (uint8_t)word, 0);
}

static uint8_t avr_read_eeprom(uint16_t address)
{
    return isp_command(0xA0, (uint8_t)(address >> 8), (uint8_t)address, 0);
}

// Waits until `read` gives `value` back (data polling), at most `ms`.
// Without RDY/BSY and for 0xFF (what a location reads while it is being
// written) the whole time is waited.
static uint8_t avr_settle(struct avr_part part, uint8_t ms, uint8_t eeprom, uint16_t address, uint8_t value)
{
    if (part.can_poll) {
        isp_wait_ready(1, ms);
    } else if (value == 0xFF) {
        isp_wait_ready(0, ms);
    } else {
        for (uint16_t i = 0; i < (uint16_t)ms * 10; ++i) {
            const uint8_t got = eeprom ? avr_read_eeprom(address) : avr_read_flash(address >> 1, address & 1);
            if (got == value)
                return 1;
            _delay_us(100);
        }
    }
    const uint8_t got = eeprom ? avr_read_eeprom(address) : avr_read_flash(address >> 1, address & 1);
    return got == value;
}

static uint8_t classic_avr(void)
{
    return family == 10 || family == 12;  // AT90S1200/2313, ATTiny15
}

static void avr_signature(void)
{
    uint8_t sig[3];
    uint8_t config[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (!isp_enter(ISP_AVR)) {
        isp_leave();
        uart_puts("FFFFFFFFFFFFFF");
        return;
    }
    for (uint8_t i = 0; i < 3; ++i)
        sig[i] = isp_command(0x30, 0x00, i, 0x00);
    const uint8_t count = avr_config_count(family);
    config[0] = isp_command(0x58, 0x00, 0x00, 0x00);  // lock bits
    config[1] = isp_command(0x50, 0x00, 0x00, 0x00);  // fuse (low) byte
    if (count >= 3)
        config[2] = isp_command(0x58, 0x08, 0x00, 0x00);  // high fuse byte
    if (count >= 4)
        config[3] = isp_command(0x50, 0x08, 0x00, 0x00);  // extended fuse byte
    isp_leave();

    // The configuration bytes follow in the order the host decodes them
    // for this signature.
    uint8_t order[4] = {1, 2, 0, 3};  // the ATMega chips
    uint8_t n = 4;
    if (sig[1] == 0x90) {
        if (sig[2] == 0x07) {  // ATTiny13
            order[0] = 0; order[1] = 2; order[2] = 1; n = 3;
        } else {               // ATTiny15, AT90S1200
            order[0] = 0; order[1] = 1; n = 2;
        }
    } else if (sig[1] == 0x91) {  // AT90S2313, ATTiny2313
        order[0] = 0; order[1] = 1; order[2] = 2; order[3] = 3;
    }
    for (uint8_t i = 0; i < 3; ++i)
        uart_put_hex(sig[i]);
    for (uint8_t i = 0; i < n; ++i)
        uart_put_hex(config[order[i]]);
}

// "A" and "G": one unit per "N"; units past the size read as erased.
static void avr_read(uint8_t eeprom)
{
    const uint8_t present = isp_enter(ISP_AVR);
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        const uint8_t inside = present && k < frame_size;
        if (eeprom) {
            uart_put_hex(inside ? avr_read_eeprom(k) : 0xFF);
        } else {
            uart_put_hex(inside ? avr_read_flash(k, 0) : 0xFF);
            uart_put_hex(inside ? avr_read_flash(k, 1) : 0xFF);
        }
    }
    isp_leave();
}

static void avr_write_page(struct avr_part part, uint16_t page_word)
{
    isp_command(0x4C, (uint8_t)(page_word >> 8), (uint8_t)page_word, 0);
    isp_wait_ready(part.can_poll, 5);  // tWD_FLASH 4.5 ms
}

// What the store functions of a write share with the command.
static struct avr_part write_part;
static uint32_t write_total;
static uint8_t write_present;
static uint8_t page_dirty;
static uint16_t check_address;  // a byte of the page that is not FF
static uint8_t check_value;

static uint8_t avr_store_flash(uint32_t i, uint8_t value)
{
    const struct avr_part part = write_part;
    const uint16_t page_bytes = 2u * part.page_words;
    const uint16_t word = (uint16_t)(i >> 1);
    const uint8_t high = i & 1;
    if (part.page_words) {
        if (value != 0xFF) {
            // Load Program Memory Page: the word's place in the page.
            isp_command(high ? 0x48 : 0x40, 0x00, (uint8_t)(word & (part.page_words - 1)), value);
            page_dirty = 1;
            check_address = (uint16_t)i;
            check_value = value;
        }
        const uint8_t page_end = (i % page_bytes) == page_bytes - 1u || i + 1 == write_total;
        if (page_end && page_dirty) {
            avr_write_page(part, (uint16_t)(word & ~(uint16_t)(part.page_words - 1)));
            page_dirty = 0;
            return avr_read_flash(check_address >> 1, check_address & 1) == check_value;
        }
    } else if (value != 0xFF) {
        isp_command(high ? 0x48 : 0x40, (uint8_t)(word >> 8), (uint8_t)word, value);
        return avr_settle(part, 20, 0, (uint16_t)i, value);
    }
    return 1;
}

// "B": chip erase, "Y", then the image a byte at a time (low byte of each
// word first), "N" after every byte but the last.
static void avr_write_flash(void)
{
    write_part = avr_part_of(chip);
    if (!isp_enter(ISP_AVR)) {
        isp_leave();
        uart_put('N');  // the erase failed
        return;
    }
    isp_command(0xAC, 0x80, 0x00, 0x00);
    isp_wait_ready(write_part.can_poll, classic_avr() ? 20 : 10);  // tWD_ERASE
    // Some parts leave programming mode with the erase: enter it again.
    isp_leave();
    if (!isp_enter(ISP_AVR)) {
        isp_leave();
        uart_put('N');
        return;
    }
    uart_put('Y');
    write_total = 2UL * frame_size;
    page_dirty = 0;
    check_address = 0;
    check_value = 0xFF;
    acknowledge_bytes(write_total, avr_store_flash);
    isp_leave();
}

// A location that already holds the byte is not written again.
static uint8_t avr_store_eeprom(uint32_t index, uint8_t value)
{
    const uint16_t i = (uint16_t)index;
    if (!write_present)
        return 0;
    if (avr_read_eeprom(i) == value)
        return 1;
    isp_command(0xC0, (uint8_t)(i >> 8), (uint8_t)i, value);
    return avr_settle(write_part, 10, 1, i, value);  // tWD_EEPROM 9 ms
}

// "H": the EEPROM a byte at a time, "N" after every byte but the last.
static void avr_write_eeprom(void)
{
    write_part = avr_part_of(chip);
    write_present = isp_enter(ISP_AVR);
    acknowledge_bytes(frame_size, avr_store_eeprom);
    isp_leave();
}

// Writes one configuration byte unless the chip holds it already; 1 when
// the chip reads it back.
static uint8_t avr_config_byte(uint8_t write2, uint8_t read1, uint8_t read2, uint8_t value, uint8_t mask)
{
    if ((isp_command(read1, read2, 0x00, 0x00) | (uint8_t)~mask) == (value | (uint8_t)~mask))
        return 1;
    isp_command(0xAC, write2, 0x00, value);
    isp_wait_ready(avr_part_of(chip).can_poll, 5);  // tWD_FUSE 4.5 ms
    return (isp_command(read1, read2, 0x00, 0x00) | (uint8_t)~mask) == (value | (uint8_t)~mask);
}

// "D": the configuration bytes (byte1 the lock byte, then the fuse bytes
// low, high, extended), fuses first: lock bits that are set may lock the
// fuses too. "N" when the chip holds them, "NOK" when it does not.
static void avr_lock(void)
{
    uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t count = avr_config_count(family);
    for (uint8_t i = 0; i < count; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            return;
        bytes[i] = (uint8_t)c;
    }
    uint8_t ok = isp_enter(ISP_AVR);
    if (ok) {
        // The AT90S chips' fuses are set only by a parallel programmer.
        if (family != 10)
            ok &= avr_config_byte(0xA0, 0x50, 0x00, bytes[1], 0xFF);
        if (count >= 3)
            ok &= avr_config_byte(0xA8, 0x58, 0x08, bytes[2], 0xFF);
        if (count >= 4)
            ok &= avr_config_byte(0xA4, 0x50, 0x08, bytes[3], 0xFF);
        // Only the lock bits that exist count: bits 0..5 (1..2 on the
        // AT90S and ATTiny15, 0..1 on the ATTiny13 and ATTiny2313).
        const uint8_t mask = classic_avr() ? 0x06 : (family == 11 || family == 15) ? 0x03 : 0x3F;
        ok &= avr_config_byte(0xE0, 0x58, 0x00, bytes[0], mask);
    }
    isp_leave();
    uart_puts(ok ? "N" : "NOK");
}

// ----------------------------------------------------------------- AT89S
//
// The AT89S51/52 take four-byte instructions. The AT89S53/8252 take
// three-byte ones that carry the address's high bits in the first byte:
// A12..A8 in bits 7..3, A13 (the AT89S53's upper 4 KB) in bit 2, then 01
// to read and 10 to write code memory. Bit 2 chooses the AT89S8252's data
// EEPROM instead, which stays 0 here: its 8 KB end below A13.

static uint8_t at89_short(void)
{
    return algorithm_of(family) == ALG_AT89S8252;
}

static uint8_t at89_enter(void)
{
    return isp_enter(at89_short() ? ISP_AT89S8252 : ISP_AT89S);
}

static uint8_t at89_opcode(uint16_t address, uint8_t operation)
{
    return (uint8_t)((((address >> 8) & 0x1F) << 3) | (((address >> 13) & 1) << 2) | operation);
}

static uint8_t at89_read_byte(uint16_t address)
{
    if (at89_short())
        return isp_command3(at89_opcode(address, 1), (uint8_t)address, 0);
    return isp_command(0x20, (uint8_t)(address >> 8), (uint8_t)address, 0);
}

static void at89_signature(void)
{
    // The AT89S53/8252 have no instruction that reads their signature in
    // serial mode: nothing identifies them.
    if (at89_short() || !at89_enter()) {
        isp_leave();
        uart_puts("FFFFFF");
        return;
    }
    uint8_t sig[3];
    for (uint8_t i = 0; i < 3; ++i)
        sig[i] = isp_command(0x28, i, 0x00, 0x00);
    isp_leave();
    for (uint8_t i = 0; i < 3; ++i)
        uart_put_hex(sig[i]);
}

static void at89_read(void)
{
    const uint8_t present = at89_enter();
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        uart_put_hex(present && k < frame_size ? at89_read_byte(k) : 0xFF);
    }
    isp_leave();
}

static uint8_t at89_store(uint32_t index, uint8_t value)
{
    if (value == 0xFF)
        return 1;  // erased already
    const uint16_t address = (uint16_t)index;
    if (at89_short())
        isp_command3(at89_opcode(address, 2), (uint8_t)address, value);
    else
        isp_command(0x40, (uint8_t)(address >> 8), (uint8_t)address, value);
    // Byte write cycle: read back until it holds (about 30 ms at most).
    // While it lasts an AT89S53/8252 answers with bit 7 inverted (DATA
    // polling), an AT89S51/52 with what is not yet there.
    for (uint8_t t = 0; t < 100; ++t) {
        if (at89_read_byte(address) == value)
            return 1;
        _delay_us(100);
    }
    return 0;
}

static void at89_write(void)
{
    if (!at89_enter()) {
        isp_leave();
        uart_put('N');
        return;
    }
    if (at89_short())
        isp_command3(0xAC, 0x04, 0x00);
    else
        isp_command(0xAC, 0x80, 0x00, 0x00);
    for (uint16_t i = 0; i < 500; ++i)  // chip erase: 500 ms
        _delay_ms(1);
    uart_put('Y');
    acknowledge_bytes(frame_size, at89_store);
    isp_leave();
}

// Lock mode 4 (all three lock bits): no reading, no writing, no external
// code fetches.
static void at89_lock(void)
{
    if (at89_enter()) {
        if (at89_short())
            isp_command3(0xAC, 0x07, 0x00);  // LB1 LB2 LB3 sent as 0: programmed
        else
            isp_command(0xAC, 0xE3, 0x00, 0x00);
        _delay_ms(10);
    }
    isp_leave();
    uart_put('N');
}

// ------------------------------------------------------------- 24Cxx

#define CHUNK 32

static void i2c_read(uint8_t long_address)
{
    uint8_t buffer[CHUNK];
    uint8_t filled = 0, at = 0;
    uint8_t ok = 1;
    twi_init();
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        if (k >= frame_size) {
            uart_puts("FF");
            continue;
        }
        if (at == filled) {
            // Chunks stay inside one 256-byte block and one page.
            filled = frame_size - k < CHUNK ? (uint8_t)(frame_size - k) : CHUNK;
            ok = eeprom_read(long_address, k, buffer, filled);
            at = 0;
        }
        uart_put_hex(ok ? buffer[at] : 0xFF);
        ++at;
    }
    twi_release();
}

// The bytes of a page are gathered and written together; each is answered
// "N" (the last one of a page once the page is written), "E" when the
// chip did not take its page.
static void i2c_write(uint8_t long_address)
{
    uint8_t page[128];
    const uint8_t page_size = i2c_page_size(chip);
    uint16_t start = 0;
    uint8_t filled = 0;
    twi_init();
    for (uint16_t i = 0; i < frame_size; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (filled == 0)
            start = i;
        page[filled++] = (uint8_t)c;
        uint8_t ok = 1;
        if ((i + 1) % page_size == 0 || i + 1 == frame_size) {
            ok = eeprom_write(long_address, start, page, filled);
            filled = 0;
        }
        if (!ok) {
            uart_put('E');
            break;
        }
        uart_put('N');
    }
    twi_release();
}

// ------------------------------------------------------------- 93Cxx

static void mw_read_all(void)
{
    const uint8_t bits = microwire_address_bits(family);
    mw_init();
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        uart_put_hex(k < frame_size ? mw_read(bits, k) : 0xFF);
    }
    mw_release();
}

static void mw_write_all(void)
{
    const uint8_t bits = microwire_address_bits(family);
    mw_init();
    mw_write_enable(bits, 1);
    for (uint16_t i = 0; i < frame_size; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (!mw_write(bits, i, (uint8_t)c)) {
            uart_put('E');
            break;
        }
        uart_put('N');
    }
    mw_write_enable(bits, 0);
    mw_release();
}

// ------------------------------------------------------------- commands

static void command(uint8_t letter)
{
    if (!read_frame())
        return;
    const enum algorithm alg = algorithm_of(family);
    switch (letter) {
    case 'E':
        if (alg == ALG_AVR)
            avr_signature();
        else if (alg == ALG_AT89S || alg == ALG_AT89S8252)
            at89_signature();
        else
            uart_puts("FFFFFFFFFFFFFF");  // nothing this programmer can identify
        break;
    case 'A':
        if (alg == ALG_AVR)
            avr_read(0);
        else if (alg == ALG_AT89S || alg == ALG_AT89S8252)
            at89_read();
        else if (alg == ALG_I2C_SHORT || alg == ALG_I2C_LONG)
            i2c_read(alg == ALG_I2C_LONG);
        else if (alg == ALG_MICROWIRE)
            mw_read_all();
        else
            refuse();
        break;
    case 'B':
        if (alg == ALG_AVR)
            avr_write_flash();
        else if (alg == ALG_AT89S || alg == ALG_AT89S8252)
            at89_write();
        else if (alg == ALG_I2C_SHORT || alg == ALG_I2C_LONG)
            i2c_write(alg == ALG_I2C_LONG);
        else if (alg == ALG_MICROWIRE)
            mw_write_all();
        else
            uart_put('N');  // the chip cannot be erased here
        break;
    case 'G':
        if (alg == ALG_AVR)
            avr_read(1);
        else
            refuse();
        break;
    case 'H':
        if (alg == ALG_AVR)
            avr_write_eeprom();
        else
            refuse();
        break;
    case 'D':
        if (alg == ALG_AVR)
            avr_lock();
        else if (alg == ALG_AT89S || alg == ALG_AT89S8252)
            at89_lock();
        else
            refuse();
        break;
    default:  // 'F': the Philips chips' clock bit needs a parallel programmer
        refuse();
        break;
    }
}

int main(void)
{
    // Every target line released until a command needs it.
    isp_leave();
    mw_release();
    uart_init();
    for (;;) {
        const uint8_t c = next_byte();
        switch (c) {
        case 'T':
            uart_puts("OK");
            break;
        case 'A':
        case 'B':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
        case 'H':
            command(c);
            break;
        default:
            break;  // "Y" and anything else: no answer
        }
    }
}
