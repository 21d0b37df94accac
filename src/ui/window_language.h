#pragma once
#include <QString>
#include <optional>

// The language of the windows. Vietnamese unless the user chose English (the
// window's menu, remembered between runs) or, with no choice remembered, the
// environment asks for English.
enum class WindowLanguage { Vietnamese, English };

// The environment's language (EnvironmentAsksForEnglish).
WindowLanguage LanguageFromEnvironment();

// "vi" and "en", as remembered; nullopt for anything else.
QString LanguageCode(WindowLanguage language);
std::optional<WindowLanguage> LanguageOfCode(const QString& code);

// The stored texts (the English table for English) and Qt's own words in
// `language` from now on. Texts already on the screen stay as they are.
void SetWindowLanguage(WindowLanguage language);
WindowLanguage CurrentWindowLanguage();
