/*
 * Adds a status line, a sequence button and a program button to the main window and programs one
 * chip per press. programChip() makes sure there is a usable setup, opening the dialog if needed,
 * then loads, checks, prepares and runs inside window_.runSequence(). The outcome goes to
 * record(), which feeds the counts on the line and the list of runs. An accepted choice in the
 * dialog sets both back to nothing.
 */
#include "ui/production/production_row.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/serial_state.h"
#include "chips/catalogue.h"
#include "ops/operations.h"
#include "ops/production/production_chip.h"
#include "ui/main_window.h"
#include "ui/production/sequence_dialog.h"
#include "ui/remembered_settings.h"
#include "ui/twips.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <optional>

namespace {

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

// The state file the plan takes numbers from is gone: the dialog sets it up again.
bool StateFileGone(const ProductionSetup& setup, const QString& defaultState)
{
    if (!setup.serialOn)
        return false;
    // An empty path in the setup stands for the default state file, here as in showLine().
    return !ReadSerialState(setup.statePath.isEmpty() ? defaultState : setup.statePath).exists;
}

} // namespace

// The row is a child of the window and so are its three controls, so all of them are deleted with
// the window.
ProductionRow::ProductionRow(MainWindow& window, RememberedSettings& settings)
    : QObject(&window), window_(window), settings_(settings)
{
    setObjectName(QStringLiteral("production_row"));
    line_ = new QLabel(&window);
    line_->setObjectName(QStringLiteral("production_line"));
    line_->setGeometry(TwipsRect(120, 6090, 4335, 375));
    line_->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the click is picked up in eventFilter().
    line_->installEventFilter(this);
    steps_ = new QPushButton(&window);
    steps_->setObjectName(QStringLiteral("button_sequence"));
    steps_->setGeometry(TwipsRect(4560, 6090, 2175, 375));
    program_ = new QPushButton(&window);
    program_->setObjectName(QStringLiteral("button_program"));
    program_->setGeometry(TwipsRect(6840, 6090, 1515, 375));
    connect(steps_, &QPushButton::clicked, this, [this] {
        if (window_.windowEnabled())
            chooseSteps();
    });
    connect(program_, &QPushButton::clicked, this, &ProductionRow::programChip);
    connect(&window, &MainWindow::retranslated, this, &ProductionRow::retranslate);
    retranslate();
    // A child added to a window that is already visible stays hidden until it is shown itself. The
    // casts give the list one common element type.
    for (QWidget* control : {static_cast<QWidget*>(line_), static_cast<QWidget*>(steps_), static_cast<QWidget*>(program_)})
        control->show();
}

