#pragma once
#include <QString>
#include <optional>

// The language of the windows. Vietnamese unless the user chose English (the
// window's menu, remembered between runs) or, with no choice remembered, the
// environment asks for English.
enum class WindowLanguage { Vietnamese, English };

// As gettext reads the environment: the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES and LANG that is set and not empty; English when it
// starts with "en", Vietnamese otherwise and when none is set.
WindowLanguage LanguageFromEnvironment();

// "vi" and "en", as remembered; nullopt for anything else.
QString LanguageCode(WindowLanguage language);
std::optional<WindowLanguage> LanguageOfCode(const QString& code);

// The stored texts (the English table for English) and Qt's own words in
// `language` from now on. Texts already on the screen stay as they are.
void SetWindowLanguage(WindowLanguage language);
WindowLanguage CurrentWindowLanguage();
