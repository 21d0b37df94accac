#pragma once
#include "ui/production/production_setup.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What the sequence dialog works with besides the choice it shows.
struct SequenceDialogContext {
    int familyCode = 0;
    QString chipName;
    qint64 chipSize = 0;
    // The settings file (named when a kept value is wrong) and the serial
    // state file used when the user names none.
    QString settingsFile;
    QString defaultStatePath;
    // The next number as an earlier version kept it, for a state file that
    // does not exist yet.
    std::optional<quint64> keptNext;
    // AVR: how many configuration bytes the lock writes (0: not an AVR
    // chip), the bytes last read from this chip (for the lock-out guard),
    // and a way to read them now (nullopt when the chip did not answer).
    int fuseCount = 0;
    std::optional<ConfigBytes> knownBytes;
    std::function<std::optional<ConfigBytes>()> readBytes;
};

// The program sequence's dialog: the steps for each chip (those the chip's
// family has not are greyed out), opening the file again before each chip,
// the serial number (its place, the next number in its state file, the
// increment, whether it may overwrite the image's data), the log, and an AVR
// chip's configuration bytes for the lock step. OK keeps the choice only
// when it is whole: at least one step, numbers that parse, a serial number
// that fits the chip, a state file that takes the next number, bytes the
// lock-out guard lets through; otherwise it says what is wrong and stays
// open. A kept value that was wrong is shown as it stood, and named.
class SequenceDialog : public QDialog {
    Q_OBJECT
public:
    SequenceDialog(const ProductionSetup& setup, SequenceDialogContext context, QWidget* parent = nullptr);

    // The choice, once accepted (chosen is set).
    const ProductionSetup& setup() const { return setup_; }

    QCheckBox* stepBox(ProgramStep step) const;
    QCheckBox* reloadBox() const { return reload_; }
    QGroupBox* serialGroup() const { return serial_; }
    QLineEdit* serialAddress() const { return address_; }
    QSpinBox* serialLength() const { return length_; }
    QComboBox* serialOrder() const { return order_; }
    QLineEdit* serialNext() const { return next_; }
    QLineEdit* serialIncrement() const { return increment_; }
    QLineEdit* serialState() const { return state_; }
    QCheckBox* serialOverwrite() const { return overwrite_; }
    QLineEdit* logFile() const { return log_; }
    QLineEdit* lockBytes() const { return lockBytes_; }
    QPushButton* lockBytesRead() const { return lockRead_; }
    QCheckBox* lockForce() const { return lockForce_; }
    QLabel* errorLabel() const { return error_; }

public slots:
    void accept() override;

private:
    // The choice the controls hold, or why it is none (ready to show).
    QString read(ProductionSetup& setup) const;
    QString readSerial(ProductionSetup& setup, quint64& next) const;
    QString readLockBytes(ProductionSetup& setup) const;
    void showError(const QString& text);
    void chooseLog();
    void readBytesFromChip();
    void followSteps();

    ProductionSetup setup_;
    SequenceDialogContext context_;
    QString shownNext_;  // the next number as the dialog opened with it
    std::array<QCheckBox*, 5> steps_{};
    QCheckBox* reload_ = nullptr;
    QGroupBox* serial_ = nullptr;
    QLineEdit* address_ = nullptr;
    QSpinBox* length_ = nullptr;
    QComboBox* order_ = nullptr;
    QLineEdit* next_ = nullptr;
    QLineEdit* increment_ = nullptr;
    QLineEdit* state_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
    QLineEdit* log_ = nullptr;
    QGroupBox* lock_ = nullptr;
    QLineEdit* lockBytes_ = nullptr;
    QPushButton* lockRead_ = nullptr;
    QCheckBox* lockForce_ = nullptr;
    QLabel* error_ = nullptr;
};
