#pragma once
#include "base/base.h"
#include "link/link.h"

inline int opsValue()
{
    return baseValue() + linkValue();
}
