#include "base/text_language.h"

namespace {
StoredTextLookup& Installed()
{
    static StoredTextLookup lookup;
    return lookup;
}
} // namespace

void SetStoredTextLookup(StoredTextLookup lookup)
{
    Installed() = std::move(lookup);
}

std::optional<QString> LookUpStoredText(const QString& stored)
{
    const StoredTextLookup& lookup = Installed();
    if (!lookup)
        return std::nullopt;
    return lookup(stored);
}
