/*
 * Declares linkValue() without pulling base's header into whoever includes it.
 */
#pragma once
int linkValue();
