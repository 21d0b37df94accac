/*
 * Adds one to the base value, so linkValue() returns 2.
 */
#include "link/link.h"

#include "base/base.h"

int linkValue()
{
    return baseValue() + 1;
}
