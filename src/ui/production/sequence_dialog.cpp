/*
 * Shows a production setup in controls and turns the controls back into a setup when the user
 * presses OK. The constructor fills the controls from the setup, from the kept values that were
 * wrong and from the state file. accept() has read() rebuild a copy, with readLockBytes() and
 * readSerial() doing their parts, and the first problem text returned is shown and keeps the
 * dialog open. An empty text means no problem throughout. The state file is written last, and
 * setup_ changes after that, so a refused choice leaves setup() as it was.
 */
#include "ui/production/sequence_dialog.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/same_file.h"
#include "buffer/serial_state.h"
#include "ops/lockout_question.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

using namespace production_keys;

// Indexed in step with AllProgramSteps() and steps_: entry k names the box of step k. A step added
// there needs a name here and a place in the five-element array, or the constructor's loop runs
// past both.
const char* const kStepObjectNames[] = {"step_erase", "step_blank", "step_write", "step_verify", "step_lock"};

QString Hex(qint64 value)
{
    // The prefix is joined after the digits are put in upper case, so its x stays small: 496 gives
    // 0x1F0.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

} // namespace

SequenceDialog::SequenceDialog(const ProductionSetup& setup, SequenceDialogContext context, QWidget* parent)
    : QDialog(parent), setup_(setup), context_(std::move(context))
{
    setObjectName(QStringLiteral("sequence_dialog"));
    setWindowTitle(Say(texts::kSequenceCaption) + QStringLiteral(": ") + context_.chipName);
    setWindowIcon(pictures::AppIcon());
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    // A kept value that is wrong is shown as it stands, never as a default.
    const auto kept = [&setup](const QString& key, const QString& shown) { return setup.bad.value(key, shown); };

    auto* stepsBox = new QGroupBox(Say(texts::kStepsBox), this);
    auto* stepsLayout = new QVBoxLayout(stepsBox);
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k) {
        auto* box = new QCheckBox(ProgramStepLabel(all[k]), stepsBox);
        box->setObjectName(QString::fromLatin1(kStepObjectNames[k]));
        // A step the chip's family lacks is shown unticked even when the setup has it, and read()
        // leaves it out.
        const bool available = ProgramStepAvailable(all[k], context_.familyCode);
        box->setEnabled(available);
        // When the kept step list was wrong no box is ticked, so the part of it that did parse
        // does not pass for the user's choice.
        box->setChecked(available && setup.has(all[k]) && !setup.bad.contains(kSteps));
        stepsLayout->addWidget(box);
        steps_[k] = box;
        // Connected after setChecked() on purpose: followSteps() uses lock_, which is still null
        // while the boxes are being made.
        connect(box, &QCheckBox::toggled, this, &SequenceDialog::followSteps);
    }
    reload_ = new QCheckBox(Say(texts::kReloadBeforeChip), stepsBox);
    reload_->setObjectName(QStringLiteral("reload_file"));
    reload_->setChecked(setup.reloadFile);
    stepsLayout->addWidget(reload_);
    layout->addWidget(stepsBox);

    serial_ = new QGroupBox(Say(texts::kSerialBox), this);
    serial_->setObjectName(QStringLiteral("serial_group"));
    serial_->setCheckable(true);
    serial_->setChecked(setup.serialOn);
    auto* serialForm = new QFormLayout(serial_);
    address_ = new QLineEdit(kept(kSerialAddress, Hex(setup.place.address)), serial_);
    address_->setObjectName(QStringLiteral("serial_address"));
    serialForm->addRow(Say(texts::kSerialAddress), address_);
    length_ = new QSpinBox(serial_);
    length_->setObjectName(QStringLiteral("serial_length"));
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment.
    length_->setRange(1, kSerialMaxLength);
    length_->setValue(setup.place.length);
    if (setup.bad.contains(kSerialLength)) {
        // No length is taken until the user picks one.
        length_->setRange(0, kSerialMaxLength);
        // A spin box shows its special text at its minimum, so the range is widened to 0 first and
        // the value 0 then reads as "?". readSerial() passes that on as "?" too, not as a length.
        length_->setSpecialValueText(QStringLiteral("?"));
        length_->setValue(0);
    }
    serialForm->addRow(Say(texts::kSerialLength), length_);
    order_ = new QComboBox(serial_);
    order_->setObjectName(QStringLiteral("serial_order"));
    order_->addItems({Say(texts::kSerialLittle), Say(texts::kSerialBig)});
    order_->setCurrentIndex(setup.place.order == SerialByteOrder::Big ? 1 : 0);
    serialForm->addRow(Say(texts::kSerialOrder), order_);
    state_ = new QLineEdit(setup.statePath.isEmpty() ? context_.defaultStatePath : setup.statePath, serial_);
    state_->setObjectName(QStringLiteral("serial_state"));
    serialForm->addRow(Say(texts::kSerialStateFile), state_);
    // The next number is the state file's; one that cannot be read is shown empty.
    const SerialStateRead next = ReadSerialState(state_->text());
    // Three cases: a number that was read is shown; with no file yet, the number kept in the
    // settings is shown, or 1 without one; a file that exists but gave no number leaves shownNext_
    // empty, and its error is shown at the end of the constructor.
    if (next.next)
        shownNext_ = QString::number(*next.next);
    else if (!next.exists)
        shownNext_ = QString::number(context_.keptNext.value_or(1));
    // accept() compares the field with shownNext_ to tell whether the user typed another number,
    // so both must start from the same text.
    next_ = new QLineEdit(shownNext_, serial_);
    next_->setObjectName(QStringLiteral("serial_next"));
    serialForm->addRow(Say(texts::kSerialNext), next_);
    increment_ = new QLineEdit(kept(kSerialIncrement, QString::number(setup.increment)), serial_);
    increment_->setObjectName(QStringLiteral("serial_step"));
    serialForm->addRow(Say(texts::kSerialIncrement), increment_);
    overwrite_ = new QCheckBox(Say(texts::kSerialOverwrite), serial_);
    overwrite_->setObjectName(QStringLiteral("serial_overwrite"));
    overwrite_->setChecked(setup.serialOverwrite);
    serialForm->addRow(overwrite_);
    layout->addWidget(serial_);

    lock_ = new QGroupBox(Say(texts::kLockBytesLabel), this);
    lock_->setObjectName(QStringLiteral("lock_group"));
    auto* lockForm = new QVBoxLayout(lock_);
    auto* bytesRow = new QHBoxLayout;
    // Bytes kept for another chip are not offered for this one.
    const bool keptForThisChip = setup.lockBytes && setup.lockChip == context_.chipName;
    // A wrong kept text wins over the parsed bytes and is shown whatever chip it was kept for.
    lockBytes_ = new QLineEdit(kept(kLockBytes, keptForThisChip ? FuseBytesText(*setup.lockBytes, context_.fuseCount) : QString()),
                               lock_);
    lockBytes_->setObjectName(QStringLiteral("lock_bytes"));
    lockBytes_->setPlaceholderText(FuseBytesPattern(context_.fuseCount));
    bytesRow->addWidget(lockBytes_, 1);
    lockRead_ = new QPushButton(Say(texts::kLockBytesRead), lock_);
    lockRead_->setObjectName(QStringLiteral("lock_bytes_read"));
    // The button works only when the caller supplied a reader; an empty std::function turns it
    // off.
    lockRead_->setEnabled(bool(context_.readBytes));
    connect(lockRead_, &QPushButton::clicked, this, &SequenceDialog::readBytesFromChip);
    bytesRow->addWidget(lockRead_);
    lockForm->addLayout(bytesRow);
    lockForce_ = new QCheckBox(Say(texts::kLockBytesForce), lock_);
    lockForce_->setObjectName(QStringLiteral("lock_force"));
    lockForce_->setChecked(setup.lockForce);
    lockForm->addWidget(lockForce_);
    layout->addWidget(lock_);

    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new QLabel(Say(texts::kLogFile), this));
    log_ = new QLineEdit(setup.logPath, this);
    log_->setObjectName(QStringLiteral("log_file"));
    log_->setPlaceholderText(Say(texts::kLogNone));
    logRow->addWidget(log_, 1);
    auto* browse = new QPushButton(Say(texts::kLogBrowse), this);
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

    // The boxes were ticked before their signals were connected, so the lock group gets its first
    // state from this call.
    followSteps();
    // Which kept value was wrong, the first of them.
    if (!setup.bad.isEmpty())
        showError(Say(texts::kSettingsValueBad)
                      .arg(setup.bad.firstKey(), setup.bad.first(), QDir::toNativeSeparators(context_.settingsFile)));
    else if (!next.error.isEmpty())
        showError(next.error);
}

