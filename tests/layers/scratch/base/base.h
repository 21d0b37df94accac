/*
 * Declares the bottom function; its implementation includes no other folder's header.
 */
#pragma once
int baseValue();
