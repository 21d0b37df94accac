#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// Block transfers, spoken with a programmer that named itself with protocol
// 2 or later: after "a", "g" (reads) or "b", "h" (writes) and the frame of
// "A", "G", "B", "H", the memory moves in numbered blocks of 256 bytes with
// a CRC, one answer a block (the programmer's side: firmware/blocks.h).
namespace blocks {

inline constexpr int kBytes = 256;

// The letter of the block form of a protocol 1 transfer ("A" -> "a", "G",
// "B", "H"); 0 for the others.
char BlockLetter(char letter);

// The protocol version a programmer's identification names (";protocol N"),
// 1 when it names none.
int ProtocolOf(const QString& identity);
bool SpeaksBlocks(const QString& identity);

// CRC-16/CCITT, reflected (polynomial 0x8408), from `crc`.
std::uint16_t Crc(QByteArrayView bytes, std::uint16_t crc = 0xFFFF);

// Blocks of a memory of `total` bytes, and the length of block `n`.
int Count(qint64 total);
int Length(qint64 total, int n);

// "K" and the number; for a write, the data and the CRC after it.
QByteArray ReadRequest(int n);
QByteArray WriteRequest(int n, QByteArrayView data);

// A read block's answer: "#", the number (2 bytes), the data, the CRC.
inline constexpr int kReadOverhead = 5;
// The data of block `n` when `answer` (exactly its length) is that block
// whole; empty otherwise.
bool ReadAnswerIntact(QByteArrayView answer, int n, int length);

// A write's answers: "N" and the number in four hex digits (written), "R"
// and the number or "----" (send it again), "E" and the address of the byte
// the chip did not take in six hex digits.
enum class WriteAnswer { Written, Again, Refused, Garbled };
struct WriteReply {
    WriteAnswer kind = WriteAnswer::Garbled;
    int number = -1;       // Written, Again: -1 for "R----"
    qint64 address = -1;   // Refused
};
// How many characters the answer that starts `text` has (0: `text` is empty).
int WriteAnswerLength(QByteArrayView text);
WriteReply ParseWriteAnswer(QByteArrayView answer);

// "S": the serial clock of the last command's chip, answered "S" and the
// kHz in four hex digits. The kHz, or nullopt when `answer` is no such answer.
inline constexpr int kClockAnswerLength = 5;
std::optional<int> ParseClockAnswer(QByteArrayView answer);

} // namespace blocks
