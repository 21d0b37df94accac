/*
 * Forwards uiValue() unchanged, so the result here is 2 too.
 */
#include "ui/ui.h"

int toolsValue()
{
    return uiValue();
}
