/*
 * Passes the base value on unchanged, inline in the header itself.
 */
#pragma once
#include "base/base.h"

inline int opsValue()
{
    return baseValue();
}
