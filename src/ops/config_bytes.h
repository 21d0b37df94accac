#pragma once
#include "base/chip_config.h"
#include "fuses/lockout_guard.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The lock and fuse bytes of an AVR chip as they are typed and checked
// outside the configuration window (the command line's --set, a production
// run's bytes): byte 1 is the lock byte, bytes 2 to 4 the fuse bytes, as in
// the configuration window.
using ConfigBytes = std::array<int, 4>;

ConfigBytes BytesOf(const ChipConfig& config);

// How many bytes the lock sends for a family (2 to 4): the bytes fuses shows
// and --set takes. 0 for a family without configuration bytes.
int FuseByteCount(int familyCode);

// Exactly `count` hex bytes separated by commas ("FF,E1,D9", "0xff, e1,
// d9"). The bytes past `count` are taken from `unsent` (the lock does not
// send them). Nullopt for anything else.
std::optional<ConfigBytes> ParseFuseBytes(const QString& text, int count, const ConfigBytes& unsent);

// "FF,E1,D9": the first `count` bytes as ParseFuseBytes takes them.
QString FuseBytesText(const ConfigBytes& bytes, int count);
// "B1,B2,B3": what ParseFuseBytes takes for `count` bytes.
QString FuseBytesPattern(int count);

// Whether `a` and `b` agree in every bit that the chip's layout names, among
// the first `count` bytes (bits a chip does not have may read back anything).
bool SameNamedBits(const QString& chipName, const ConfigBytes& a, const ConfigBytes& b, int count);

// The risky changes of the guard that sending `after` in place of `before`
// would make.
std::vector<RiskyFuseChange> RiskyChanges(const QString& chipName, const ConfigBytes& before,
                                          const ConfigBytes& after, int count);
