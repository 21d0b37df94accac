#include "ui/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

bool InstallQtTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/corvena/translations"));
    if (translator->load(QStringLiteral("qt_vi"), installed) ||
        translator->load(QStringLiteral("qt_vi"), QStringLiteral(":/translations"))) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}
