#include "ui/main_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "chips/size_display.h"
#include "link/interruption.h"
#include "link/port_label.h"
#include "ops/operations.h"
#include "ui/about_window.h"
#include "ui/buffer_window.h"
#include "ui/button_rules.h"
#include "ui/checksum_line.h"
#include "ui/configuration_window.h"
#include "ui/file_drop.h"
#include "ui/hints.h"
#include "ui/input_blocker.h"
#include "ui/message_boxes.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <exception>
#include <utility>

MainWindow::MainWindow(SerialPort& port, Clock& clock, EventPump& pump, QWidget* parent)
    : QWidget(parent), port_(port), session_(port, clock, pump)
{
    setObjectName(QStringLiteral("Interface"));
    setWindowTitle(QString::fromUtf8(texts::kProductName));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The drawn client area (8535 x 5670 twips) and a row below the strip
    // for the checksum line.
    setFixedSize(TwipsToPixels(8535), TwipsToPixels(6150));
    setWindowIcon(pictures::AppIcon());
    pictures::ApplyWindowBackground(this);
    setMouseTracking(true);
    c_ = MainWindowControls::Build(this);
    display_ = new StatusDisplay(c_.status, c_.strip, c_.progressBar, clock, this);
    inputBlocker_ = new InputBlocker(this);
    new FileDrop(*this);  // a file dropped on the window is loaded as one named on the command line
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The silence watchdog of the operations' unbounded waits asks after 8 s.
    session_.attach(*this, 8.0);
    session_.setIdleReconnect(true);
    session_.setReadyObserver([this] { refreshInput(); });
    connectControls();
    connect(&port_, &SerialPort::lost, this, &MainWindow::onPortLost);

    c_.groupList->addItems(GroupNames());
    c_.chipName->setText(windowTitle());
    c_.groupList->setCurrentRow(0);  // the first group, and its first chip
    retranslate();
}

MainWindow::~MainWindow()
{
    // The controls outlive the session by a moment: no signal of theirs may
    // reach it now.
    session_.setReadyObserver({});
    c_.groupList->disconnect(this);
    c_.chipList->disconnect(this);
    c_.checkVerify->disconnect(this);
    c_.checkLock->disconnect(this);
    for (QPushButton* b : c_.buttons)
        b->removeEventFilter(this);
}

void MainWindow::connectControls()
{
    ChipSelection& selection = session_.selection();
    connect(c_.groupList, &QListWidget::currentRowChanged, this, [this, &selection](int row) {
        if (row >= 0)
            selection.selectGroup(c_.groupList->item(row)->text());
    });
    connect(c_.chipList, &SimpleComboBox::currentIndexChanged, this, [&selection](int row) {
        if (row >= 0)
            selection.selectChipPosition(row);
        else
            selection.clearChip();  // text that names no chip: the operations refuse until one is picked
    });
    connect(c_.checkVerify, &QCheckBox::toggled, this, [&selection](bool on) { selection.setVerifyTicked(on); });
    connect(c_.checkLock, &QCheckBox::toggled, this, [&selection](bool on) { selection.setLockTicked(on); });
    for (const MainButtonRow& row : MainButtonTable()) {
        QPushButton* b = c_.button(row.id);
        if (row.hint)
            b->installEventFilter(this);
        const MainButton id = row.id;
        connect(b, &QPushButton::clicked, this, [this, id] { onButtonClicked(id); });
    }
}

void MainWindow::retranslate()
{
    c_.checkVerify->setText(VniToUnicode(texts::kCheckVerify));
    c_.checkLock->setText(VniToUnicode(texts::kCheckLock));
    for (const MainButtonRow& row : MainButtonTable())
        if (row.hint)
            button(row.id)->setToolTip(HintForControl(button(row.id)->objectName()));
    showChecksums();
}

void MainWindow::setOperation(MainButton button, OperationHandler handler)
{
    operations_[static_cast<int>(button)] = std::move(handler);
}

bool MainWindow::hasOperation(MainButton button) const
{
    return bool(operations_[static_cast<int>(button)]);
}

