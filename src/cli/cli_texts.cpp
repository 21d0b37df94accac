/*
 * Holds the current language in one static value that SetCliLanguage writes and Say reads at each
 * call.
 */
#include "cli/cli_texts.h"

#include "base/english_texts.h"
#include "base/text_language.h"
#include "base/vni_to_unicode.h"

namespace {
CliLanguage g_language = CliLanguage::Vietnamese;
} // namespace

void SetCliLanguage(CliLanguage language)
{
    g_language = language;
    // An empty lookup takes out the one that an earlier switch to English put in.
    if (language == CliLanguage::English)
        SetStoredTextLookup(EnglishOfStoredText);
    else
        SetStoredTextLookup({});
}

CliLanguage CurrentCliLanguage()
{
    return g_language;
}

QString Say(const CliText& text)
{
    if (g_language == CliLanguage::English)
        return QString::fromUtf8(text.english);
    return VniToUnicode(text.vni);
}