bool ProductionRow::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of the left button and swallows that event; everything else goes on to
    // the base class.
    if (watched == line_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && window_.windowEnabled()) {
        showRuns();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ProductionRow::retranslate()
{
    program_->setText(Say(texts::kProgramButton));
    steps_->setText(Say(texts::kSequenceButton));
    showLine();
}

void ProductionRow::showLine()
{
    const ProductionSetup setup = settings_.production();
    if (!setup.chosen) {
        line_->setText(Say(texts::kProductionNone));
        line_->setToolTip(QString());
        return;
    }
    QString text = Say(texts::kProductionCounts).arg(passed_).arg(failed_);
    if (setup.serialOn) {
        // What the state file holds now: other programs may share it.
        const SerialStateRead next = ReadSerialState(setup.statePath.isEmpty() ? settings_.serialStateFile() : setup.statePath);
        // Without a next number in the file, the line shows the counts alone.
        if (next.next)
            text += QStringLiteral(", ") + Say(texts::kProductionNextSerial).arg(*next.next);
    }
    line_->setText(text);
    QStringList steps;
    for (const ProgramStep step : setup.steps)
        steps << ProgramStepLabel(step);
    line_->setToolTip(steps.join(QStringLiteral(" \u2192 ")) + QLatin1Char('\n') + Say(texts::kRunListHint));
}

void ProductionRow::tell(const QString& text)
{
    SessionEvent event(SessionEvent::Kind::Message, text);
    window_.show(event);
}

void ProductionRow::showRuns()
{
    RunListWindow list(runs_, &window_);
    list.exec();
}

// Reads the chip through the session and takes the bytes from session.chipConfig(), not from the
// operation's result. The chip's list text is noted before the read, and bytes that are not known
// for that chip are not returned. No result, a failed read or unknown bytes all give nullopt.
std::optional<ConfigBytes> ProductionRow::readChipBytes()
{
    ProgrammerSession& session = window_.session();
    const QString chip = session.selection().chipListText();
    const std::optional<OperationResult> read = session.run(IdentifySignature);
    // The programmer is back before the dialog goes on.
    session.settle();
    if (!read || !read->ok() || !session.chipConfig().knownFor(chip))
        return std::nullopt;
    return BytesOf(session.chipConfig());
}

// Returns true only when the dialog was accepted. On cancel the settings, the counts and the runs
// stay as they were.
bool ProductionRow::chooseSteps()
{
    ProgrammerSession& session = window_.session();
    const ChipSelection& selection = session.selection();
    const ChipEntry* chip = FindChip(selection.chipName());
    SequenceDialogContext context;
    context.familyCode = session.state().familyCode;
    context.chipName = selection.chipName();
    // A chip that is not in the catalogue takes its size from the session state instead.
    context.chipSize = chip ? chip->flashSize : qint64(session.state().flashSize);
    context.settingsFile = settings_.fileName();
    context.defaultStatePath = settings_.serialStateFile();
    context.keptNext = settings_.keptNextSerial();
    // Zero for a chip outside the AVR group or the catalogue, and then the dialog gets no function
    // for reading bytes.
    context.fuseCount = chip && IsAvrGroup(QString::fromLatin1(chip->group)) ? FuseByteCount(chip->familyCode) : 0;
    if (session.chipConfig().knownFor(selection.chipListText()))
        context.knownBytes = BytesOf(session.chipConfig());
    if (context.fuseCount > 0)
        context.readBytes = [this] { return readChipBytes(); };
    SequenceDialog dialog(settings_.production(), context, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A new choice starts a new count.
    passed_ = failed_ = 0;
    runs_.clear();
    // A failed save is only reported: the counts are already cleared and the choice still counts
    // as made.
    if (!settings_.setProduction(dialog.setup()))
        tell(Say(texts::kSettingsNotKept).arg(settings_.fileName()));
    showLine();
    return true;
}

// Consent belongs to the exact buffer text. The next chip with the same text goes through without
// a question, while a single changed character asks again. Declining leaves an earlier consent in
// place.
bool ProductionRow::bufferMayGo(const QString& problem)
{
    const DataBuffer& buffer = window_.session().buffer();
    if (consented_ && *consented_ == buffer.text)
        return true;
    const QString question = Say(texts::kProgramBufferAsItIs).arg(problem, LoggedImageName(buffer.origin));
    if (!window_.askConfirmation(Say(texts::kProgramButton), question))
        return false;
    consented_ = buffer.text;
    return true;
}

void ProductionRow::programChip()
{
    if (!window_.windowEnabled())
        return;
    // First the dialog: nothing chosen yet, a kept value that is wrong, or a
    // state file that has gone (never a fresh start at some number).
    ProductionSetup setup = settings_.production();
    // The dialog opens only if one of the three conditions holds, and cancelling it ends the press
    // with nothing programmed.
    if ((!setup.chosen || !setup.bad.isEmpty() || StateFileGone(setup, settings_.serialStateFile())) && !chooseSteps())
        return;
    // Read again because the dialog may have just replaced it.
    setup = settings_.production();
    ProgrammerSession& session = window_.session();
    const QString file = window_.loadedFile();
    if (setup.reloadFile && file.isEmpty()) {
        tell(Say(texts::kNoFileToReload));
        return;
    }

    ProductionPlan plan = setup.plan(settings_.serialStateFile());
    // Stays empty when the sequence is left before the chip runs; refusal carries the reason if
    // prepare() gave one. Both are looked at after runSequence() returns.
    std::optional<ProductionChipRun> run;
    QString refusal;
    window_.runSequence([&] {
        if (setup.reloadFile) {
            const std::optional<OperationResult> loaded =
                session.run([&file](OperationContext& ctx) { LoadProgramFileAt(ctx, file); });
            if (!loaded || !loaded->ok())
                return;  // the load said why
            // The load has to be finished before the buffer is examined and the chip uses the
            // session.
            session.settle();
        }
        // The question is asked only about a buffer with content. An empty one goes straight on to
        // prepare().
        if (const QString problem = ProductionImageProblem(session.buffer(), false);
            !problem.isEmpty() && !session.buffer().trimmed().isEmpty()) {
            if (!bufferMayGo(problem))
                return;
            plan.bufferAsItIs = true;
        }
        ProductionChip chip(session, plan);
        // An empty string means the chip may run. This comes before serial() and run(), which rely
        // on what was prepared.
        refusal = chip.prepare();
        if (!refusal.isEmpty())
            return;
        if (chip.serial())
            window_.show(SessionEvent(SessionEvent::Kind::Status, Say(texts::kSerialForThisChip).arg(*chip.serial())));
        ProgramHooks hooks;
        // The window closed meanwhile: no step after the one that ran.
        hooks.afterStep = [this](const OperationResult&) { return !window_.closing(); };
        // The steps' own messages only when the chip does not pass: the
        // first of them says why.
        window_.holdMessages();
        run = chip.run(hooks);
        // A chip that passed gives false here, and so does a closing window, so the held messages
        // are not shown.
        window_.releaseMessages(!run->outcome.passed && !window_.closing());
    });
    window_.releaseMessages(!window_.closing());  // an exception left them held
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    // The load failed or the buffer question was declined: no entry in the list and no change to
    // the counts.
    if (!run)
        return;
    record(*run);
    // Told after the chip is recorded, so trouble with the log does not change how the chip is
    // counted.
    if (!run->logError.isEmpty())
        tell(run->logError);
    // Comes last to pick up the new counts and the serial number that is next after this chip.
    showLine();
}

// Sorts the run into passed, failed at a step, or stopped. A stopped run is listed but raises
// neither count: a pass, a stop and a failure get the numbers 1, 2 and 3, while the line shows one
// passed and one failed.
void ProductionRow::record(const ProductionChipRun& run)
{
    const ProgramOutcome& outcome = run.outcome;
    const QString chipName = window_.session().selection().chipName();
    RunRecord entry;
    entry.number = int(runs_.size()) + 1;
    // The time of recording, after the chip's run has ended.
    entry.time = QDateTime::currentDateTime();
    entry.serial = run.serial;
    QString result;
    if (outcome.passed) {
        ++passed_;
        entry.result = Say(texts::kRunListPassed);
        result = Say(texts::kProgramPassedResult) + chipName;
    } else if (outcome.failedStep) {
        ++failed_;
        entry.result = Say(texts::kRunListFailed);
        entry.failedStep = ProgramStepLabel(*outcome.failedStep);
        result = Say(texts::kProgramFailedResult).arg(entry.failedStep);
    } else {
        entry.result = Say(texts::kRunListStopped);
        result = Say(texts::kProgramStoppedResult);
    }
    runs_.push_back(entry);
    if (!window_.closing())
        window_.show(SessionEvent(SessionEvent::Kind::Result, result));
}