void MainWindow::connectOperations()
{
    for (const MainButtonRow& row : MainButtonTable())
        if (row.operation)
            setOperation(row.id, row.operation);
}

void MainWindow::setExitAction(ProgramExit* end)
{
    programEnd_ = end;
}

void MainWindow::exitProgram()
{
    port_.close();
    endProgram();
}

void MainWindow::endProgram()
{
    if (programEnd_)
        programEnd_->exitProgram();
    else
        EndProgramNow();
}

// ---- What the session shows ------------------------------------------------------------------

void MainWindow::show(const SessionEvent& event)
{
    using Kind = SessionEvent::Kind;
    switch (event.kind) {
    case Kind::Status:
        display_->setStatus(event.text);
        break;
    case Kind::Connecting:
        setEnabledButtons(OperationButtonsOff(enabledButtons()));
        break;
    case Kind::NoConnection:
        showNoConnectionMessage(event.text);
        break;
    case Kind::Connected:
        if (noConnection_ && noConnection_->isVisible())
            noConnection_->close();
        display_->setConnected(event.text);
        setEnabledButtons(GroupButtons(enabledButtons(), session_.selection().selectedGroup()));
        break;
    case Kind::ReconnectPending:
        break;  // the session tells when it is ready again
    case Kind::Result:
        display_->setResult(event.text);
        break;
    case Kind::ProgressRange:
        display_->setProgressMax(event.value);
        break;
    case Kind::Progress:
        display_->showProgress(event.value);
        break;
    case Kind::ProgressReset:
        display_->resetProgress();
        break;
    case Kind::ProgressIdle:
        display_->setProgressIdle();
        break;
    case Kind::ProgressShown:
        display_->setBarVisible(true);
        break;
    case Kind::Message:
        showMessage(event.caption, event.text, event.on);
        break;
    case Kind::Note:
        ShowPlainMessage(dialogParent(), windowTitle(), event.text);
        break;
    case Kind::SelectionChanged:
        showSelection();
        break;
    }
}

void MainWindow::showSelection()
{
    const ChipSelection& selection = session_.selection();
    if (selection.selectedGroup() != shownGroup_) {
        // A new group: its chips in the list, and the buttons the group has.
        shownGroup_ = selection.selectedGroup();
        const QSignalBlocker groups(c_.groupList);
        const QList<QListWidgetItem*> rows = c_.groupList->findItems(shownGroup_, Qt::MatchExactly);
        if (!rows.isEmpty())
            c_.groupList->setCurrentItem(rows.first());
        const QSignalBlocker chips(c_.chipList);
        c_.chipList->clear();
        c_.chipList->addItems(ChipNamesOfGroup(shownGroup_));
        shownChip_ = -2;
        setEnabledButtons(GroupButtons(OperationButtonsOff(enabledButtons()), shownGroup_));
    }
    const int row = selection.selectedChipIndex();
    if (row != shownChip_) {
        shownChip_ = row;
        c_.chipName->setText(selection.chipName());
        if (row >= 0) {
            if (c_.chipList->currentIndex() != row) {
                const QSignalBlocker chips(c_.chipList);
                c_.chipList->setCurrentIndex(row);
            }
            // How the family sits in the socket; the buttons every chip has:
            // a microcontroller can be locked and identified, not erased.
            const std::optional<int> family = FamilyCodeOf(selection.chipName());
            if (family) {
                placement_ = PlacementOfFamily(*family);
                c_.placement->setPixmap(pictures::PlacementPicture(placement_));
            }
            const ChipButtons chip = ChipSelectionButtons(enabledButtons(), family);
            setEnabledButtons(chip.enabled);
            c_.checkLock->setEnabled(chip.lockBoxEnabled);
        }
        showChecksums();
    }
    if (selection.sizeChipCaption() != shownCaption_) {
        shownCaption_ = selection.sizeChipCaption();
        c_.size->setText(SizeDisplayText(shownCaption_));
    }
    const QSignalBlocker verify(c_.checkVerify);
    c_.checkVerify->setChecked(selection.verifyTicked());
    const QSignalBlocker lock(c_.checkLock);
    c_.checkLock->setChecked(selection.lockTicked());
    emit selectionShown();
}

