/*
 * Lists the catalogue chips that fit a signature reply, and picks the chip to use for reading a
 * signature when only the group is known. Atmel replies are matched against table rows, whose
 * plain text lines are looked up as chip names; Philips replies go through the rule's position
 * into the group's list. The results point to catalogue entries and are not owned by the caller.
 */
#include "chips/signature_match.h"

#include "chips/signature.h"

#include <QByteArrayView>
#include <algorithm>

namespace {

using namespace signature_table;

bool PairIs(const QByteArray& pair, const char* code)
{
    return code && QByteArrayView(pair) == QByteArrayView(code);
}

// Duplicates are found by address, which works because the pointers lead to the catalogue's own
// entries. Philips codes F8 and FE both lead to the same one.
void AddOnce(std::vector<const ChipEntry*>& chips, const ChipEntry* chip)
{
    if (chip && std::find(chips.begin(), chips.end(), chip) == chips.end())
        chips.push_back(chip);
}

// The catalogue chips a row's lines name ("Flash 8kb" names none).
void AddNamedChips(std::vector<const ChipEntry*>& chips, const AtmelRow& row)
{
    for (const Line& line : row.lines)
        if (line.text && !line.converted)
            AddOnce(chips, FindChip(QString::fromLatin1(line.text)));
}

} // namespace

std::vector<const ChipEntry*> CatalogueChipsForSignature(const QByteArray& reply)
{
    return CatalogueChipsForSignature(reply, AtmelRows());
}

std::vector<const ChipEntry*> CatalogueChipsForSignature(const QByteArray& reply, std::span<const AtmelRow> atmelRows)
{
    std::vector<const ChipEntry*> chips;
    const QByteArray maker = SignaturePair(reply, 1);
    const QByteArray pair2 = SignaturePair(reply, 2);
    const QByteArray pair3 = SignaturePair(reply, 3);

    if (PairIs(maker, "1E")) {
        // Set by the match itself, not by a chip being found: 93 03 names AT90S8535, which has no
        // catalogue row, yet the rows for any other pair 3 stay unused.
        bool exact = false;
        for (const AtmelRow& row : atmelRows) {
            if (PairIs(pair2, row.pair2) && row.pair3 && PairIs(pair3, row.pair3)) {
                exact = true;
                AddNamedChips(chips, row);
            }
        }
        if (!exact) {
            for (const AtmelRow& row : atmelRows)
                if (PairIs(pair2, row.pair2) && !row.pair3)
                    AddNamedChips(chips, row);
        }
    } else if (PairIs(maker, "15")) {
        const auto philips = ChipsOfGroup(QString::fromLatin1(kGroupPhilips));
        for (const PairRule& rule : PhilipsChipRules())
            if (PairIs(pair3, rule.pair) && rule.position >= 0 && rule.position < int(philips.size()))
                AddOnce(chips, &philips[rule.position]);
    }
    return chips;
}

namespace {

struct ProbeRow {
    const char* group;
    const char* chip;
};

// One row per group that has a chip whose request reads them all; the AVR
// row names a chip with all four configuration bytes, so none is left out.
constexpr ProbeRow kProbeChips[] = {
    {.group = kGroupAvr, .chip = "ATMega8"},
    {.group = kGroupPhilips, .chip = "P89C51X2"},
};

} // namespace

// The group name must match a probe row exactly; any other group gives nullptr.
const ChipEntry* SignatureProbeChip(const QString& group)
{
    for (const ProbeRow& row : kProbeChips)
        if (group == QLatin1String(row.group))
            return FindChip(QString::fromLatin1(row.chip));
    return nullptr;
}
