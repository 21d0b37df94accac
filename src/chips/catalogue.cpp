/*
 * Answers questions about chips and their groups from the tables in chip_table.h. Lookups go
 * through the tables in order and compare whole names with case. Nothing is copied or cached:
 * FindChip and ChipsOfGroup give access to the table rows themselves. An unknown name is no error
 * but gives a null pointer, an empty span or no value.
 */
#include "chips/catalogue.h"

#include "chips/chip_table.h"

namespace {

const GroupRows* FindGroup(const QString& group)
{
    for (const GroupRows& rows : CatalogueGroups())
        if (group == QLatin1String(rows.name))
            return &rows;
    return nullptr;
}

} // namespace

QStringList GroupNames()
{
    QStringList names;
    for (const GroupRows& rows : CatalogueGroups())
        names.append(QString::fromLatin1(rows.name));
    return names;
}

std::span<const ChipEntry> ChipsOfGroup(const QString& group)
{
    const GroupRows* rows = FindGroup(group);
    return rows ? rows->chips : std::span<const ChipEntry>();
}

QStringList ChipNamesOfGroup(const QString& group)
{
    QStringList names;
    for (const ChipEntry& chip : ChipsOfGroup(group))
        names.append(QString::fromLatin1(chip.name));
    return names;
}

const ChipEntry* FindChip(const QString& name)
{
    // Should a name stand in several groups, the first in table order is the one found.
    for (const GroupRows& rows : CatalogueGroups())
        for (const ChipEntry& chip : rows.chips)
            if (name == QLatin1String(chip.name))
                return &chip;
    return nullptr;
}

std::optional<int> FamilyCodeOf(const QString& name)
{
    if (const ChipEntry* chip = FindChip(name))
        return chip->familyCode;
    return std::nullopt;
}

Placement PlacementOfFamily(int familyCode)
{
    // The family code is the index into this table, so both ends are checked before it is used.
    const auto placements = FamilyPlacements();
    if (familyCode < 0 || familyCode >= int(placements.size()))
        return Placement::Empty;  // no family: the socket without a chip
    return placements[familyCode];
}

bool IsSerialEepromFamily(int familyCode)
{
    // Both ends belong to the range: 3 and 7 are in, 2 and 8 are not.
    return familyCode >= 3 && familyCode <= 7;
}

bool IsAvrGroup(const QString& group)
{
    return group == QLatin1String(kGroupAvr);
}

bool IsMcuGroup(const QString& group)
{
    // Goes by the beginning of the name, so several groups can match, unlike the exact comparisons
    // beside it.
    return group.startsWith(QLatin1String("MCU"));
}

bool IsPhilipsGroup(const QString& group)
{
    return group == QLatin1String(kGroupPhilips);
}
