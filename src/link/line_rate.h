#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// A faster line, agreed after the identification with a programmer that
// offers one (";baud 1000000 500000" in its answer to "Y"). The host asks
// with "U" and the rate in six hex digits; the programmer answers "Y" (it
// switches once that "Y" has left) or "N" (it cannot). Both ends then move to
// the rate; the host sends "T" there, and the programmer's "OK" to it settles
// the rate for both. Either end that hears nothing valid at the new rate goes
// back to 57600 by itself: the programmer after kProgrammerWindowSeconds
// without a "T", or at once on a character that is no command (the host,
// back at 57600, speaks to it); the host after kHostWindowSeconds without an
// "OK".
namespace line_rate {

// The rates a programmer's identification offers, fastest first; empty
// when it offers none. Only rates this side knows to be exact on the
// programmer's 16 MHz clock are taken (500000 and 1000000).
std::vector<int> OfferedRates(const QString& identity);

// "U" and the rate as six hex digits.
QByteArray Request(int baud);

inline constexpr double kAnswerSeconds = 0.3;        // the answer to "U"
inline constexpr double kHostWindowSeconds = 0.5;    // the "OK" at the new rate
inline constexpr double kProbeEverySeconds = 0.05;   // "T" at the new rate
inline constexpr double kProgrammerWindowSeconds = 1.0;

} // namespace line_rate
