#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/remembered_settings.h"
#include "base/runtime_dir.h"
#include "ui/single_instance.h"
#include "ui/start_arguments.h"
#include "ui/translation.h"
#include "ui/window_language.h"
#include "ui/production/production_row.h"
#include "ui/window_menu.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    // The arguments are read before anything needs a display: --help and a
    // usage error are answered on a machine without one.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const StartArguments early = ParseStartArgumentsBeforeQt(raw);
    if (early.action == StartArguments::Action::UsageError) {
        std::fputs((early.error + QLatin1Char('\n') + StartUsage() + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 2;
    }
    if (early.action == StartArguments::Action::Help) {
        std::fputs((StartUsage() + QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    }

    SetUpRuntimeDirectory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    // Desktops match the windows to corvena.desktop (its name and icon).
    QApplication::setDesktopFileName(QStringLiteral("corvena"));
    InstallQtTranslation(app);
    // The language the user chose in the window's menu, else the one the
    // environment asks for; Vietnamese unless one of them says English.
    const QString settingsFile = RememberedSettings::DefaultFile();
    SetWindowLanguage(RememberedSettings::LanguageIn(settingsFile).value_or(LanguageFromEnvironment()));

    // Qt has taken its own options; what is left is ours.
    const StartArguments arguments = ParseStartArguments(QApplication::arguments().mid(1));
    if (arguments.action == StartArguments::Action::UsageError) {
        std::fputs((arguments.error + QLatin1Char('\n') + StartUsage() + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 2;
    }
    if (arguments.action == StartArguments::Action::Help) {
        std::fputs((StartUsage() + QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    }
    // Absolute, so that a running instance finds the same file.
    const QString file = arguments.file.isEmpty() ? QString() : QFileInfo(arguments.file).absoluteFilePath();

    // A second Corvena brings the running one to the front (handing it the
    // file, if there is one), says so and ends, before any window of its own
    // is shown.
    SingleInstance instance;
    if (!instance.acquired()) {
        HandOverToRunningInstance(instance, file);
        return 0;
    }

    Application corvena;
    // The group, chip, boxes and folders of the last run, kept from now on;
    // the menu with the recent files and the language.
    RememberedSettings settings(corvena.mainWindow(), settingsFile);
    settings.restore();
    new WindowMenu(corvena.mainWindow(), settings);
    new ProductionRow(corvena.mainWindow(), settings);
    instance.setOnShowRequested([&corvena] { corvena.bringToFront(); });
    instance.setOnOpenRequested([&corvena](const QString& path) {
        corvena.bringToFront();
        corvena.openFile(path);
    });
    corvena.start();
    if (!file.isEmpty())
        corvena.openFile(file);
    return app.exec();
}
