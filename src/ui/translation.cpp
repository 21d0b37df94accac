/*
 * Holds one translator for Qt's own texts and switches it on and off. InstallQtTranslation must
 * have succeeded before UseQtTranslation has any effect; the two share the translator and the
 * in-use flag through function statics.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator>& Loaded()
{
    // The application owns the translator, and the QPointer turns null when it is destroyed.
    static QPointer<QTranslator> translator;
    return translator;
}

bool& InUse()
{
    static bool inUse = false;
    return inUse;
}
} // namespace

bool InstallQtTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/corvena/translations"));
    if (translator->load(QStringLiteral("qt_vi"), installed) ||
        translator->load(QStringLiteral("qt_vi"), QStringLiteral(":/translations"))) {
        QCoreApplication::installTranslator(translator);
        Loaded() = translator;
        InUse() = true;
        return true;
    }
    delete translator;
    return false;
}

void UseQtTranslation(bool vietnamese)
{
    QTranslator* translator = Loaded();
    // Asking for the state already in force does nothing, so the translator is not installed
    // twice.
    if (!translator || InUse() == vietnamese)
        return;
    if (vietnamese)
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
    InUse() = vietnamese;
}
