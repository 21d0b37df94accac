// The programmer: answers Corvena's commands on the serial line and does
// the chip-level work for the chip the command's frame names.
//
// Every command is a letter and a frame of five bytes: family code, the
// chip's position in its list, size low and high byte, 0. The family code
// chooses the algorithm (chips.h); the size counts bytes, and 16-bit words
// for the flash of an AVR chip.

#include "blocks.h"
#include "chips.h"
#include "isp.h"
#include "microwire.h"
#include "twi.h"
#include "uart.h"

#include <avr/io.h>
#include <avr/pgmspace.h>
#include <util/delay.h>

// A transfer that sees no byte for this long is given up, so a host that
// stopped half-way can start again with "T".
#define PHASE_TIMEOUT_MS 3000

// The answer to "Y": who answers, the protocol it speaks (its version: this
// one's commands and answers), and the chips it serves. A host that reads
// it knows this programmer leaves the modem lines alone.
// Protocol 2: the commands of protocol 1, the block transfers of blocks.h
// ("a", "b", "g", "h"), "S", the serial clock in use, and "U", a faster
// line (the rates after "baud").
static const char identity[] PROGMEM =
    "{Corvena programmer 1.3;protocol 2;baud 1000000 500000;AVR AT89S 24Cxx 93Cxx}";

// After a switch of rate the host's "T" is due within this time.
#define RATE_PROBE_MS 1000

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
// not take is answered "E" and ends the write, the last one included (its
// "E" is the only answer it gets), and so does a host that went quiet.
static void acknowledge_bytes(uint32_t total, uint8_t (*store)(uint32_t index, uint8_t value))
{
    for (uint32_t i = 0; i < total; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (!store(i, (uint8_t)c)) {
            uart_put('E');
            break;
        }
        if (i + 1 == total)
            break;
        uart_put('N');
    }
}

// Waits `ms` milliseconds and one more (the tick may be about to come).
static void wait_ms(uint8_t ms)
{
    const uint16_t start = uart_millis();
    while ((uint16_t)(uart_millis() - start) <= ms)
        ;
}

// ------------------------------------------------------------------ AVR

// The chip of the frame, as its datasheet has it.
static struct avr_part part;

static uint8_t avr_served(void)
{
    part = avr_part_of(chip);
    return !(part.flags & AVR_NO_ISP);
}

static uint8_t avr_enter(void)
{
    return isp_enter(part.flags & AVR_NO_ECHO ? ISP_AVR_NO_ECHO : ISP_AVR);
}

static uint8_t avr_read_flash(uint16_t word, uint8_t high)
{
    return isp_command(high ? 0x28 : 0x20, (uint8_t)(word >> 8), (uint8_t)word, 0);
}

static uint8_t avr_read_eeprom(uint16_t address)
{
    return isp_command(0xA0, (uint8_t)(address >> 8), (uint8_t)address, 0);
}

static uint8_t avr_read(uint8_t eeprom, uint16_t address)
{
    return eeprom ? avr_read_eeprom(address) : avr_read_flash(address >> 1, address & 1);
}

// Waits for the end of a write that takes at most `ms`: Poll RDY/BSY where
// the part has it (given up after twice the time), else the whole time.
static void avr_wait(uint8_t poll, uint8_t ms)
{
    if (poll != POLL_READY) {
        wait_ms(ms);
        return;
    }
    const uint16_t start = uart_millis();
    while (isp_busy() && (uint16_t)(uart_millis() - start) <= 2u * ms)
        ;
}

