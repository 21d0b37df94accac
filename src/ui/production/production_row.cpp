#include "ui/production/production_row.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "ops/operations.h"
#include "ops/production/production_run.h"
#include "ui/main_window.h"
#include "ui/remembered_settings.h"
#include "ui/production/sequence_dialog.h"
#include "ui/twips.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <optional>

ProductionRow::ProductionRow(MainWindow& window, RememberedSettings& settings)
    : QObject(&window), window_(window), settings_(settings)
{
    setObjectName(QStringLiteral("production_row"));
    line_ = new QLabel(&window);
    line_->setObjectName(QStringLiteral("production_line"));
    line_->setGeometry(TwipsRect(120, 6090, 4335, 375));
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
    for (QWidget* control : {static_cast<QWidget*>(line_), static_cast<QWidget*>(steps_), static_cast<QWidget*>(program_)})
        control->show();
}

void ProductionRow::retranslate()
{
    program_->setText(VniToUnicode(texts::kProgramButton));
    steps_->setText(VniToUnicode(texts::kSequenceButton));
    showLine();
}

void ProductionRow::showLine()
{
    const ProductionSetup setup = settings_.production();
    if (!setup.chosen) {
        line_->setText(VniToUnicode(texts::kProductionNone));
        line_->setToolTip(QString());
        return;
    }
    QString text = VniToUnicode(texts::kProductionCounts).arg(passed_).arg(failed_);
    if (setup.serialOn)
        text += QStringLiteral(", ") + VniToUnicode(texts::kProductionNextSerial).arg(setup.nextSerial);
    line_->setText(text);
    QStringList steps;
    for (const ProgramStep step : setup.steps)
        steps << ProgramStepLabel(step);
    line_->setToolTip(steps.join(QStringLiteral(" \u2192 ")));
}

void ProductionRow::tell(const QString& text)
{
    SessionEvent event(SessionEvent::Kind::Message, text);
    window_.show(event);
}

bool ProductionRow::chooseSteps()
{
    const ChipSelection& selection = window_.session().selection();
    const ChipEntry* chip = FindChip(selection.chipName());
    SequenceDialog dialog(settings_.production(), window_.session().state().familyCode, selection.chipName(),
                          chip ? chip->flashSize : qint64(window_.session().state().flashSize), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A new choice starts a new count.
    passed_ = failed_ = 0;
    if (!settings_.setProduction(dialog.setup()))
        tell(VniToUnicode(texts::kSettingsNotKept).arg(settings_.fileName()));
    showLine();
    return true;
}

void ProductionRow::programChip()
{
    if (!window_.windowEnabled())
        return;
    if (!settings_.production().chosen && !chooseSteps())
        return;
    ProductionSetup setup = settings_.production();
    ProgrammerSession& session = window_.session();
    const QString chipName = session.selection().chipName();
    if (session.selection().selectedChipIndex() < 0) {
        tell(VniToUnicode(texts::kNoChipSelected));
        return;
    }
    if (const std::optional<ProgramStep> missing = FirstStepNotForFamily(setup.steps, session.state().familyCode)) {
        tell(VniToUnicode(texts::kStepNotForThisChip).arg(chipName, ProgramStepLabel(*missing)));
        return;
    }
    const QString file = window_.loadedFile();
    if (setup.reloadFile && file.isEmpty()) {
        tell(VniToUnicode(texts::kNoFileToReload));
        return;
    }

    std::optional<SerialCounter> counter;
    if (setup.serialOn)
        counter.emplace(setup.place, setup.nextSerial, setup.increment);
    std::optional<ProductionChipRun> run;
    window_.runSequence([&] {
        if (setup.reloadFile) {
            const std::optional<OperationResult> loaded =
                session.run([&file](OperationContext& ctx) { LoadProgramFileAt(ctx, file); });
            if (!loaded || !loaded->ok())
                return;  // the load said why
            session.settle();
        }
        if (counter)
            window_.show(SessionEvent(SessionEvent::Kind::Status, VniToUnicode(texts::kSerialForThisChip).arg(counter->next())));
        ProgramHooks hooks;
        // The window closed meanwhile: no step after the one that ran.
        hooks.afterStep = [this](const OperationResult&) { return !window_.closing(); };
        // The steps' own messages only when the chip does not pass: the
        // first of them says why.
        window_.holdMessages();
        run = ProgramProductionChip(session, setup.steps, counter ? &*counter : nullptr, hooks,
                                    {chipName, QDir::toNativeSeparators(file), setup.logPath});
        window_.releaseMessages(!run->outcome.passed && !window_.closing());
    });
    window_.releaseMessages(!window_.closing());  // an exception left them held
    if (!run)
        return;

    const ProgramOutcome& outcome = run->outcome;
    QString result;
    if (!outcome.refusal.isEmpty()) {
        tell(outcome.refusal);
        return;
    }
    if (outcome.passed) {
        ++passed_;
        result = VniToUnicode(texts::kProgramPassedResult) + chipName;
        if (counter) {
            setup.nextSerial = counter->next();
            if (!settings_.setProduction(setup))
                tell(VniToUnicode(texts::kSettingsNotKept).arg(settings_.fileName()));
        }
    } else if (outcome.failedStep) {
        ++failed_;
        result = VniToUnicode(texts::kProgramFailedResult).arg(ProgramStepLabel(*outcome.failedStep), chipName);
    } else {
        result = VniToUnicode(texts::kProgramStoppedResult);
    }
    if (!window_.closing())
        window_.show(SessionEvent(SessionEvent::Kind::Result, result));
    if (!run->logError.isEmpty())
        tell(run->logError);
    showLine();
}
