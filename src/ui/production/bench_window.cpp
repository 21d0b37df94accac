/*
 * Runs one programming station per device and shows them as table rows. The constructor builds a
 * station, a row and a start button for each device, then starts the stations. The buttons only
 * order a chip with programNext(); what comes of it is seen by refresh(), which a 100 ms timer
 * calls to copy each station's view into its row. Closing asks the stations to stop and tries
 * again until none of them is running.
 */
#include "ui/production/bench_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/pictures.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

// The values are used directly as table column numbers, so their order must match the header
// labels. kColumns stays last: with kDevice at 0 it equals the column count, 7.
enum Column { kDevice, kChip, kState, kLast, kPassed, kFailed, kStart, kColumns };

QString StateText(const StationView& view)
{
    switch (view.state) {
    case StationState::Connecting: return Say(texts::kBenchConnecting);
    case StationState::Ready:
    case StationState::WaitingForChip: return Say(texts::kBenchReady);
    case StationState::Programming: return view.status;
    case StationState::Gone: return view.why;
    case StationState::Done: return Say(texts::kBenchDone);
    }
    return QString();
}

QString LastText(const StationView& view)
{
    if (!view.last)
        return QString();
    const StationChip& chip = *view.last;
    switch (chip.end) {
    case ChipEnd::Passed: return chip.serial ? Say(texts::kBenchPassedSerial).arg(*chip.serial) : Say(texts::kRunListPassed);
    case ChipEnd::Differs:
    case ChipEnd::Failed:
        // Without a failed step there is nothing to name, so the case falls out to the general
        // text below.
        if (chip.failedStep)
            return Say(texts::kBenchFailedAt).arg(ProgramStepLabel(*chip.failedStep));
        break;
    case ChipEnd::Gone:
    case ChipEnd::Refused:
    case ChipEnd::Stopped: break;
    }
    // The reason is preferred; the plain result stands in when no reason was given.
    return chip.why.isEmpty() ? chip.result : chip.why;
}

} // namespace

BenchWindow::BenchWindow(Setup setup, QWidget* parent, StationPortFactory ports) : QDialog(parent)
{
    setObjectName(QStringLiteral("bench_window"));
    setWindowTitle(Say(texts::kBenchCaption));
    setWindowIcon(pictures::AppIcon());
    // The height follows the number of rows, counting at least two: no device gives 120 + 64 = 184
    // pixels, five give 280.
    resize(760, 120 + 32 * int(std::max<qsizetype>(setup.devices.size(), 2)));
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("bench_note"));
    note_->setWordWrap(true);
    layout->addWidget(note_);

    table_ = new QTableWidget(int(setup.devices.size()), kColumns, this);
    table_->setObjectName(QStringLiteral("bench_table"));
    table_->setHorizontalHeaderLabels({Say(texts::kBenchDevice), QStringLiteral("Chip"), Say(texts::kBenchState),
                                       Say(texts::kBenchLast), Say(texts::kRunListPassed), Say(texts::kRunListFailed),
                                       QString()});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(kState, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(kLast, QHeaderView::Stretch);
    layout->addWidget(table_, 1);

    // Set only here, so it holds for the window's whole life: a file, a chosen sequence and no bad
    // kept value are all needed. While it is false, refresh() keeps the row buttons disabled too.
    canStart_ = !setup.file.isEmpty() && setup.production.chosen && setup.production.bad.isEmpty();
    if (!canStart_)
        note_->setText(Say(texts::kBenchNotReady));
    note_->setVisible(!note_->text().isEmpty());
    const ProductionPlan plan = setup.production.plan(setup.defaultStatePath);
    // Row number, stations_ and starts_ share one index. All three are filled in this loop and
    // nothing is removed later, so an index stays with its device.
    for (int row = 0; row < int(setup.devices.size()); ++row) {
        StationJob job;
        job.device = setup.devices[row];
        job.chipName = setup.chipName;
        job.file = setup.file;
        job.reloadEachChip = setup.production.reloadFile;
        job.plan = plan;
        job.silenceSeconds = 8.0;
        stations_.push_back(std::make_unique<BenchStation>(job, ports));
        for (const auto& [column, text] : {std::pair{kDevice, job.device}, std::pair{kChip, job.chipName}})
            table_->setItem(row, column, new QTableWidgetItem(text));
        // The empty items must exist from the beginning: refresh() uses item() without a null
        // check, and QTableWidget returns nullptr for a cell that was never set.
        for (const int column : {kState, kLast, kPassed, kFailed})
            table_->setItem(row, column, new QTableWidgetItem);
        auto* start = new QPushButton(Say(texts::kBenchStart), table_);
        start->setObjectName(QStringLiteral("bench_start_%1").arg(row));
        start->setEnabled(false);
        // The button keeps a plain pointer to the station. It stays valid while stations_ grows,
        // because the vector moves the unique_ptrs and not the stations they own.
        BenchStation* station = stations_.back().get();
        connect(start, &QPushButton::clicked, this, [this, station, start] {
            start->setEnabled(false);  // until the station is ready again
            station->programNext();
        });
        table_->setCellWidget(row, kStart, start);
        starts_.push_back(start);
    }
    table_->resizeColumnsToContents();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    startAll_ = new QPushButton(Say(texts::kBenchStartAll), this);
    startAll_->setObjectName(QStringLiteral("bench_start_all"));
    startAll_->setEnabled(canStart_);
    // Every programmer that is there takes a chip: one still connecting
    // takes it once it is ready.
    connect(startAll_, &QPushButton::clicked, this, [this] {
        for (size_t row = 0; row < stations_.size(); ++row) {
            BenchStation& station = *stations_[row];
            const StationState state = station.view().state;
            // A station that is gone, done, busy or already has an order is passed over.
            if (state != StationState::Gone && state != StationState::Done && state != StationState::Programming
                && !station.ordered()) {
                starts_[row]->setEnabled(false);
                station.programNext();
            }
        }
    });
    buttons->addWidget(startAll_);
    layout->addLayout(buttons);

    // Started last, when every row and button is in place.
    for (const auto& station : stations_)
        station->start();
    refresh_.setInterval(100);
    connect(&refresh_, &QTimer::timeout, this, &BenchWindow::refresh);
    refresh_.start();
}