// The end of a write of `value` at `address` (a byte of the flash, or of
// the EEPROM): Poll RDY/BSY, or data polling (the location reads `value`
// back once written) unless `value` is one of the values the location reads
// while it is written, or the whole time. 1 when the location holds it.
static uint8_t avr_settle(uint8_t eeprom, uint16_t address, uint8_t value)
{
    const uint8_t poll = eeprom ? part.eeprom_poll : part.flash_poll;
    const uint8_t ms = eeprom ? part.eeprom_ms : part.flash_ms;
    const uint8_t busy1 = eeprom ? part.eeprom_busy1 : part.flash_busy;
    const uint8_t busy2 = eeprom ? part.eeprom_busy2 : part.flash_busy;
    if (poll == POLL_VALUE && value != busy1 && value != busy2) {
        const uint16_t start = uart_millis();
        while (avr_read(eeprom, address) != value && (uint16_t)(uart_millis() - start) <= 2u * ms)
            ;
    } else {
        avr_wait(poll == POLL_READY ? POLL_READY : POLL_WAIT, ms);
    }
    return avr_read(eeprom, address) == value;
}

// What the chip holds of a configuration byte it cannot report: nothing.
static uint8_t avr_lock_bits(void)
{
    if (part.flags & AVR_NO_LOCK_READ)
        return 0xFF;
    const uint8_t lock = isp_command(0x58, 0x00, 0x00, 0x00);
    // The classic parts have two lock bits, bits 2 and 1.
    return part.flags & AVR_CLASSIC_LOCK ? (uint8_t)(lock | 0xF9) : lock;
}

static uint8_t avr_fuse_low(void)
{
    if (part.flags & AVR_NO_FUSES)
        return 0xFF;
    const uint8_t fuse = isp_command(0x50, 0x00, 0x00, 0x00);
    // The ATtiny15's bits 3 and 2 are no fuses.
    return part.flags & AVR_CLASSIC_LOCK ? (uint8_t)(fuse | 0x0C) : fuse;
}

