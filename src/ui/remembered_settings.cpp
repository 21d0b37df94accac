/*
 * Keeps the window's choices in an INI file and puts them back at the next start. restore()
 * applies the selection, boxes and folders, then connects the window's signals to the save
 * methods, which write and sync as things change. The production setup goes its own way:
 * production() reads it afresh through KeptValues, which notes wrong values by key, and
 * setProduction() writes it whole. The two must agree on keys and text forms, since what one
 * writes the other parses.
 */
#include "ui/remembered_settings.h"

#include "ui/main_window.h"

#include "buffer/serial_number.h"
#include "ops/config_bytes.h"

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
const QString kClassicProtocol = QStringLiteral("programmer/classic_protocol");
// The kept production values are read as typed input: what does not parse
// is noted with its text, never replaced by a default.
class KeptValues {
public:
    // Holds references only, so the settings and the map must outlive it; production() keeps it as
    // a local beside its setup.
    KeptValues(const QSettings& settings, QMap<QString, QString>& bad) : settings_(settings), bad_(bad) {}

    // As text: a value written as one, or a list an INI file edited by hand holds.
    QString text(const QString& key) const
    {
        // QSettings reads an INI value with unquoted commas as a string list, for which toString()
        // gives an empty text. Joining the list makes 1,2,3 come back as "1,2,3".
        const QVariant value = settings_.value(key);
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(','));
        return value.toString();
    }

    // A whole number (decimal, or 0x-hex) in [min, max]; `fallback` when the key is absent.
    quint64 number(const QString& key, quint64 min, quint64 max, quint64 fallback)
    {
        if (!settings_.contains(key))
            return fallback;
        // The parser gets the upper limit and the lower one is tested here. A kept serial length
        // of 0, with minimum 1, is noted as wrong and the fallback returned, so a caller learns of
        // it from the map and not from the result.
        const std::optional<quint64> value = ParseSerialNumberText(text(key).trimmed(), max);
        if (!value || *value < min) {
            bad_.insert(key, text(key));
            return fallback;
        }
        return *value;
    }
    // True for "true" or "1" in either case of letters. An absent key is plain false; another
    // text, such as "yes", is false as well but is noted as wrong.
    bool flag(const QString& key)
    {
        if (!settings_.contains(key))
            return false;
        const QString value = text(key).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1"))
            return true;
        if (value != QLatin1String("false") && value != QLatin1String("0"))
            bad_.insert(key, text(key));
        return false;
    }

private:
    const QSettings& settings_;
    QMap<QString, QString>& bad_;
};
} // namespace

using namespace production_keys;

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

// Needs neither the window nor a RememberedSettings object, so the language can be read before
// there is one.
std::optional<WindowLanguage> RememberedSettings::LanguageIn(const QString& file)
{
    return LanguageOfCode(QSettings(file, QSettings::IniFormat).value(kLanguage).toString());
}

bool RememberedSettings::classicProtocol() const
{
    // Only the text "true" switches it on: an absent key, or a "1" that flag() would accept,
    // counts as off.
    return settings_.value(kClassicProtocol).toString() == QLatin1String("true");
}

void RememberedSettings::setClassicProtocol(bool on)
{
    settings_.setValue(kClassicProtocol, on ? QStringLiteral("true") : QStringLiteral("false"));
    settings_.sync();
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

    // A group or chip name that is no longer in its list is passed over, and the window keeps the
    // selection it has. The chip is looked up after the group is set, in the list as it then
    // stands.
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

    // Connected after the changes above, so these signals do not write a half-restored selection
    // over the kept one. A second call of restore() would connect them twice.
    connect(&window_, &MainWindow::selectionShown, this, &RememberedSettings::saveSelection);
    connect(&window_, &MainWindow::fileLoaded, this, &RememberedSettings::addRecentFile);
    // The folders change in the dialogs, which every operation's end follows.
    connect(&window_, &MainWindow::operationEnded, this, &RememberedSettings::saveFolders);
}

void RememberedSettings::saveSelection()
{
    // Not synced here: saveBoxes() stores the boxes and syncs the lot in one go.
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
    // Cut here too, as a file edited by hand may hold more entries than the limit.
    return settings_.value(kRecent).toStringList().mid(0, kRecentCount);
}

// Moves the file to the front: opening C with A, B, C kept gives C, A, B. The path is made
// absolute first, so one file opened by relative and by full path is one entry. saveFolders() does
// the sync.
void RememberedSettings::addRecentFile(const QString& path)
{
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings_.setValue(kRecent, recent.mid(0, kRecentCount));
    saveFolders();
}

