// Where the target hangs on an Arduino Uno or Nano (ATmega328P).
//
//   AVR and AT89S serial programming: D11 (PB3) MOSI, D12 (PB4) MISO,
//   D13 (PB5) SCK, D10 (PB2) target RESET (held low for an AVR, high for
//   an AT89S while it is programmed).
//   24Cxx: A4 (PC4) SDA, A5 (PC5) SCL, the chip's A0..A2 and WP to GND.
//   24Cxx: SDA and SCL need pull-ups of 4.7 kOhm to 5 V on the board: the
//   ATmega328P's own (20 to 50 kOhm) are too weak for 100 kHz.
//   93Cxx: D7 (PD7) CS, D6 (PD6) SK, D5 (PD5) DI (into the chip),
//   D4 (PD4) DO (out of the chip); ORG either way (8-bit or 16-bit words are
//   told apart by the chip's answers).
#pragma once
#include <avr/io.h>

#define ISP_DDR DDRB
#define ISP_PORT PORTB
#define ISP_PIN PINB
#define ISP_RESET PB2
#define ISP_MOSI PB3
#define ISP_MISO PB4
#define ISP_SCK PB5

#define MW_DDR DDRD
#define MW_PORT PORTD
#define MW_PIN PIND
#define MW_CS PD7
#define MW_SK PD6
#define MW_DI PD5
#define MW_DO PD4

#define TWI_PORT PORTC
#define TWI_DDR DDRC
#define TWI_PIN PINC
#define TWI_SDA PC4
#define TWI_SCL PC5
