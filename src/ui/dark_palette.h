#pragma once
#include <QPalette>

// A dark desktop palette of the kind dark desktop themes set (light text on
// dark grey, a blue selection): what the screenshots of the dark theme and
// its tests run Corvena under.
QPalette ExampleDarkPalette();
