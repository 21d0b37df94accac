#pragma once
#include "ui/production/production_setup.h"
#include "ui/window_language.h"

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <optional>

class MainWindow;

// What the main window keeps between runs, in an INI file in the user's
// configuration folder ($XDG_CONFIG_HOME/corvena/corvena.conf, else
// ~/.config/corvena/corvena.conf): the group and the chip, the two check
// boxes, the folders of the last open and the last save, the files loaded
// last, the language of the windows once the user chose one, and the
// program sequence (its steps, serial number and log).
class RememberedSettings : public QObject {
    Q_OBJECT
public:
    // Kept in `file`.
    RememberedSettings(MainWindow& window, const QString& file, QObject* parent = nullptr);

    // The file in the user's configuration folder.
    static QString DefaultFile();

    // The language the user chose, nullopt when none was; also read before
    // any window exists, from the file alone.
    std::optional<WindowLanguage> language() const;
    static std::optional<WindowLanguage> LanguageIn(const QString& file);
    void setLanguage(WindowLanguage language);

    // Transfers byte by byte (protocol 1) even with a programmer that has
    // block transfers: to compare, or to find a fault.
    bool classicProtocol() const;
    void setClassicProtocol(bool on);

    // Puts what was kept into the window (a group or chip the catalogue no
    // longer has is left as the start-up chose), then keeps every change.
    void restore();

    // The files loaded last, the latest first, at most kRecentCount.
    QStringList recentFiles() const;
    static constexpr int kRecentCount = 8;

    // The program sequence as the user chose it last (the defaults until
    // then). What the file holds is checked as typed input is: a value that
    // does not parse or is out of range is named in `bad`, with its text.
    ProductionSetup production();
    // The next serial number as an earlier version kept it here, before it
    // had a state file of its own.
    std::optional<quint64> keptNextSerial() const;
    // The window's serial state file unless the user picks another: beside
    // the settings file.
    QString serialStateFile() const;
    // False when the file could not be written: the next serial number
    // would not survive a restart.
    bool setProduction(const ProductionSetup& setup);
    // The file it is all kept in.
    QString fileName() const { return settings_.fileName(); }

private:
    void saveSelection();
    void saveBoxes();
    void saveFolders();
    void addRecentFile(const QString& path);

    MainWindow& window_;
    QSettings settings_;
};
