#pragma once
#include <QString>
#include <optional>

class ChipSelection;
class ProgressDisplay;

// The pieces the operations compose their status lines and messages from.
//
// Chip names and numbers are joined to the converted stored texts, never passed
// through VniToUnicode themselves: the conversion would read the digits of a
// chip name or of a hex address as Vietnamese marks ("ATMega8" would become
// "ATMegă", address A1 would become "Á").

// Size S of the percentages: the number at the start of the SizeChip caption.
double ImageSizeS(const ChipSelection& selection);

// " 37": the integer part of 100 × done ÷ size, preceded by one space.
// Nullopt when size is 0 (the status line then keeps its text).
std::optional<QString> PercentText(double done, double size);

// Converted `stored` & percentage & "%", shown in the status line; nothing is
// shown when size is 0. `stored` is one of the stored texts (texts.h), which
// live as long as the program: its conversion is kept between calls.
void ShowPercentStatus(ProgressDisplay& progress, const char* stored, double done, double size);

// An address in upper-case hexadecimal digits without leading zeros.
QString HexAddress(qint64 address);

// Converted "Chip " & name & converted `tail`.
QString ChipMessage(const QString& chipName, const char* tail);

// Converted "Chip " & name & converted `middle` & hex(address) & "H !".
QString ChipAddressMessage(const QString& chipName, const char* middle, qint64 address);

// Converted `head` & name & converted `tail`.
QString NamedMessage(const char* head, const QString& chipName, const char* tail);
