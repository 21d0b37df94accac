#pragma once
#include <QString>
#include <optional>

class ProgressDisplay;

// The pieces the operations compose their status lines and messages from.
//
// Chip names and numbers are joined to the converted stored texts, never passed
// through VniToUnicode themselves: the conversion would read the digits of a
// chip name or of a hex address as Vietnamese marks ("ATMega8" would become
// "ATMegă", address A1 would become "Á").

// " 37": the integer part of 100 × done ÷ size, preceded by one space.
// Nullopt when size is 0 (the status line then keeps its text).
std::optional<QString> PercentText(double done, double size);

// Converted `stored` & percentage & "%", shown in the status line, for `done`
// of the `total` bytes an operation moves: 100 % once the last byte is done,
// whatever the unit on the line (AVR flash moves in words). Nothing is shown
// when total is 0. `stored` is one of the stored texts (texts.h), which live
// as long as the program: its conversion is kept between calls.
void ShowPercentStatus(ProgressDisplay& progress, const char* stored, double done, double total);

// An address in upper-case hexadecimal digits without leading zeros.
QString HexAddress(qint64 address);

// Converted "Chip " & name & converted `tail`.
QString ChipMessage(const QString& chipName, const char* tail);

// Converted "Chip " & name & converted `middle` & hex(address) & "H !".
QString ChipAddressMessage(const QString& chipName, const char* middle, qint64 address);

// Converted `head` & name & converted `tail`.
QString NamedMessage(const char* head, const QString& chipName, const char* tail);

// A memory size as a result gives it: "8 KB" for whole kilobytes, else
// "256 byte".
QString ResultSizeText(qint64 bytes);

// A byte the programmer refused: "Lỗi ghi tại 1AH: AT89C51".
QString WriteFailedResult(qint64 address, const QString& chipName);

// A failed comparison: converted `head` & name, and the count of differing
// bytes when there is one ("Kiểm tra SAI: ATMega8, 3 byte khác").
QString VerifyWrongResult(const char* head, const QString& chipName, qint64 differing);

// A result naming a chip (or a file) and a size: converted `head` & name &
// ", " & the size ("Đọc chip xong: ATMega8, 8 KB").
QString SizedResult(const char* head, const QString& name, qint64 bytes);
