#pragma once
#include "chips/catalogue.h"
#include "cli/cli_options.h"

#include <QStringList>
#include <optional>

// The chip named on the command line. Only an exact catalogue name counts
// (the names are case-sensitive, as the programmer's chip lists are): a near
// miss is refused and answered with the names it resembles.
//
// Catalogue names close to `typed`: the same letters in another case, one
// containing the other, or a few letters apart; closest first, at most `max`.
QStringList CloseChipNames(const QString& typed, int max = 8);

// Why `command` is not for `chip` (the operations the main window offers for
// its group), or nullopt when it is.
std::optional<CliText> CommandRefusal(CliCommand command, const ChipEntry& chip);
