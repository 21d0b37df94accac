/* The firmware's tables read on the build machine: program memory is plain
   memory there. */
#pragma once
#include <string.h>
#define PROGMEM
#define memcpy_P memcpy
