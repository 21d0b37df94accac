#include "ui/remembered_settings.h"

#include "ui/main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>

namespace {
const QString kGroup = QStringLiteral("selection/group");
const QString kChip = QStringLiteral("selection/chip");
const QString kVerify = QStringLiteral("selection/verifyAfterWrite");
const QString kLock = QStringLiteral("selection/lockAfterWrite");
const QString kOpenFolder = QStringLiteral("files/openFolder");
const QString kSaveFolder = QStringLiteral("files/saveFolder");
const QString kRecent = QStringLiteral("files/recent");
const QString kLanguage = QStringLiteral("window/language");
} // namespace

RememberedSettings::RememberedSettings(MainWindow& window, const QString& file, QObject* parent)
    : QObject(parent), window_(window), settings_(file, QSettings::IniFormat)
{
}

QString RememberedSettings::DefaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("corvena/corvena.conf"));
}

std::optional<WindowLanguage> RememberedSettings::language() const
{
    return LanguageOfCode(settings_.value(kLanguage).toString());
}

std::optional<WindowLanguage> RememberedSettings::LanguageIn(const QString& file)
{
    return LanguageOfCode(QSettings(file, QSettings::IniFormat).value(kLanguage).toString());
}

void RememberedSettings::setLanguage(WindowLanguage language)
{
    settings_.setValue(kLanguage, LanguageCode(language));
    settings_.sync();
}

void RememberedSettings::restore()
{
    // Read everything first: each change below is saved as it happens.
    const QString group = settings_.value(kGroup).toString();
    const QString chip = settings_.value(kChip).toString();
    const bool verify = settings_.value(kVerify, false).toBool();
    const bool lock = settings_.value(kLock, false).toBool();
    window_.files().setOpenFolder(settings_.value(kOpenFolder).toString());
    window_.files().setSaveFolder(settings_.value(kSaveFolder).toString());

    if (!group.isEmpty()) {
        const QList<QListWidgetItem*> rows = window_.groupList()->findItems(group, Qt::MatchExactly);
        if (!rows.isEmpty())
            window_.groupList()->setCurrentItem(rows.first());
    }
    if (!chip.isEmpty()) {
        for (int position = 0; position < window_.chipList()->count(); ++position)
            if (window_.chipList()->itemText(position) == chip)
                window_.session().selection().selectChipPosition(position);
    }
    window_.checkVerify()->setChecked(verify);
    // The chip selection clears Check_Lock; a chip that cannot be locked keeps it clear.
    if (window_.checkLock()->isEnabled())
        window_.checkLock()->setChecked(lock);

    connect(&window_, &MainWindow::selectionShown, this, &RememberedSettings::saveSelection);
    connect(&window_, &MainWindow::fileLoaded, this, &RememberedSettings::addRecentFile);
    // The folders change in the dialogs, which every operation's end follows.
    connect(&window_, &MainWindow::operationEnded, this, &RememberedSettings::saveFolders);
}

void RememberedSettings::saveSelection()
{
    settings_.setValue(kGroup, window_.session().selection().selectedGroup());
    settings_.setValue(kChip, window_.session().selection().chipListText());
    saveBoxes();
}

void RememberedSettings::saveBoxes()
{
    settings_.setValue(kVerify, window_.checkVerify()->isChecked());
    settings_.setValue(kLock, window_.checkLock()->isChecked());
    settings_.sync();
}

void RememberedSettings::saveFolders()
{
    settings_.setValue(kOpenFolder, window_.files().openFolder());
    settings_.setValue(kSaveFolder, window_.files().saveFolder());
    settings_.sync();
}

QStringList RememberedSettings::recentFiles() const
{
    return settings_.value(kRecent).toStringList().mid(0, kRecentCount);
}

void RememberedSettings::addRecentFile(const QString& path)
{
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings_.setValue(kRecent, recent.mid(0, kRecentCount));
    saveFolders();
}
