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
const QString kSequenceChosen = QStringLiteral("production/chosen");
const QString kSequenceSteps = QStringLiteral("production/steps");
const QString kSequenceReload = QStringLiteral("production/reloadFile");
const QString kSerialOn = QStringLiteral("production/serial");
const QString kSerialAddress = QStringLiteral("production/serialAddress");
const QString kSerialLength = QStringLiteral("production/serialLength");
const QString kSerialBigEndian = QStringLiteral("production/serialBigEndian");
const QString kSerialNextKey = QStringLiteral("production/serialNext");
const QString kSerialStep = QStringLiteral("production/serialIncrement");
const QString kLogPath = QStringLiteral("production/log");

// A whole number kept as text, when it lies in [min, max].
std::optional<quint64> KeptNumber(const QSettings& settings, const QString& key, quint64 min, quint64 max)
{
    bool ok = false;
    const quint64 value = settings.value(key).toString().toULongLong(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}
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

ProductionSetup RememberedSettings::production() const
{
    ProductionSetup setup;
    setup.chosen = settings_.value(kSequenceChosen, false).toBool();
    if (settings_.contains(kSequenceSteps)) {
        setup.steps.clear();
        // Written as one text; an INI file edited by hand may hold a list.
        const QString names = settings_.value(kSequenceSteps).toStringList().join(QLatin1Char(','));
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const std::optional<ProgramStep> step = ProgramStepNamed(name))
                setup.steps.push_back(*step);
    }
    // No step left that the program knows: nothing was chosen, the dialog asks.
    if (setup.steps.empty()) {
        setup.steps = ProductionSetup().steps;
        setup.chosen = false;
    }
    setup.reloadFile = settings_.value(kSequenceReload, false).toBool();
    setup.serialOn = settings_.value(kSerialOn, false).toBool();
    setup.place.address = qint64(KeptNumber(settings_, kSerialAddress, 0, kSerialMaxAddress).value_or(0));
    setup.place.length = int(KeptNumber(settings_, kSerialLength, 1, kSerialMaxLength).value_or(kSerialMaxLength));
    setup.place.order = settings_.value(kSerialBigEndian, false).toBool() ? SerialByteOrder::Big : SerialByteOrder::Little;
    setup.nextSerial = KeptNumber(settings_, kSerialNextKey, 0, kSerialMaxValue).value_or(1);
    setup.increment = KeptNumber(settings_, kSerialStep, 1, kSerialMaxValue).value_or(1);
    setup.logPath = settings_.value(kLogPath).toString();
    return setup;
}

bool RememberedSettings::setProduction(const ProductionSetup& setup)
{
    QStringList names;
    for (const ProgramStep step : setup.steps)
        names << ProgramStepName(step);
    settings_.setValue(kSequenceChosen, setup.chosen);
    settings_.setValue(kSequenceSteps, names.join(QLatin1Char(',')));
    settings_.setValue(kSequenceReload, setup.reloadFile);
    settings_.setValue(kSerialOn, setup.serialOn);
    settings_.setValue(kSerialAddress, QString::number(setup.place.address));
    settings_.setValue(kSerialLength, QString::number(setup.place.length));
    settings_.setValue(kSerialBigEndian, setup.place.order == SerialByteOrder::Big);
    settings_.setValue(kSerialNextKey, QString::number(setup.nextSerial));
    settings_.setValue(kSerialStep, QString::number(setup.increment));
    settings_.setValue(kLogPath, setup.logPath);
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}
