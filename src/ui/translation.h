#pragma once

class QCoreApplication;

// Loads Vietnamese for Qt's own words (the file dialogs' labels and buttons,
// message box buttons, edit menus) and installs it: the installed copy beside
// the program (../share/corvena/translations) when there is one, else the copy
// built into the program. True when a translation was installed.
bool InstallQtTranslation(QCoreApplication& app);

// Qt's own words in Vietnamese (true) or left in English (false), with the
// translation InstallQtTranslation loaded. Windows opened later follow.
void UseQtTranslation(bool vietnamese);
