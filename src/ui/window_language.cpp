#include "ui/window_language.h"

#include "base/english_texts.h"
#include "base/system_language.h"
#include "base/text_language.h"
#include "ui/translation.h"


namespace {
WindowLanguage g_language = WindowLanguage::Vietnamese;
} // namespace

WindowLanguage LanguageFromEnvironment()
{
    return EnvironmentAsksForEnglish() ? WindowLanguage::English : WindowLanguage::Vietnamese;
}

QString LanguageCode(WindowLanguage language)
{
    return language == WindowLanguage::English ? QStringLiteral("en") : QStringLiteral("vi");
}

std::optional<WindowLanguage> LanguageOfCode(const QString& code)
{
    // The match is exact, so "EN" or "en_US" gives nullopt.
    if (code == QLatin1String("en"))
        return WindowLanguage::English;
    if (code == QLatin1String("vi"))
        return WindowLanguage::Vietnamese;
    return std::nullopt;
}

void SetWindowLanguage(WindowLanguage language)
{
    g_language = language;
    // Vietnamese takes a default-constructed lookup in place of the English table.
    SetStoredTextLookup(language == WindowLanguage::English ? StoredTextLookup(EnglishOfStoredText) : StoredTextLookup());
    UseQtTranslation(language == WindowLanguage::Vietnamese);
}

WindowLanguage CurrentWindowLanguage()
{
    return g_language;
}