// Every station is told to stop before the first one is destroyed along with stations_, so they
// can wind down side by side.
BenchWindow::~BenchWindow()
{
    refresh_.stop();
    for (const auto& station : stations_)
        station->stop();
}

QPushButton* BenchWindow::startButton(int row) const
{
    return starts_[size_t(row)];
}

void BenchWindow::refresh()
{
    for (int row = 0; row < int(stations_.size()); ++row) {
        // One view per row and tick, so the texts, the counts and the button state of a row come
        // from the same moment.
        const StationView view = stations_[size_t(row)]->view();
        const QString texts[] = {StateText(view), LastText(view), QString::number(view.passed), QString::number(view.failed)};
        const int columns[] = {kState, kLast, kPassed, kFailed};
        // Only a changed text is written, since each setText() makes the table announce a change
        // and repaint the cell, ten times a second here.
        for (int k = 0; k < 4; ++k)
            if (table_->item(row, columns[k])->text() != texts[k])
                table_->item(row, columns[k])->setText(texts[k]);
        // WaitingForChip reads the same as Ready in the state column but leaves the button off.
        // The ordered() check covers the time after a click in which the state is still Ready.
        starts_[size_t(row)]->setEnabled(canStart_ && view.state == StationState::Ready && !stations_[size_t(row)]->ordered());
    }
}

void BenchWindow::closeEvent(QCloseEvent* event)
{
    // No chip after the ones that run; the window goes once their transfers
    // are through, so every programmer is left ready.
    for (const auto& station : stations_)
        station->stop();
    const bool running = std::any_of(stations_.begin(), stations_.end(), [](const auto& s) { return s->isRunning(); });
    if (!running) {
        event->accept();
        return;
    }
    event->ignore();
    note_->setText(Say(texts::kClosingAfterTransfer));
    note_->show();
    // close() brings control back to this handler, which checks again. With the window as context,
    // the call is dropped if the window is destroyed first.
    QTimer::singleShot(100, this, &QWidget::close);
}

void OpenBenchWindow(QWidget* parent, const QString& ownDevice, BenchWindow::Setup setup)
{
    // The main window's own programmer gets no station here, as it is already in use there.
    setup.devices.removeAll(ownDevice);
    auto* window = new BenchWindow(std::move(setup), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Replaces the note the constructor may have set: with no row at all, a missing file or
    // sequence is not what matters.
    if (window->rows() == 0) {
        window->note()->setText(VniToUnicode(texts::kBenchNoOther).arg(ownDevice));
        window->note()->show();
    }
    window->show();
}
