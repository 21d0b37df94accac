#pragma once
#include <QString>
#include <functional>
#include <optional>

// The stored texts are Vietnamese (texts.h). A front end that speaks another
// language installs a lookup from a stored text, exactly as it is stored
// (typed in VNI, or held as VNI-Windows bytes), to the text to show instead.
// VniToUnicode and VniWindowsToUnicode ask it first; a text it does not know
// is converted and shown in Vietnamese. Placeholders (%1, %2...) keep their
// meaning in the other text. Nothing is installed unless a front end installs
// it: the command line for --lang en, the windows when the user chose English.
using StoredTextLookup = std::function<std::optional<QString>(const QString& stored)>;
void SetStoredTextLookup(StoredTextLookup lookup);

// The installed lookup's text for `stored`; nullopt without a lookup or when
// it does not know the text.
std::optional<QString> LookUpStoredText(const QString& stored);

// Counts the lookups installed so far: a text converted once and kept is
// converted again when this has changed since.
int StoredTextLookupGeneration();