static void avr_signature(void)
{
    uint8_t sig[3];
    uint8_t config[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (!avr_served() || !avr_enter()) {
        isp_leave();
        uart_puts("FFFFFFFFFFFFFF");
        return;
    }
    for (uint8_t i = 0; i < 3; ++i)
        sig[i] = isp_command(0x30, 0x00, i, 0x00);
    const uint8_t count = avr_config_count(family);
    config[0] = avr_lock_bits();
    config[1] = avr_fuse_low();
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

// What a block read of the flash or the EEPROM reads: erased where no chip
// answered.
static uint8_t avr_present;

// The byte whose Read Program Memory instruction has begun (its first
// byte shifting while the byte before it is sent and added to the CRC);
// -1 when none has.
static int32_t flash_begun = -1;

static void avr_begin_flash_read(uint32_t i)
{
    isp_begin(i & 1 ? 0x28 : 0x20);
    flash_begun = (int32_t)i;
}

// Ends an instruction begun for a byte that is not wanted after all.
static void avr_drop_begun_read(void)
{
    if (flash_begun >= 0)
        isp_command3(0x00, 0x00, 0x00);
    flash_begun = -1;
}

static uint8_t avr_flash_byte(uint32_t i)
{
    if (!avr_present)
        return 0xFF;
    if (flash_begun != (int32_t)i) {
        avr_drop_begun_read();
        avr_begin_flash_read(i);
    }
    const uint16_t word = (uint16_t)(i >> 1);
    const uint8_t value = isp_command3((uint8_t)(word >> 8), (uint8_t)word, 0x00);
    if (i + 1 < 2UL * frame_size)
        avr_begin_flash_read(i + 1);
    else
        flash_begun = -1;
    return value;
}

static uint8_t avr_eeprom_byte(uint32_t i)
{
    return avr_present ? avr_read_eeprom((uint16_t)i) : 0xFF;
}

// "a" and "g".
static int16_t avr_block_read(uint8_t eeprom)
{
    avr_present = avr_served() && avr_enter();
    flash_begun = -1;
    const int16_t next = eeprom ? blocks_serve_reads(frame_size, avr_eeprom_byte)
                                : blocks_serve_reads(2UL * frame_size, avr_flash_byte);
    avr_drop_begun_read();
    isp_leave();
    return next;
}

// "A" and "G": one unit per "N"; units past the size read as erased.
static void avr_read_units(uint8_t eeprom)
{
    const uint8_t present = avr_served() && avr_enter();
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

// What the store functions of a write share with the command.
static uint32_t write_total;
static uint8_t write_present;
static uint8_t page_dirty;
static uint16_t check_address;  // a byte of the page that is not FF
static uint8_t check_value;

// A page is written once its last byte is in. A location of the page reads
// FF while the page is written, so a byte that is not FF tells, by data
// polling, when it is done (Poll RDY/BSY where the part has it); that byte
// read back is the check that the page took.
static uint8_t avr_store_flash(uint32_t i, uint8_t value)
{
    const uint16_t word = (uint16_t)(i >> 1);
    const uint8_t high = i & 1;
    if (part.page_words) {
        const uint16_t page_bytes = 2u * part.page_words;
        if (value != 0xFF) {
            // Load Program Memory Page: the word's place in the page.
            isp_post(high ? 0x48 : 0x40, 0x00, (uint8_t)(word & (part.page_words - 1)), value);
            page_dirty = 1;
            check_address = (uint16_t)i;
            check_value = value;
        }
        // Pages are a power of two long: a mask, not a division (a 32-bit
        // one costs about 40 us a byte here).
        const uint8_t page_end = ((uint16_t)i & (page_bytes - 1u)) == page_bytes - 1u || i + 1 == write_total;
        if (page_end && page_dirty) {
            const uint16_t page_word = (uint16_t)(word & ~(uint16_t)(part.page_words - 1));
            isp_command(0x4C, (uint8_t)(page_word >> 8), (uint8_t)page_word, 0);
            page_dirty = 0;
            return avr_settle(0, check_address, check_value);
        }
        return 1;
    }
    if (value == 0xFF)
        return 1;  // erased already
    isp_command(high ? 0x48 : 0x40, (uint8_t)(word >> 8), (uint8_t)word, value);
    return avr_settle(0, (uint16_t)i, value);
}

// Chip erase, then programming mode again; 1 when the chip is ready for
// the image ("N", the erase failed, answered otherwise).
static uint8_t avr_erase(void)
{
    if (!avr_served() || !avr_enter()) {
        isp_leave();
        uart_put('N');  // the erase failed
        return 0;
    }
    isp_command(0xAC, 0x80, 0x00, 0x00);
    avr_wait(part.flash_poll == POLL_READY ? POLL_READY : POLL_WAIT, part.erase_ms);
    // Some parts leave programming mode with the erase: enter it again.
    isp_leave();
    if (!avr_enter()) {
        isp_leave();
        uart_put('N');
        return 0;
    }
    write_total = 2UL * frame_size;
    page_dirty = 0;
    check_address = 0;
    check_value = 0xFF;
    return 1;
}

// "B": chip erase, "Y", then the image a byte at a time (low byte of each
// word first), "N" after every byte but the last.
static void avr_write_flash(void)
{
    if (!avr_erase())
        return;
    uart_put('Y');
    acknowledge_bytes(write_total, avr_store_flash);
    isp_leave();
}

// "b": the same in blocks.
static int16_t avr_block_write_flash(void)
{
    if (!avr_erase())
        return -1;
    const int16_t next = blocks_serve_writes(write_total, avr_store_flash);
    isp_leave();
    return next;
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
    return avr_settle(1, i, value);
}

// "H": the EEPROM a byte at a time, "N" after every byte but the last.
static void avr_write_eeprom(void)
{
    write_present = avr_served() && avr_enter();
    acknowledge_bytes(frame_size, avr_store_eeprom);
    isp_leave();
}

// "h": the same in blocks.
static int16_t avr_block_write_eeprom(void)
{
    write_present = avr_served() && avr_enter();
    const int16_t next = blocks_serve_writes(frame_size, avr_store_eeprom);
    isp_leave();
    return next;
}

// Writes one fuse byte unless the chip holds it already (the bits of
// `mask`); 1 when the chip reads it back.
static uint8_t avr_fuse_byte(uint8_t write2, uint8_t read1, uint8_t read2, uint8_t value, uint8_t mask)
{
    if ((isp_command(read1, read2, 0x00, 0x00) & mask) == (value & mask))
        return 1;
    isp_command(0xAC, write2, 0x00, value);
    avr_wait(part.flash_poll == POLL_READY ? POLL_READY : POLL_WAIT, part.config_ms);
    return (isp_command(read1, read2, 0x00, 0x00) & mask) == (value & mask);
}

// The lock bits. The classic parts (AT90S1200, AT90S2313, ATtiny15) take
// them in bits 2..1 of the second byte; the AT90S can not report them, so
// they are written whatever they hold, and what was written is all there
// is to tell. The others take them in the fourth byte, bits 7..6 at 1.
static uint8_t avr_lock_byte(uint8_t value)
{
    const uint8_t classic = part.flags & AVR_CLASSIC_LOCK;
    // Only the lock bits that exist count: bits 2..1 on the classic parts,
    // 1..0 on the ATTiny13 and ATTiny2313, 5..0 on the others.
    const uint8_t mask = classic ? 0x06 : (family == 11 || family == 15) ? 0x03 : 0x3F;
    const uint8_t readable = !(part.flags & AVR_NO_LOCK_READ);
    if (readable && (avr_lock_bits() & mask) == (value & mask))
        return 1;
    if (classic)
        isp_command(0xAC, (uint8_t)(0xF9 | (value & 0x06)), 0x00, 0x00);
    else
        isp_command(0xAC, 0xE0, 0x00, (uint8_t)(value | 0xC0));
    avr_wait(part.flash_poll == POLL_READY ? POLL_READY : POLL_WAIT, part.config_ms);
    return !readable || (avr_lock_bits() & mask) == (value & mask);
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
    if (!avr_served()) {
        refuse();
        return;
    }
    uint8_t ok = avr_enter();
    if (ok) {
        if (!(part.flags & AVR_NO_FUSES)) {
            if (part.flags & AVR_CLASSIC_LOCK)  // ATtiny15: bits 3..2 of its fuse byte are 1
                ok &= avr_fuse_byte(0xA0, 0x50, 0x00, (uint8_t)(bytes[1] | 0x0C), 0xF3);
            else
                ok &= avr_fuse_byte(0xA0, 0x50, 0x00, bytes[1], 0xFF);
        }
        if (count >= 3)
            ok &= avr_fuse_byte(0xA8, 0x58, 0x08, bytes[2], 0xFF);
        if (count >= 4)
            ok &= avr_fuse_byte(0xA4, 0x50, 0x08, bytes[3], 0xFF);
        ok &= avr_lock_byte(bytes[0]);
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

// Chip erase; 0 ("N" answered) when the chip is not there.
static uint8_t at89_erase(void)
{
    if (!at89_enter()) {
        isp_leave();
        uart_put('N');
        return 0;
    }
    if (at89_short())
        isp_command3(0xAC, 0x04, 0x00);
    else
        isp_command(0xAC, 0x80, 0x00, 0x00);
    for (uint16_t i = 0; i < 500; ++i)  // chip erase: 500 ms
        _delay_ms(1);
    return 1;
}

static void at89_write(void)
{
    if (!at89_erase())
        return;
    uart_put('Y');
    acknowledge_bytes(frame_size, at89_store);
    isp_leave();
}

static uint8_t at89_present;

static uint8_t at89_block_byte(uint32_t k)
{
    return at89_present ? at89_read_byte((uint16_t)k) : 0xFF;
}

static int16_t at89_block_read(void)
{
    at89_present = at89_enter();
    const int16_t next = blocks_serve_reads(frame_size, at89_block_byte);
    isp_leave();
    return next;
}

static int16_t at89_block_write(void)
{
    if (!at89_erase())
        return -1;
    const int16_t next = blocks_serve_writes(frame_size, at89_store);
    isp_leave();
    return next;
}

// Lock mode 4 (all three lock bits): no reading, no writing, no external
// code fetches. An AT89S51/52 takes the modes one after the other (2, 3,
// then 4: each needs the one before it) and reports its lock bits (LB3..LB1
// in bits 4..2, 1 when programmed): "N" once all three read programmed,
// "NOK" otherwise. An AT89S53/8252 takes its three bits at once and has
// nothing to report them with.
static void at89_lock(void)
{
    uint8_t ok = at89_enter();
    if (ok) {
        if (at89_short()) {
            isp_command3(0xAC, 0x07, 0x00);  // LB1 LB2 LB3 sent as 0: programmed
            _delay_ms(10);
        } else {
            for (uint8_t mode = 1; mode <= 3; ++mode) {
                isp_command(0xAC, (uint8_t)(0xE0 | mode), 0x00, 0x00);
                _delay_ms(2);  // a byte write cycle: 64 clocks of the crystal and 0.4 ms
            }
            ok = (isp_command(0x24, 0x00, 0x00, 0x00) & 0x1C) == 0x1C;
        }
    }
    isp_leave();
    uart_puts(ok ? "N" : "NOK");
}

// ------------------------------------------------------------- 24Cxx

// A sequential read of a chunk costs its addressing (about six bytes on the
// bus) once: 128 bytes keep that under a twentieth. At 57600 the line is
// slower than the bus, and the chip is read while the line carries the
// chunk before: there a chunk that fits the send ring keeps the line busy.
#define CHUNK 128
#define SLOW_LINE_CHUNK 32

// A byte of the memory for a block read, from chunks read whole (a chunk
// stays inside one 256-byte block: the 24C04 to 24C16 name the block in
// their device address).
static uint8_t i2c_chunk[CHUNK];
static uint32_t i2c_chunk_at;
static uint8_t i2c_chunk_ok;
static uint8_t i2c_long;

static uint8_t i2c_byte(uint32_t k)
{
    const uint8_t chunk = uart_fast() ? CHUNK : SLOW_LINE_CHUNK;
    const uint32_t at = k & ~(uint32_t)(chunk - 1);
    if (at != i2c_chunk_at) {
        const uint8_t count = frame_size - at < chunk ? (uint8_t)(frame_size - at) : chunk;
        i2c_chunk_ok = eeprom_read(i2c_long, (uint16_t)at, i2c_chunk, count);
        i2c_chunk_at = at;
    }
    return i2c_chunk_ok ? i2c_chunk[k - at] : 0xFF;
}

// The bytes of a page are gathered and written together (the last one of
// a page stores the page): 1 when the chip took them.
static uint8_t i2c_page[128];
static uint8_t i2c_filled;
static uint16_t i2c_start;
static uint8_t i2c_page_bytes;

static void i2c_begin(uint8_t long_address)
{
    i2c_long = long_address;
    i2c_filled = 0;
    i2c_page_bytes = i2c_page_size(chip);
    i2c_chunk_at = UINT32_MAX;
    twi_init();
}

static void i2c_read(uint8_t long_address)
{
    i2c_begin(long_address);
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        uart_put_hex(k < frame_size ? i2c_byte(k) : 0xFF);
    }
    twi_release();
}

static uint8_t i2c_store(uint32_t index, uint8_t value)
{
    const uint16_t i = (uint16_t)index;
    if (i2c_filled == 0)
        i2c_start = i;
    i2c_page[i2c_filled++] = value;
    if (((i + 1) & (i2c_page_bytes - 1u)) == 0 || i + 1 == frame_size) {  // pages: a power of two
        const uint8_t count = i2c_filled;
        i2c_filled = 0;
        return eeprom_write(i2c_long, i2c_start, i2c_page, count);
    }
    return 1;
}

// Each byte is answered "N" (the last one of a page once the page is
// written), "E" when the chip did not take its page.
static void i2c_write(uint8_t long_address)
{
    i2c_begin(long_address);
    for (uint16_t i = 0; i < frame_size; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (!i2c_store(i, (uint8_t)c)) {
            uart_put('E');
            break;
        }
        uart_put('N');
    }
    twi_release();
}

static int16_t i2c_block_read(uint8_t long_address)
{
    i2c_begin(long_address);
    const int16_t next = blocks_serve_reads(frame_size, i2c_byte);
    twi_release();
    return next;
}

static int16_t i2c_block_write(uint8_t long_address)
{
    i2c_begin(long_address);
    const int16_t next = blocks_serve_writes(frame_size, i2c_store);
    twi_release();
    return next;
}

// ------------------------------------------------------------- 93Cxx
//
// The chip's ORG pin picks 8-bit or 16-bit words, and is often wired to
// neither level on purpose (or tied inside a part made in one of them only).
// Its answer to a READ tells: the dummy 0 comes after the last address bit,
// which is one bit sooner with 16-bit words; a chip that gives none is not
// there. In 16-bit organisation word w is bytes 2w (its high byte) and
// 2w + 1 of the image.

static uint8_t mw_bits;   // address bits of the organisation found
static uint8_t mw_width;  // 8, 16, or 0: no chip

static void mw_begin(void)
{
    mw_init();
    const uint8_t bits8 = microwire_address_bits(family);
    mw_width = mw_organisation(bits8);
    mw_bits = mw_width == 16 ? (uint8_t)(bits8 - 1) : bits8;
}

// Byte `k` of the memory; in 16-bit organisation the word's low byte comes
// from the read of its high byte.
static uint8_t mw_low_byte;

static uint8_t mw_byte(uint16_t k)
{
    if (mw_width == 8)
        return (uint8_t)mw_read(mw_bits, k, 8);
    if (mw_width != 16)
        return 0xFF;
    if (k & 1)
        return mw_low_byte;
    const uint16_t word = mw_read(mw_bits, k >> 1, 16);
    mw_low_byte = (uint8_t)word;
    return (uint8_t)(word >> 8);
}

static void mw_read_all(void)
{
    mw_begin();
    for (uint16_t k = 0;; ++k) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (c != 'N') {
            pushed_back = c;
            break;
        }
        uart_put_hex(k < frame_size ? mw_byte(k) : 0xFF);
    }
    mw_release();
}

// In 16-bit organisation the high byte of a word waits for its low byte;
// 1 when the chip holds what it was given.
static uint8_t mw_high;

static uint8_t mw_store(uint32_t index, uint8_t value)
{
    const uint16_t i = (uint16_t)index;
    if (mw_width == 16 && !(i & 1)) {
        mw_high = value;
        return 1;
    }
    if (mw_width == 16)
        return mw_write(mw_bits, i >> 1, (uint16_t)(mw_high << 8 | value), 16);
    return mw_width && mw_write(mw_bits, i, value, 8);
}

// Every byte answered "N" once the chip holds it (in 16-bit organisation
// the high byte of a word at once, the low one with the word), "E" when it
// did not take it or is not there.
static void mw_write_all(void)
{
    mw_begin();
    if (mw_width)
        mw_write_enable(mw_bits, 1);
    for (uint16_t i = 0; i < frame_size; ++i) {
        const int16_t c = transfer_byte();
        if (c < 0)
            break;
        if (!mw_store(i, (uint8_t)c)) {
            uart_put('E');
            break;
        }
        uart_put('N');
    }
    if (mw_width)
        mw_write_enable(mw_bits, 0);
    mw_release();
}

static uint8_t mw_block_byte(uint32_t k)
{
    return k < frame_size ? mw_byte((uint16_t)k) : 0xFF;
}

static int16_t mw_block_read(void)
{
    mw_begin();
    const int16_t next = blocks_serve_reads(frame_size, mw_block_byte);
    mw_release();
    return next;
}

static int16_t mw_block_write(void)
{
    mw_begin();
    if (mw_width)
        mw_write_enable(mw_bits, 1);
    const int16_t next = blocks_serve_writes(frame_size, mw_store);
    if (mw_width)
        mw_write_enable(mw_bits, 0);
    mw_release();
    return next;
}

// ------------------------------------------------------------- commands

static void command(uint8_t letter)
{
    isp_forget_speed();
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
            avr_read_units(0);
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
            avr_read_units(1);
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

// "a", "g": block reads; "b", "h": block writes (blocks.h). A family that
// has no such memory here is refused with "E" as its protocol 1 command is.
static void block_command(uint8_t letter)
{
    isp_forget_speed();
    if (!read_frame())
        return;
    const enum algorithm alg = algorithm_of(family);
    const uint8_t at89 = alg == ALG_AT89S || alg == ALG_AT89S8252;
    const uint8_t i2c = alg == ALG_I2C_SHORT || alg == ALG_I2C_LONG;
    int16_t next = -1;
    if (letter == 'a' && alg == ALG_AVR)
        next = avr_block_read(0);
    else if (letter == 'a' && at89)
        next = at89_block_read();
    else if (letter == 'a' && i2c)
        next = i2c_block_read(alg == ALG_I2C_LONG);
    else if (letter == 'a' && alg == ALG_MICROWIRE)
        next = mw_block_read();
    else if (letter == 'g' && alg == ALG_AVR)
        next = avr_block_read(1);
    else if (letter == 'b' && alg == ALG_AVR)
        next = avr_block_write_flash();
    else if (letter == 'b' && at89)
        next = at89_block_write();
    else if (letter == 'b' && i2c)
        next = i2c_block_write(alg == ALG_I2C_LONG);
    else if (letter == 'b' && alg == ALG_MICROWIRE)
        next = mw_block_write();
    else if (letter == 'h' && alg == ALG_AVR)
        next = avr_block_write_eeprom();
    else if (letter == 'b')
        uart_put('N');  // the chip cannot be erased here
    else
        refuse();
    if (next >= 0)
        pushed_back = next;
}

static int8_t hex_digit(int16_t c)
{
    if (c >= '0' && c <= '9')
        return (int8_t)(c - '0');
    if (c >= 'A' && c <= 'F')
        return (int8_t)(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return (int8_t)(c - 'a' + 10);
    return -1;
}

// "U" and the rate in six hex digits: "Y" and the line runs at it, "N" for
// a rate this programmer cannot run. At a faster rate the host's "T" there
// settles it ("OK"); anything else, or nothing within RATE_PROBE_MS, and the
// line goes back to 57600.
static void rate_command(void)
{
    uint32_t baud = 0;
    for (uint8_t i = 0; i < 6; ++i) {
        const int8_t d = hex_digit(transfer_byte());
        if (d < 0)
            return;
        baud = (baud << 4) | (uint8_t)d;
    }
    if (!uart_can_run(baud)) {
        uart_put('N');
        return;
    }
    uart_put('Y');
    uart_set_rate(baud);
    if (!uart_fast())
        return;
    if (uart_get_within(RATE_PROBE_MS) == 'T')
        uart_puts("OK");
    else
        uart_set_rate(57600);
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
        case 'a':
        case 'b':
        case 'g':
        case 'h':
            block_command(c);
            break;
        case 'Y':
            uart_puts_P(identity);
            break;
        case 'S': {
            // Protocol 2: the serial clock the last command's chip took, in
            // kHz as four hex digits (0000: that command entered none).
            const uint16_t khz = isp_entered_khz();
            uart_put('S');
            uart_put_hex((uint8_t)(khz >> 8));
            uart_put_hex((uint8_t)khz);
            break;
        }
        case 'U':
            rate_command();
            break;
        default:
            // Anything else gets no answer. At a faster rate it is the host
            // speaking at 57600 again (it heard nothing, or started afresh):
            // the line goes back there.
            if (uart_fast())
                uart_set_rate(57600);
            break;
        }
    }
}
