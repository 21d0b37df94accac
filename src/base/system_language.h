#pragma once

// Whether the environment asks for English, as gettext reads it: the first
// of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set
// and not empty decides; English when it starts with "en", Vietnamese
// otherwise and when none is set. The window and the command line both
// start in the language this gives, unless the user chose another.
bool EnvironmentAsksForEnglish();
