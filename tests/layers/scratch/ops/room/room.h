#pragma once
// A file in a room of ops: its includes count for ops as its folder's do.
#include "link/link.h"

inline int roomValue()
{
    return linkValue() * 2;
}
