#include "ui/application.h"
#include "ui/runtime_dir.h"
#include "ui/single_instance.h"
#include "ui/translation.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SetUpRuntimeDirectory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    // Desktops match the windows to corvena.desktop (its name and icon).
    QApplication::setDesktopFileName(QStringLiteral("corvena"));
    InstallQtTranslation(app);

    // A second Corvena brings the running one to the front, says so and ends,
    // before any window of its own is shown.
    SingleInstance instance;
    if (!instance.acquired()) {
        instance.askRunningToShow();
        ShowAlreadyRunningNotice();
        return 0;
    }

    Application corvena;
    instance.setOnShowRequested([&corvena] { corvena.bringToFront(); });
    corvena.start();
    return app.exec();
}