// Reads the kept setup and collects in setup.bad the values that do not parse, each with its text.
// The fields of wrong values still get a fallback, so a caller must look at `bad` before relying
// on them.
ProductionSetup RememberedSettings::production()
{
    // What the file holds now: it may have been edited since it was read.
    settings_.sync();
    ProductionSetup setup;
    KeptValues kept(settings_, setup.bad);
    setup.chosen = kept.flag(kChosen);
    // Without the key the default steps, write and verify, stay. A key that is there but names no
    // step is wrong, not a wish for the default.
    if (settings_.contains(kSteps)) {
        setup.steps.clear();
        // Written as one text; an INI file edited by hand may hold a list.
        for (const QString& name : kept.text(kSteps).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // An unknown name does not end the loop: the known steps are still taken, while the
            // whole text is noted, and the dialog then ticks none of them.
            if (const std::optional<ProgramStep> step = ProgramStepNamed(name.trimmed()))
                setup.steps.push_back(*step);
            else
                setup.bad.insert(kSteps, kept.text(kSteps));
        }
        if (setup.steps.empty())
            setup.bad.insert(kSteps, kept.text(kSteps));
    }
    setup.reloadFile = kept.flag(kReload);
    setup.serialOn = kept.flag(kSerialOn);
    setup.place.address = qint64(kept.number(kSerialAddress, 0, quint64(kSerialMaxAddress), 0));
    // An absent or wrong length falls back to the longest one; the wrong one is told apart by its
    // entry in `bad`.
    setup.place.length = int(kept.number(kSerialLength, 1, quint64(kSerialMaxLength), quint64(kSerialMaxLength)));
    setup.place.order = kept.flag(kSerialBigEndian) ? SerialByteOrder::Big : SerialByteOrder::Little;
    setup.increment = kept.number(kSerialIncrement, 1, kSerialMaxValue, 1);
    setup.statePath = kept.text(kSerialState);
    setup.serialOverwrite = kept.flag(kSerialOverwrite);
    setup.logPath = kept.text(kLog);
    if (settings_.contains(kLockBytes) && !kept.text(kLockBytes).isEmpty()) {
        const QString typed = kept.text(kLockBytes);
        // The chip is not known here, so the text itself says how many bytes to expect: "1,2,3" is
        // parsed as three. More than four parts are wrong without parsing.
        const int count = int(typed.split(QLatin1Char(',')).size());
        setup.lockBytes = count <= 4 ? ParseFuseBytes(typed, count, {}) : std::nullopt;
        if (!setup.lockBytes)
            setup.bad.insert(kLockBytes, typed);
    }
    setup.lockForce = kept.flag(kLockForce);
    setup.lockChip = kept.text(kLockChip);
    // Nothing chosen yet, nothing to ask about.
    if (!setup.chosen)
        setup.bad.clear();
    return setup;
}

// An absent key and a text that does not parse both give nullopt; the dialog then starts at 1 when
// there is no state file either.
std::optional<quint64> RememberedSettings::keptNextSerial() const
{
    if (!settings_.contains(kSerialNext))
        return std::nullopt;
    return ParseSerialNumberText(settings_.value(kSerialNext).toString().trimmed(), kSerialMaxValue);
}

// Placed beside the settings file, so another settings file in another folder brings its own state
// file.
QString RememberedSettings::serialStateFile() const
{
    return QFileInfo(settings_.fileName()).dir().filePath(QStringLiteral("serial-next.txt"));
}

// Writes the setup in the forms production() reads back. `bad` is not written, so a wrong text is
// replaced by the field's value.
bool RememberedSettings::setProduction(const ProductionSetup& setup)
{
    QStringList names;
    for (const ProgramStep step : setup.steps)
        names << ProgramStepName(step);
    settings_.setValue(kChosen, setup.chosen);
    settings_.setValue(kSteps, names.join(QLatin1Char(',')));
    settings_.setValue(kReload, setup.reloadFile);
    settings_.setValue(kSerialOn, setup.serialOn);
    // Kept as decimal text, though the dialog shows hex: 0x1F0 is stored as 496, and the parser
    // takes both.
    settings_.setValue(kSerialAddress, QString::number(setup.place.address));
    settings_.setValue(kSerialLength, QString::number(setup.place.length));
    settings_.setValue(kSerialBigEndian, setup.place.order == SerialByteOrder::Big);
    settings_.setValue(kSerialIncrement, QString::number(setup.increment));
    settings_.setValue(kSerialState, setup.statePath);
    settings_.setValue(kSerialOverwrite, setup.serialOverwrite);
    settings_.setValue(kLog, setup.logPath);
    // Without bytes the key is stored with no text, which production() skips instead of noting it
    // as wrong.
    settings_.setValue(kLockBytes, setup.lockBytes ? FuseBytesText(*setup.lockBytes, 4) : QString());
    settings_.setValue(kLockForce, setup.lockForce);
    settings_.setValue(kLockChip, setup.lockBytes ? setup.lockChip : QString());
    // The next number lives in the state file now.
    settings_.remove(kSerialNext);
    // The sync comes before the status, since a failed write to the file shows up there only after
    // it was tried.
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}
