// Block transfers (protocol 2): the memory of a read or a write moves in
// blocks of 256 bytes, each with its number and a CRC, one answer a block,
// instead of a round trip a byte.
//
// After the command's letter and frame the programmer answers "Y" (ready;
// a write's erase is done), then serves requests until a command letter
// comes (it starts the next command) or the line stays quiet for 3 s.
//
// Read request:  "K" n0 n1             (n: the block's number, low byte first)
//      answer:   "#" n0 n1 data crc0 crc1
// Write request: "K" n0 n1 data crc0 crc1
//      answer:   "N" and the number as four hex digits: written
//                "R" and the number, or "R----": not taken, send it again
//                "E" and the address of the byte the chip did not take as
//                six hex digits: the command ends there
//
// Block n holds bytes 256n .. 256n + 255 of the memory as the image has them
// (an AVR's flash: the low byte of each word first); the last block of the
// memory is shorter, a block past its end empty. The CRC is CRC-16/CCITT as
// avr-libc's _crc_ccitt_update computes it (reflected, polynomial 0x8408),
// from 0xFFFF over the two number bytes and the data.
//
// A request that is damaged, or stops half-way, is answered "R" once the line
// has been quiet for a moment: whatever followed it (the next block the host
// had sent ahead) is dropped with it, and written again by the host.
// At a faster rate, two requests in a row that are noise end the transfer
// and put the line back at 57600: a host that started afresh probes there.
#pragma once
#include <stdint.h>

#define BLOCK_BYTES 256

// A byte of the memory, or 1 when the chip holds the byte written at `index`.
typedef uint8_t (*block_reader)(uint32_t index);
typedef uint8_t (*block_store)(uint32_t index, uint8_t value);

// Both return the command letter that ended the transfer, or -1 when the
// host went quiet (or, for a write, the chip refused a byte).
int16_t blocks_serve_reads(uint32_t total, block_reader read);
int16_t blocks_serve_writes(uint32_t total, block_store store);

// The letters that start a command: a block transfer ends at one of them.
uint8_t blocks_is_command(uint8_t c);
