/*
 * Sums the base value directly and through ops: 1 + 1 = 2.
 */
#include "ui/ui.h"

#include "base/base.h"
#include "ops/ops.h"

int uiValue()
{
    return baseValue() + opsValue();
}
