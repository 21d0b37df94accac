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
