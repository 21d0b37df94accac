#pragma once
#include "chips/catalogue.h"
#include "chips/signature_table.h"

#include <QByteArray>
#include <span>
#include <vector>

// The catalogue chips a signature reply names: what a front end offers the
// user to pick after an identification. More than one chip means the chips
// share that signature and the reply alone cannot tell them apart.
//
// Atmel replies (maker "1E") go by the rows of the signature table whose
// pair 2 and pair 3 are the reply's; only where no row names pair 3 exactly,
// by the rows for any other pair 3. Every chip a matching row names that the
// catalogue holds counts, also where the row selects nothing (AT89S8252).
// Philips replies (maker "15") go by pair 3, to the chip of the Philips list
// the rule selects. Anything else (no chip identified, "FF") names none.
std::vector<const ChipEntry*> CatalogueChipsForSignature(const QByteArray& reply);

// The same over the Atmel rows given (the table itself for the one above).
std::vector<const ChipEntry*> CatalogueChipsForSignature(const QByteArray& reply,
                                                         std::span<const signature_table::AtmelRow> atmelRows);

// The chip whose request reads the signature of any chip of `group`, for an
// identification with no chip picked: every AVR answers the same serial
// programming instruction, and the Philips chips are one family. Nullptr
// where the group's chips are read in different ways (the MCS51 group: the
// 20-pin, 40-pin and serial AT89 each their own) or have no signature.
const ChipEntry* SignatureProbeChip(const QString& group);
