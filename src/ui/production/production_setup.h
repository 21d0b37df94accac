#pragma once
#include "buffer/serial_number.h"
#include "ops/config_bytes.h"
#include "ops/production/production_plan.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

// The keys the choice is kept under in the settings file.
namespace production_keys {
inline const QString kChosen = QStringLiteral("production/chosen");
inline const QString kSteps = QStringLiteral("production/steps");
inline const QString kReload = QStringLiteral("production/reloadFile");
inline const QString kSerialOn = QStringLiteral("production/serial");
inline const QString kSerialAddress = QStringLiteral("production/serialAddress");
inline const QString kSerialLength = QStringLiteral("production/serialLength");
inline const QString kSerialBigEndian = QStringLiteral("production/serialBigEndian");
inline const QString kSerialNext = QStringLiteral("production/serialNext");  // before the state file
inline const QString kSerialIncrement = QStringLiteral("production/serialIncrement");
inline const QString kSerialState = QStringLiteral("production/serialState");
inline const QString kSerialOverwrite = QStringLiteral("production/serialOverwrite");
inline const QString kLog = QStringLiteral("production/log");
inline const QString kLockBytes = QStringLiteral("production/lockBytes");
inline const QString kLockForce = QStringLiteral("production/lockForce");
inline const QString kLockChip = QStringLiteral("production/lockChip");
} // namespace production_keys

// What the user chose for the window's program sequence, kept between runs:
// the steps, whether the file is opened again before each chip, the serial
// number (its place, the increment, the state file that holds the next
// number), the log and an AVR chip's configuration bytes for the lock step.
struct ProductionSetup {
    // The user has chosen steps once: until then the program button asks first.
    bool chosen = false;
    std::vector<ProgramStep> steps{ProgramStep::Write, ProgramStep::Verify};
    bool reloadFile = false;
    bool serialOn = false;
    SerialPlace place{};
    quint64 increment = 1;
    QString statePath;          // "" until chosen: the state file in the settings folder
    bool serialOverwrite = false;
    QString logPath;            // "" keeps no log
    std::optional<ConfigBytes> lockBytes;
    QString lockChip;           // the chip the bytes were chosen for
    bool lockForce = false;
    // Kept values that do not parse or are out of range, by their key, as
    // they stand in the settings file: the dialog shows them and asks.
    QMap<QString, QString> bad;

    bool has(ProgramStep step) const;
    // The plan for one chip, the state file `statePath` (or `defaultState`).
    ProductionPlan plan(const QString& defaultState) const;
};
