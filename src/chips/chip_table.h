#pragma once
#include "chips/catalogue.h"

#include <span>

// The catalogue as data: the groups in list order, each with its chips in
// list order, and the placement picture of every family code.

struct GroupRows {
    const char* name;
    std::span<const ChipEntry> chips;
};

std::span<const GroupRows> CatalogueGroups();

// Indexed by family code, 0 to 15.
std::span<const Placement> FamilyPlacements();
