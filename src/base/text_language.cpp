/*
 * Holds the one program-wide lookup and its install count in function-local statics, built on
 * first use.
 */
#include "base/text_language.h"

namespace {
StoredTextLookup& Installed()
{
    static StoredTextLookup lookup;
    return lookup;
}

int& Generation()
{
    static int generation = 0;
    return generation;
}
} // namespace

void SetStoredTextLookup(StoredTextLookup lookup)
{
    Installed() = std::move(lookup);
    // Installing an empty lookup, which removes the old one, counts too.
    ++Generation();
}

int StoredTextLookupGeneration()
{
    return Generation();
}

std::optional<QString> LookUpStoredText(const QString& stored)
{
    const StoredTextLookup& lookup = Installed();
    // Calling an empty std::function would throw.
    if (!lookup)
        return std::nullopt;
    return lookup(stored);
}