void MainWindow::showChecksums()
{
    // Over the selected chip's flash, whatever the image size says.
    const ChipEntry* chip = FindChip(session_.selection().chipName());
    c_.checksums->showSumsOf(session_.buffer(), chip ? chip->flashSize : 0);
}

namespace {

// A button's own state: what it was last switched to, whatever its parent's.
bool SwitchedOn(const QPushButton* button)
{
    return !button->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

ButtonSet MainWindow::enabledButtons() const
{
    ButtonSet enabled;
    for (const MainButtonRow& row : MainButtonTable())
        enabled.set(row.id, SwitchedOn(button(row.id)));
    return enabled;
}

void MainWindow::setEnabledButtons(ButtonSet enabled)
{
    // Buttons go on before others go off, so that a focused button switched
    // off hands the focus on to one that is on already.
    for (const bool on : {true, false})
        for (const MainButtonRow& row : MainButtonTable())
            if (enabled.contains(row.id) == on && SwitchedOn(button(row.id)) != on)
                button(row.id)->setEnabled(on);
}

void MainWindow::refreshInput()
{
    // No commands unless the session is ready. Input is kept away then, but
    // the window is not greyed out: the status line, the strip and the
    // pictures stay as readable as ever.
    const bool enabled = session_.ready();
    if (enabled == windowEnabled_)
        return;
    windowEnabled_ = enabled;
    inputBlocker_->setBlocked(!enabled);
    if (enabled) {
        display_->flush();
        schedulePendingFile();  // a file may have been waiting
    }
}

void MainWindow::onPortLost()
{
    // A running operation fails on its next send and ends through the session.
    if (session_.running())
        return;
    const int number = port_.portNumber();
    const QString device = port_.deviceName();
    const QString reason = port_.errorText();
    port_.close();
    display_->setStatus(PortLostText(number, device, reason));
    session_.reconnection().later();  // the handshake reopens the port at each attempt
}

// ---- Operations ------------------------------------------------------------------------------

void MainWindow::onButtonClicked(MainButton button)
{
    if (button == MainButton::Connect) {
        if (!session_.running())
            session_.connect();
    } else if (button == MainButton::Buffer) {
        if (session_.running())
            return;
        ProgressDisplay progress(*this);
        OpenBufferWindow(session_.buffer(), session_.selection(), progress, pictures::WindowBackground(),
                         dialogParent());
        showChecksums();
    } else if (button == MainButton::About) {
        ShowAboutWindow(dialogParent());
    } else {
        startOperation(operations_[static_cast<int>(button)]);
    }
}

void MainWindow::startOperation(const OperationHandler& handler)
{
    if (session_.busy() || !handler)
        return;
    runOperation(handler);
}

void MainWindow::runOperation(const OperationHandler& handler)
{
    // A new operation: the last one's result goes.
    display_->setResult(QString());
    fileBeingLoaded_.clear();
    bool done = false;
    try {
        const std::optional<OperationResult> result = session_.run(handler);
        done = result && result->ok();
    } catch (const std::exception& failure) {
        // Nothing may leave the window unusable: report, and reconnect.
        display_->resetProgress();
        showMessage(QString(), QString::fromLocal8Bit(failure.what()), false);
        display_->setProgressIdle();
        display_->setResult(VniToUnicode(texts::kResultFailed));
        session_.reconnection().later();
    }
    showChecksums();
    display_->flush();  // how it ended, at once
    if (closeWhenDone_) {
        interruption::Clear();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!fileBeingLoaded_.isEmpty() && done)
        emit fileLoaded(std::exchange(fileBeingLoaded_, QString()));
    emit operationEnded();
    schedulePendingFile();
}

void MainWindow::openFileWhenIdle(const QString& path)
{
    session_.setPendingFile(path);
    schedulePendingFile();
}

void MainWindow::schedulePendingFile()
{
    if (!session_.pendingFile().isEmpty())
        QTimer::singleShot(0, this, &MainWindow::loadPendingFile);
}

void MainWindow::loadPendingFile()
{
    // Not now: the end of what keeps the window busy looks again.
    if (session_.pendingFile().isEmpty() || !isVisible() || !windowEnabled_ || !session_.ready()
        || QApplication::activeModalWidget())
        return;
    const QString path = session_.takePendingFile();
    runOperation([this, path](OperationContext& ctx) {
        fileBeingLoaded_ = path;
        LoadProgramFileAt(ctx, path);
    });
}

// ---- Questions and messages ------------------------------------------------------------------

void MainWindow::showMessage(const QString& caption, const QString& text, bool exitButton)
{
    MessageWindow::Show(dialogParent(), caption, text, exitButton, this);
}

void MainWindow::showNoConnectionMessage(const QString& text)
{
    // Not modal: the handshake's attempts go on behind it, and a programmer
    // plugged in meanwhile is connected without waiting for OK.
    if (!noConnection_) {
        noConnection_ = new MessageWindow(dialogParent());
        noConnection_->setAttribute(Qt::WA_DeleteOnClose);
        noConnection_->setModal(false);
    }
    noConnection_->setExitVisible(true);
    noConnection_->setExitAction(this);
    noConnection_->setText(text);
    noConnection_->show();
    noConnection_->raise();
}

MessageWindow* MainWindow::noConnectionMessage() const
{
    return noConnection_ && noConnection_->isVisible() ? noConnection_.data() : nullptr;
}

bool MainWindow::askStopWaiting(double silentSeconds)
{
    return AskStopWaiting(dialogParent(), silentSeconds);
}

bool MainWindow::askConfirmation(const QString& caption, const QString& text)
{
    return AskConfirmation(dialogParent(), caption, text);
}

std::optional<FileChoice> MainWindow::askOpenFile()
{
    std::optional<FileChoice> choice = files_.askOpen(dialogParent());
    if (choice)
        fileBeingLoaded_ = choice->path;
    return choice;
}

std::optional<FileChoice> MainWindow::askSaveFile()
{
    return files_.askSave(dialogParent());
}

void MainWindow::editConfiguration(const QString& chip, const ChipConfig& config, FuseSelection& selection)
{
    UserQuestions questions(*this);
    ConfigurationWindow::Run(dialogParent(), config, chip, selection, questions, pictures::WindowBackground());
}

QWidget* MainWindow::dialogParent()
{
    // The window behind a modal one shows what is current, not what waited
    // for its repaint. Also while input is kept away: the blocker lets the
    // modal window's own input through.
    display_->flush();
    return isVisible() ? this : nullptr;
}

// ---- Hints and closing -----------------------------------------------------------------------

void MainWindow::showSurfaceHint()
{
    // The last result stays readable with it.
    display_->setStatus(display_->withResult(WindowSurfaceHint(port_.portNumber(), port_.deviceName())));
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Only the window's own surface: a move over a list, label or check box
    // leaves the status line as it is.
    QWidget* child = childAt(event->position().toPoint());
    auto* overButton = qobject_cast<QPushButton*>(child);
    if (!child || (overButton && !overButton->isEnabled()))
        showSurfaceHint();
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave)
        display_->endHint(watched);
    if (event->type() == QEvent::MouseMove) {
        auto* b = qobject_cast<QPushButton*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        if (b && b->parentWidget() == this && move->buttons() == Qt::NoButton) {
            // A disabled button counts as the window's surface.
            if (b->isEnabled())
                display_->showHint(b, HintForControl(b->objectName()));
            else
                showSurfaceHint();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event)
{
    // Shown, or a modal window over it closed: a file may have been waiting.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowUnblocked)
        schedulePendingFile();
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (session_.running()) {
        // Closing the port now would leave the programmer inside the
        // operation's transfer, taking the next program's probes as data:
        // the transfer is finished first (a read stops at once), then the
        // window closes.
        event->ignore();
        closeWhenDone_ = true;
        interruption::Request();
        display_->setStatus(VniToUnicode(texts::kClosingAfterTransfer));
        return;
    }
    // Unload: the port closed, every other window gone with this one, the
    // program ended.
    port_.close();
    session_.reconnection().cancel();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->hide();
    event->accept();
    endProgram();
}
