#include "twi.h"

#include "pins.h"

#include <avr/io.h>
#include <util/delay.h>
#include <util/twi.h>

#define DEVICE 0xA0  // 1010 A2 A1 A0 with A2..A0 at GND

// A chip cut off in the middle of a read (the host gone, a reset of this
// board) still holds SDA low for the next bit it has to send, and waits for
// clocks: until it gets them the bus is dead. Nine clocks on SCL at most
// let it finish its byte and see no acknowledge; a STOP then leaves every
// chip on the bus idle.
static void bus_recover(void)
{
    TWCR = 0;
    TWI_DDR &= (uint8_t)~(_BV(TWI_SDA) | _BV(TWI_SCL));
    TWI_PORT |= _BV(TWI_SDA) | _BV(TWI_SCL);
    _delay_us(5);
    if (TWI_PIN & _BV(TWI_SDA))
        return;
    // SCL driven from here (no 24Cxx stretches the clock).
    TWI_DDR |= _BV(TWI_SCL);
    for (uint8_t i = 0; i < 9 && !(TWI_PIN & _BV(TWI_SDA)); ++i) {
        TWI_PORT &= (uint8_t)~_BV(TWI_SCL);
        _delay_us(5);
        TWI_PORT |= _BV(TWI_SCL);
        _delay_us(5);
    }
    // STOP: SDA from low to high while SCL is high.
    TWI_PORT &= (uint8_t)~_BV(TWI_SCL);
    TWI_PORT &= (uint8_t)~_BV(TWI_SDA);
    TWI_DDR |= _BV(TWI_SDA);
    _delay_us(5);
    TWI_PORT |= _BV(TWI_SCL);
    _delay_us(5);
    TWI_DDR &= (uint8_t)~_BV(TWI_SDA);
    TWI_PORT |= _BV(TWI_SDA);
    _delay_us(5);
    TWI_DDR &= (uint8_t)~_BV(TWI_SCL);
}

void twi_init(void)
{
    bus_recover();
    // The internal pull-ups stay on besides the board's 4.7 kOhm ones (too
    // weak alone for 100 kHz).
    TWI_PORT |= _BV(TWI_SDA) | _BV(TWI_SCL);
    TWSR = 0;                       // prescaler 1
    TWBR = (F_CPU / 100000UL - 16) / 2;  // 100 kHz: every 24Cxx runs at it
    TWCR = _BV(TWEN);
}

void twi_release(void)
{
    TWCR = 0;
}

// Runs one TWI step and returns the status with the prescaler bits cleared;
// 0 when the unit never finished (a bus held low).
static uint8_t step(uint8_t control)
{
    TWCR = control | _BV(TWINT) | _BV(TWEN);
    // A byte and its acknowledge take 9 bit times (90 µs) on the bus; TWINT
    // is looked at only after them. A real TWI unit clears it at once, but
    // simavr's leaves it set until the byte is through, which would show
    // the previous status.
    if (!(control & _BV(TWSTA)))
        _delay_us(92);
    for (uint16_t i = 0; i < 20000; ++i)
        if (TWCR & _BV(TWINT))
            return TW_STATUS;
    return 0;
}

// Sends a device address after a START. Its status always differs from the
// START's; waiting for the change as well as for TWINT copes with simavr's
// TWI model, which leaves TWINT set for a while after SLA+R is sent.
static uint8_t send_address(uint8_t byte)
{
    const uint8_t before = TW_STATUS;
    TWDR = byte;
    TWCR = _BV(TWINT) | _BV(TWEN);
    _delay_us(92);
    for (uint16_t i = 0; i < 20000; ++i)
        if ((TWCR & _BV(TWINT)) && TW_STATUS != before)
            return TW_STATUS;
    return 0;
}

static void stop(void)
{
    TWCR = _BV(TWINT) | _BV(TWEN) | _BV(TWSTO);
    for (uint16_t i = 0; i < 2000 && (TWCR & _BV(TWSTO)); ++i)
        ;
}

static uint8_t start(void)
{
    const uint8_t s = step(_BV(TWSTA));
    return s == TW_START || s == TW_REP_START;
}

static uint8_t send(uint8_t byte)
{
    TWDR = byte;
    return step(0);
}

// The device address byte acknowledged? A write address is answered with
// 0x18 by the datasheet; some TWI models report 0x28 (data acknowledged)
// instead, which means the same here.
static uint8_t address_acked(uint8_t status, uint8_t read)
{
    if (read)
        return status == TW_MR_SLA_ACK;
    return status == TW_MT_SLA_ACK || status == TW_MT_DATA_ACK;
}

static uint8_t device(uint8_t long_address, uint16_t address)
{
    return long_address ? DEVICE : (uint8_t)(DEVICE | ((address >> 7) & 0x0E));
}

// START, device address for a write, the word address. 1 when all of it
// was acknowledged.
static uint8_t select_address(uint8_t long_address, uint16_t address)
{
    if (!start())
        return 0;
    if (!address_acked(send_address(device(long_address, address)), 0))
        return 0;
    if (long_address && send((uint8_t)(address >> 8)) != TW_MT_DATA_ACK)
        return 0;
    return send((uint8_t)address) == TW_MT_DATA_ACK;
}

// Acknowledge polling: the chip ignores its address until the write cycle
// is over (5 ms at most for the 24Cxx; given up after 20 ms).
static uint8_t wait_write_cycle(uint8_t long_address, uint16_t address)
{
    for (uint8_t i = 0; i < 200; ++i) {
        const uint8_t ok = start() && address_acked(send_address(device(long_address, address)), 0);
        stop();
        if (ok)
            return 1;
        _delay_us(100);
    }
    return 0;
}

uint8_t eeprom_read(uint8_t long_address, uint16_t address, uint8_t* data, uint8_t count)
{
    if (!wait_write_cycle(long_address, address) || !select_address(long_address, address)) {
        stop();
        return 0;
    }
    // A STOP and a fresh START rather than a repeated START: the chip keeps
    // the address it was given, and the repeated START is the one step
    // simavr's TWI model does not get right.
    stop();
    if (!start() || !address_acked(send_address((uint8_t)(device(long_address, address) | 1)), 1)) {
        stop();
        return 0;
    }
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t last = i + 1 == count;
        const uint8_t s = step(last ? 0 : _BV(TWEA));
        if (s != (last ? TW_MR_DATA_NACK : TW_MR_DATA_ACK)) {
            stop();
            return 0;
        }
        data[i] = TWDR;
    }
    stop();
    return 1;
}

uint8_t eeprom_write(uint8_t long_address, uint16_t address, const uint8_t* data, uint8_t count)
{
    if (!wait_write_cycle(long_address, address) || !select_address(long_address, address)) {
        stop();
        return 0;
    }
    for (uint8_t i = 0; i < count; ++i) {
        if (send(data[i]) != TW_MT_DATA_ACK) {
            stop();
            return 0;
        }
    }
    stop();
    return wait_write_cycle(long_address, address);
}
