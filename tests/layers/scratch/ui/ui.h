/*
 * Declares uiValue() alone; the base and ops includes stay in ui.cpp.
 */
#pragma once
int uiValue();
