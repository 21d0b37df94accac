/*
 * Supplies the constant 1 that link, ops and ui build on.
 */
#include "base/base.h"

int baseValue()
{
    return 1;
}
