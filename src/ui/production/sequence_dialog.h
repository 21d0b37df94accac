#pragma once
#include "ui/production/production_setup.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The program sequence's dialog: the steps for each chip (those the chip's
// family has not are greyed out), opening the file again before each chip,
// the serial number, and the log. OK keeps the choice only when it is
// whole: at least one step, numbers that parse, a serial number that fits
// the chip; otherwise it says what is wrong and stays open.
class SequenceDialog : public QDialog {
    Q_OBJECT
public:
    SequenceDialog(const ProductionSetup& setup, int familyCode, const QString& chipName, qint64 chipSize,
                   QWidget* parent = nullptr);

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
    QLineEdit* logFile() const { return log_; }
    QLabel* errorLabel() const { return error_; }

public slots:
    void accept() override;

private:
    // The choice the controls hold, or why it is none (ready to show).
    QString read(ProductionSetup& setup) const;
    void chooseLog();

    ProductionSetup setup_;
    int familyCode_;
    QString chipName_;
    qint64 chipSize_;
    std::array<QCheckBox*, 5> steps_{};
    QCheckBox* reload_ = nullptr;
    QGroupBox* serial_ = nullptr;
    QLineEdit* address_ = nullptr;
    QSpinBox* length_ = nullptr;
    QComboBox* order_ = nullptr;
    QLineEdit* next_ = nullptr;
    QLineEdit* increment_ = nullptr;
    QLineEdit* log_ = nullptr;
    QLabel* error_ = nullptr;
};
