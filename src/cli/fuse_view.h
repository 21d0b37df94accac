#pragma once
#include "ops/config_bytes.h"

#include <QString>
#include <QStringList>

// The lock and fuse bytes of an AVR chip on the command line, as fuses shows them.

// What fuses shows: the bytes as --set takes them, then each byte in hex and
// binary and each of its bits that the chip's layout names, with its value
// (0 = programmed).
QStringList FuseViewLines(const QString& chipName, const ConfigBytes& bytes, int count);

// One risky change of the guard as a line for the user.
QString RiskLine(const RiskyFuseChange& change);
