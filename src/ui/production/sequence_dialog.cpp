#include "ui/production/sequence_dialog.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const kStepObjectNames[] = {"step_erase", "step_blank", "step_write", "step_verify", "step_lock"};

QString Hex(qint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

} // namespace

SequenceDialog::SequenceDialog(const ProductionSetup& setup, int familyCode, const QString& chipName,
                               qint64 chipSize, QWidget* parent)
    : QDialog(parent), setup_(setup), familyCode_(familyCode), chipName_(chipName), chipSize_(chipSize)
{
    setObjectName(QStringLiteral("sequence_dialog"));
    setWindowTitle(VniToUnicode(texts::kSequenceCaption) + QStringLiteral(": ") + chipName);
    setWindowIcon(pictures::AppIcon());
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);

    auto* stepsBox = new QGroupBox(VniToUnicode(texts::kStepsBox), this);
    auto* stepsLayout = new QVBoxLayout(stepsBox);
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k) {
        auto* box = new QCheckBox(ProgramStepLabel(all[k]), stepsBox);
        box->setObjectName(QString::fromLatin1(kStepObjectNames[k]));
        const bool available = ProgramStepAvailable(all[k], familyCode);
        box->setEnabled(available);
        box->setChecked(available && setup.has(all[k]));
        stepsLayout->addWidget(box);
        steps_[k] = box;
    }
    reload_ = new QCheckBox(VniToUnicode(texts::kReloadBeforeChip), stepsBox);
    reload_->setObjectName(QStringLiteral("reload_file"));
    reload_->setChecked(setup.reloadFile);
    stepsLayout->addWidget(reload_);
    layout->addWidget(stepsBox);

    serial_ = new QGroupBox(VniToUnicode(texts::kSerialBox), this);
    serial_->setObjectName(QStringLiteral("serial_group"));
    serial_->setCheckable(true);
    serial_->setChecked(setup.serialOn);
    auto* serialForm = new QFormLayout(serial_);
    address_ = new QLineEdit(Hex(setup.place.address), serial_);
    address_->setObjectName(QStringLiteral("serial_address"));
    serialForm->addRow(VniToUnicode(texts::kSerialAddress), address_);
    length_ = new QSpinBox(serial_);
    length_->setObjectName(QStringLiteral("serial_length"));
    length_->setRange(1, kSerialMaxLength);
    length_->setValue(setup.place.length);
    serialForm->addRow(VniToUnicode(texts::kSerialLength), length_);
    order_ = new QComboBox(serial_);
    order_->setObjectName(QStringLiteral("serial_order"));
    order_->addItems({VniToUnicode(texts::kSerialLittle), VniToUnicode(texts::kSerialBig)});
    order_->setCurrentIndex(setup.place.order == SerialByteOrder::Big ? 1 : 0);
    serialForm->addRow(VniToUnicode(texts::kSerialOrder), order_);
    next_ = new QLineEdit(QString::number(setup.nextSerial), serial_);
    next_->setObjectName(QStringLiteral("serial_next"));
    serialForm->addRow(VniToUnicode(texts::kSerialNext), next_);
    increment_ = new QLineEdit(QString::number(setup.increment), serial_);
    increment_->setObjectName(QStringLiteral("serial_step"));
    serialForm->addRow(VniToUnicode(texts::kSerialIncrement), increment_);
    layout->addWidget(serial_);

    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new QLabel(VniToUnicode(texts::kLogFile), this));
    log_ = new QLineEdit(setup.logPath, this);
    log_->setObjectName(QStringLiteral("log_file"));
    log_->setPlaceholderText(VniToUnicode(texts::kLogNone));
    logRow->addWidget(log_, 1);
    auto* browse = new QPushButton(VniToUnicode(texts::kLogBrowse), this);
    browse->setObjectName(QStringLiteral("log_browse"));
    connect(browse, &QPushButton::clicked, this, &SequenceDialog::chooseLog);
    logRow->addWidget(browse);
    layout->addLayout(logRow);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("sequence_error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #C00000"));
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SequenceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCheckBox* SequenceDialog::stepBox(ProgramStep step) const
{
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k] == step)
            return steps_[k];
    return nullptr;
}

void SequenceDialog::chooseLog()
{
    // The log is appended to, never replaced: no question about an existing file.
    const QString path = QFileDialog::getSaveFileName(this, VniToUnicode(texts::kLogFile), log_->text(),
                                                      QStringLiteral("CSV (*.csv)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        log_->setText(path);
}

QString SequenceDialog::read(ProductionSetup& setup) const
{
    setup.chosen = true;
    setup.steps.clear();
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k)
        if (steps_[k]->isEnabled() && steps_[k]->isChecked())
            setup.steps.push_back(all[k]);
    if (setup.steps.empty())
        return VniToUnicode(texts::kNoStepChosen);
    setup.reloadFile = reload_->isChecked();
    setup.logPath = log_->text().trimmed();
    // What the log cannot be is said now, not after the first chip.
    const QFileInfo log(setup.logPath);
    if (!setup.logPath.isEmpty() && log.exists() && (log.isSymLink() || !log.isFile()))
        return VniToUnicode(texts::kProductionLogFailed)
            .arg(setup.logPath, VniToUnicode(log.isSymLink() ? texts::kFileIsLink : texts::kNotAFile));

    setup.serialOn = serial_->isChecked();
    const bool big = order_->currentIndex() == 1;
    const SerialPlaceParse place = ParseSerialPlace(address_->text().trimmed() + QLatin1Char(':')
                                                    + QString::number(length_->value())
                                                    + (big ? QStringLiteral(":be") : QStringLiteral(":le")));
    const auto number = [](const QLineEdit* edit, const char* what, quint64 min, QString& error) -> quint64 {
        const std::optional<quint64> value = ParseSerialValue(edit->text().trimmed(), min);
        if (!value && error.isEmpty())
            error = VniToUnicode(texts::kSerialValueBad)
                        .arg(VniToUnicode(what))
                        .arg(min)
                        .arg(kSerialMaxValue)
                        .arg(edit->text());
        return value.value_or(min);
    };
    QString error;
    const quint64 next = number(next_, texts::kSerialNext, 0, error);
    const quint64 increment = number(increment_, texts::kSerialIncrement, 1, error);
    // A serial number switched off keeps what it had, whatever is typed.
    if (!setup.serialOn)
        return QString();
    if (!place.place)
        return place.error;
    if (!error.isEmpty())
        return error;
    setup.place = *place.place;
    setup.nextSerial = next;
    setup.increment = increment;
    return SerialProblem(setup.place, setup.nextSerial, chipSize_, chipName_);
}

void SequenceDialog::accept()
{
    ProductionSetup setup = setup_;
    const QString problem = read(setup);
    if (!problem.isEmpty()) {
        error_->setText(problem);
        error_->show();
        return;
    }
    setup_ = setup;
    QDialog::accept();
}