// Null when the step is not among AllProgramSteps(), so a caller has to check before using the
// box.
QCheckBox* SequenceDialog::stepBox(ProgramStep step) const
{
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k] == step)
            return steps_[k];
    return nullptr;
}

void SequenceDialog::followSteps()
{
    // The bytes belong to an AVR chip's lock step.
    QCheckBox* lock = stepBox(ProgramStep::Lock);
    // Besides greying out the fields, this decides what is kept: readLockBytes() drops the bytes
    // when the group is disabled.
    lock_->setEnabled(context_.fuseCount > 0 && lock && lock->isChecked());
}

void SequenceDialog::showError(const QString& text)
{
    error_->setText(text);
    error_->show();
}

void SequenceDialog::chooseLog()
{
    // The log is appended to, never replaced: no question about an existing file.
    const QString path = QFileDialog::getSaveFileName(this, Say(texts::kLogFile), log_->text(),
                                                      QStringLiteral("CSV (*.csv)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty path, and the log chosen before then stays.
    if (!path.isEmpty())
        log_->setText(path);
}

// Fills the field with the chip's present bytes as a starting point for editing. When the read
// gives nothing, both the typed text and the bytes known before stay.
void SequenceDialog::readBytesFromChip()
{
    if (!context_.readBytes)
        return;
    if (const std::optional<ConfigBytes> bytes = context_.readBytes()) {
        // The fresh bytes also become what readLockBytes() compares with, so the guard judges a
        // later edit against the chip as it was just read.
        context_.knownBytes = bytes;
        lockBytes_->setText(FuseBytesText(*bytes, context_.fuseCount));
    }
}

// Takes the place, the next number and the increment from the fields into `setup`. Expects
// setup.logPath to be filled already, as read() does, since the state file is compared with it. On
// a problem `setup` may be half filled, which does no harm as accept() works on a copy.
QString SequenceDialog::readSerial(ProductionSetup& setup, quint64& next) const
{
    const bool big = order_->currentIndex() == 1;
    const QString length = length_->value() == 0 ? QStringLiteral("?") : QString::number(length_->value());
    // The three controls are joined into one text so that the shared parser checks them together:
    // address 0x1F0, length 4 and little-endian become "0x1F0:4:le".
    const SerialPlaceParse place =
        ParseSerialPlace(address_->text().trimmed() + QLatin1Char(':') + length + (big ? QStringLiteral(":be") : QStringLiteral(":le")));
    if (!place.place)
        return place.error;
    // Parses one field and notes the first error only, so with both numbers wrong the next number
    // is the one reported. The minimum returned for a wrong field is a filler: the function
    // returns the error before that value can be used.
    const auto number = [](const QLineEdit* edit, const char* what, quint64 min, QString& error) -> quint64 {
        const std::optional<quint64> value = ParseSerialValue(edit->text().trimmed(), min);
        if (!value && error.isEmpty())
            error = Say(texts::kSerialValueBad).arg(Say(what)).arg(min).arg(kSerialMaxValue).arg(edit->text());
        return value.value_or(min);
    };
    QString error;
    next = number(next_, texts::kSerialNext, 0, error);
    // The next number may be 0, but the increment starts at 1, as 0 would give the same number to
    // chip after chip.
    setup.increment = number(increment_, texts::kSerialIncrement, 1, error);
    if (!error.isEmpty())
        return error;
    setup.place = *place.place;
    setup.statePath = state_->text().trimmed();
    // An emptied path falls back to the default here, before the comparison with the log, so the
    // default path is compared as well.
    if (setup.statePath.isEmpty())
        setup.statePath = context_.defaultStatePath;
    setup.serialOverwrite = overwrite_->isChecked();
    if (SameFile(setup.statePath, setup.logPath))
        return Say(texts::kFilesNotDistinct).arg(QDir::toNativeSeparators(setup.statePath), QDir::toNativeSeparators(setup.logPath));
    return SerialProblem(setup.place, next, context_.chipSize, context_.chipName);
}

// Parses the lock step's bytes and holds them against the bytes last known from the chip. The
// force box is read first, so its state is kept even when the lock step is off and the bytes are
// dropped.
QString SequenceDialog::readLockBytes(ProductionSetup& setup) const
{
    setup.lockForce = lockForce_->isChecked();
    if (!lock_->isEnabled()) {
        setup.lockBytes.reset();
        return QString();
    }
    const int count = context_.fuseCount;
    setup.lockBytes = ParseFuseBytes(lockBytes_->text().trimmed(), count, {});
    // The chip's name is kept with the bytes, and the constructor offers them again only for a
    // chip of that name.
    setup.lockChip = context_.chipName;
    if (!setup.lockBytes)
        return Say(texts::kLockBytesBad).arg(context_.chipName).arg(count).arg(FuseBytesPattern(count), lockBytes_->text());
    // The guard, against the bytes this chip was last seen with; each chip's
    // own bytes are checked again before its lock.
    if (context_.knownBytes && !setup.lockForce) {
        // With no known bytes there is nothing to compare, and the choice passes at this point.
        // The message starts with the force box's own label, so the user sees which box lets the
        // change through, and adds a line for each risky change.
        const std::vector<RiskyFuseChange> risky = RiskyChanges(context_.chipName, *context_.knownBytes, *setup.lockBytes, count);
        if (!risky.empty()) {
            QStringList lines{Say(texts::kLockBytesRisky).arg(lockForce_->text())};
            for (const RiskyFuseChange& change : risky)
                lines << RiskyFuseLine(change);
            return lines.join(QLatin1Char('\n'));
        }
    }
    return QString();
}

// Rebuilds the setup from the controls and returns the first problem, or an empty text. The order
// matters: the log path is set before readSerial() compares the state file with it, and the lock
// bytes are checked before the early return for a serial number switched off.
QString SequenceDialog::read(ProductionSetup& setup) const
{
    setup.chosen = true;
    setup.bad.clear();
    setup.steps.clear();
    const std::vector<ProgramStep>& all = AllProgramSteps();
    for (size_t k = 0; k < all.size(); ++k)
        if (steps_[k]->isEnabled() && steps_[k]->isChecked())
            setup.steps.push_back(all[k]);
    if (setup.steps.empty())
        return Say(texts::kNoStepChosen);
    setup.reloadFile = reload_->isChecked();
    setup.logPath = log_->text().trimmed();
    // What the log cannot be is said now, not after the first chip.
    const QFileInfo log(setup.logPath);
    // The link is tested before existence because exists() follows it: a link whose target is gone
    // reports false and would pass for a log still to be created.
    if (!setup.logPath.isEmpty() && (log.isSymLink() || (log.exists() && !log.isFile())))
        return Say(texts::kProductionLogFailed)
            .arg(setup.logPath, Say(log.isSymLink() ? texts::kFileIsLink : texts::kNotAFile));
    if (const QString problem = readLockBytes(setup); !problem.isEmpty())
        return problem;
    setup.serialOn = serial_->isChecked();
    // A serial number switched off keeps what it had, whatever is typed.
    if (!setup.serialOn)
        return QString();
    // Needed for the check that the number fits its place; the value is then dropped, and accept()
    // parses the field again when it has to write it.
    quint64 next = 0;
    return readSerial(setup, next);
}

void SequenceDialog::accept()
{
    // Work goes on in a copy, so an attempt that fails, or a Cancel after it, leaves setup_
    // untouched.
    ProductionSetup setup = setup_;
    if (const QString problem = read(setup); !problem.isEmpty()) {
        showError(problem);
        return;
    }
    // The next number typed goes into the state file now: it is refused
    // there when it would go back below a number already given.
    if (setup.serialOn && (next_->text().trimmed() != shownNext_ || !QFileInfo::exists(setup.statePath))) {
        // The optional can be read without a test: read() has parsed this same text with the same
        // minimum, and a failure there has already returned.
        const quint64 next = *ParseSerialValue(next_->text().trimmed(), 0);
        if (const QString problem = SerialState(setup.statePath, next, setup.increment).setNext(next); !problem.isEmpty()) {
            showError(problem);
            return;
        }
    }
    // Reached only once the state file, where one had to be written, has taken the number.
    setup_ = setup;
    QDialog::accept();
}
