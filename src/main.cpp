#include "ui/application.h"
#include "ui/single_instance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    // Desktops match the windows to corvena.desktop (its name and icon).
    QApplication::setDesktopFileName(QStringLiteral("corvena"));

    // A second Corvena ends at once, before any window of it is shown.
    SingleInstance instance;
    if (!instance.acquired())
        return 0;

    Application corvena;
    corvena.start();
    return app.exec();
}
