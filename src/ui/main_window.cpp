#include "ui/main_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/size_display.h"
#include "ops/connect_handshake.h"
#include "link/interruption.h"
#include "link/port_label.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ui/about_window.h"
#include "ui/buffer_window.h"
#include "ui/button_rules.h"
#include "ui/checksum_line.h"
#include "ui/configuration_window.h"
#include "ui/file_drop.h"
#include "ui/hints.h"
#include "ui/message_boxes.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "ui/status_line.h"
#include "ui/twips.h"
#include "ui/wrap_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <exception>
#include <utility>

namespace {

QFont arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A size as plain decimal digits: whole numbers without a fraction.
QString plainNumber(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// The drawn client area was 5670 twips high; the row of the checksum line
// under the strip adds 480.
constexpr int kClientHeight = 6150;

// A button's own state: what it was last switched to, also while the whole
// window is disabled (an operation runs).
bool SwitchedOn(const QPushButton* button)
{
    return !button->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

// ---- MainWindow: construction ---------------------------------------------------------

MainWindow::MainWindow(SerialPort& port, Clock& clock, EventPump& pump, QWidget* parent)
    : QWidget(parent), port_(port), session_(port, clock, pump)
{
    // The silence watchdog of the operations' unbounded waits asks after 8 s.
    session_.attach({*this, *this, *this, *this}, 8.0);
    session_.setBusyObserver([this] { refreshInput(); });

    buildControls();
    statusText_ = status_->text();
    pacer_ = new RepaintPacer(clock, [this] { putDisplay(); }, this);
    connect(&port_, &SerialPort::lost, this, &MainWindow::onPortLost);
    startUp();
}

MainWindow::~MainWindow()
{
    // The controls outlive the records and the link by a moment: no signal of
    // theirs may run a handler now.
    timer1_->stop();
    groupList_->disconnect(this);
    chipList_->disconnect(this);
    for (QPushButton* b : buttons_)
        b->removeEventFilter(this);
}

void MainWindow::buildControls()
{
    setObjectName(QStringLiteral("Interface"));
    setWindowTitle(QString::fromUtf8(texts::kProductName));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The drawn client area (8535 x 5670) and one row below the strip for
    // the checksum line.
    setFixedSize(TwipsToPixels(8535), TwipsToPixels(kClientHeight));
    setWindowIcon(pictures::AppIcon());
    pictures::ApplyWindowBackground(this);
    setMouseTracking(true);

    chipNameLabel_ = new QLabel(this);
    chipNameLabel_->setObjectName(QStringLiteral("name_chip"));
    chipNameLabel_->setGeometry(TwipsRect(120, 120, 4335, 495));
    chipNameLabel_->setFrameShape(QFrame::Box);
    chipNameLabel_->setFrameShadow(QFrame::Plain);
    chipNameLabel_->setAlignment(Qt::AlignCenter);
    chipNameLabel_->setFont(arial(18, true));
    chipNameLabel_->setAttribute(Qt::WA_TranslucentBackground);

    groupList_ = new QListWidget(this);
    groupList_->setObjectName(QStringLiteral("ListManufacture"));
    groupList_->setGeometry(TwipsRect(120, 720, 2175, 3855));
    connect(groupList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            groupSelection();
    });

    chipList_ = new SimpleComboBox(this);
    chipList_->setObjectName(QStringLiteral("List_Support_chips"));
    chipList_->setFont(arial(9.75));
    chipList_->setGeometry(TwipsRect(2400, 720, 2055, 3780));
    chipList_->layoutParts();
    connect(chipList_, &SimpleComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0)
            chipSelection();
        else
            chipNameLabel_->clear();  // no chip picked: the operations refuse until one is
    });

    for (const MainButtonRow& row : MainButtonTable()) {
        QPushButton* button = row.picture ? new QPushButton(this) : new WrapButton(this);
        button->setObjectName(QString::fromLatin1(row.objectName));
        button->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
        button->setAutoDefault(false);
        if (row.picture) {
            const QSize iconSize = *row.picture == pictures::ButtonPicture::Connect
                                       ? QSize(button->width() - 24, button->height() - 9)
                                       : QSize(32, 32);
            button->setIcon(pictures::ButtonIcon(*row.picture, iconSize));
            button->setIconSize(iconSize);
        } else {
            // The classic small dialog type, so that "Write EEprom" fits in two lines.
            QFont font = button->font();
            font.setPointSizeF(8.25);
            button->setFont(font);
            button->setText(QString::fromUtf8(row.caption));
        }
        button->setEnabled(row.enabledAtStart);
        if (row.hint) {
            button->setMouseTracking(true);
            button->installEventFilter(this);
            button->setToolTip(HintForControl(button->objectName()));
        }
        const MainButton id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id] { onButtonClicked(id); });
        buttons_[static_cast<int>(id)] = button;
    }

    checkVerify_ = new QCheckBox(this);
    checkVerify_->setObjectName(QStringLiteral("Check_verify"));
    checkVerify_->setGeometry(TwipsRect(4560, 3960, 2175, 375));
    checkLock_ = new QCheckBox(this);
    checkLock_->setObjectName(QStringLiteral("Check_Lock"));
    checkLock_->setGeometry(TwipsRect(4560, 4320, 2175, 375));

    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("size_chip2"));
    sizeLabel_->setGeometry(TwipsRect(120, 4680, 2175, 375));

    status_ = new StatusLine(QString::fromUtf8(texts::kStatusDesignText), this);
    status_->setObjectName(QStringLiteral("Label1"));
    status_->setGeometry(TwipsRect(2400, 4680, 5895, 375));
    status_->setTextFormat(Qt::PlainText);

    strip_ = new QLabel(this);
    strip_->setObjectName(QStringLiteral("Picture3"));
    strip_->setGeometry(TwipsRect(120, 5160, ProgressMeter::kFullTwips, 375));
    strip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    strip_->setPixmap(pictures::ProgressStrip(QSize(TwipsToPixels(ProgressMeter::kFullTwips), TwipsToPixels(375))));

    placementPicture_ = new QLabel(this);
    placementPicture_->setObjectName(QStringLiteral("Picture1"));
    placementPicture_->setGeometry(TwipsRect(6840, 120, 1515, 4035));
    placementPicture_->setAlignment(Qt::AlignCenter);

    checksums_ = new ChecksumLine(this);
    checksums_->setGeometry(TwipsRect(120, 5640, 6615, 375));
    // A program file dropped on the window is loaded as one named on the command line.
    new FileDrop(*this);

    // Controls that carry state but are never seen.
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(TwipsRect(120, 7560, 8055, 375));  // below the client area
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    sizeCaption_ = new QLabel(QString::fromUtf8(texts::kSizeChipDesignCaption), this);
    sizeCaption_->setObjectName(QStringLiteral("SizeChip"));
    sizeCaption_->setVisible(false);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    inputBlocker_ = new InputBlocker(this);
    connect(timer1_, &QTimer::timeout, this, &MainWindow::onTimer1);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void MainWindow::startUp()
{
    fillDeviceGroups();
    chipNameLabel_->setText(windowTitle());
    groupList_->setCurrentRow(0);  // runs the group selection, and with it the chip selection
    retranslate();
}

void MainWindow::retranslate()
{
    checkVerify_->setText(VniToUnicode(texts::kCheckVerify));
    checkLock_->setText(VniToUnicode(texts::kCheckLock));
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

// ---- Group and chip selection -----------------------------------------------------------

void MainWindow::fillDeviceGroups()
{
    groupList_->addItems(GroupNames());
}

void MainWindow::groupSelection()
{
    chipList_->clear();
    const QString group = selectedGroup();
    chipList_->addItems(ChipNamesOfGroup(group));
    disableOperationButtons();
    enableButtonsForGroup();
    selectChipPosition(0);
}

void MainWindow::chipSelection()
{
    const int row = chipList_->currentIndex();
    if (row < 0)
        return;
    // The chip's name, then the sizes the catalogue gives for it.
    chipNameLabel_->setText(chipList_->itemText(row));
    applyChipSizes();

    // How the family sits in the socket, and its code.
    const std::optional<int> family = FamilyCodeOf(chipNameLabel_->text());
    if (family) {
        placement_ = PlacementOfFamily(*family);
        placementPicture_->setPixmap(pictures::PlacementPicture(placement_));
        session_.state().familyCode = *family;
    }

    // The buttons every chip has; a microcontroller can be locked and
    // identified, not erased. Check_Lock is cleared.
    const ChipButtons chip = ChipSelectionButtons(enabledButtons(), family);
    setEnabledButtons(chip.enabled);
    checkLock_->setChecked(false);
    checkLock_->setEnabled(chip.lockBoxEnabled);
    showChecksums();
}

void MainWindow::applyChipSizes()
{
    if (const ChipEntry* chip = FindChip(chipNameLabel_->text())) {
        if (chip->flashSize > 0)
            session_.state().flashSize = chip->flashSize;
        if (IsAvrGroup(QString::fromLatin1(chip->group)))
            session_.state().eepromSize = chip->eepromSize;
    }
    setSizeChipCaption(plainNumber(session_.state().flashSize));
    setProgressMax(session_.state().flashSize);
}

void MainWindow::sizeDisplay()
{
    sizeLabel_->setText(SizeDisplayText(sizeCaption_->text()));
}

QString MainWindow::sizeChipCaption() const
{
    return sizeCaption_->text();
}

void MainWindow::setSizeChipCaption(const QString& caption)
{
    if (sizeCaption_->text() == caption)
        return;  // no change, no size display
    sizeCaption_->setText(caption);
    sizeDisplay();
}

// ---- Buttons -------------------------------------------------------------------------------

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

void MainWindow::disableOperationButtons()
{
    setEnabledButtons(OperationButtonsOff(enabledButtons()));
}

void MainWindow::enableButtonsForGroup()
{
    setEnabledButtons(GroupButtons(enabledButtons(), selectedGroup()));
}

// ---- Selection as the operations see it -------------------------------------------------------

QString MainWindow::selectedGroup() const
{
    const QListWidgetItem* item = groupList_->currentItem();
    return item ? item->text() : QString();
}

int MainWindow::selectedChipIndex() const
{
    return chipList_->currentIndex();
}

QString MainWindow::chipName() const
{
    return chipNameLabel_->text();
}

QString MainWindow::chipListText() const
{
    // The selected row, never the edit field's text: typed text that names no
    // row of the list selects nothing.
    return chipList_->itemText(chipList_->currentIndex());
}

void MainWindow::selectChipPosition(int position)
{
    if (position < 0 || position >= chipList_->count())
        return;
    if (chipList_->currentIndex() == position)
        chipSelection();  // selecting the selected row still runs the chip selection
    else
        chipList_->setCurrentIndex(position);
}

bool MainWindow::verifyTicked() const
{
    return checkVerify_->isChecked();
}

bool MainWindow::lockTicked() const
{
    return checkLock_->isChecked();
}

// ---- Status line, window, Timer1 ---------------------------------------------------------------

void MainWindow::setStatus(const QString& text)
{
    connectedShown_ = false;
    showStatusText(text);
}

void MainWindow::setConnectedStatus(const QString& text)
{
    connectedText_ = text;
    connectedShown_ = true;
    showStatusText(withResult(text));
    pacer_->flush();  // connected (an operation's end): shown at once
}

void MainWindow::setResult(const QString& text)
{
    result_ = text;
    if (connectedShown_)
        showStatusText(withResult(connectedText_));
    pacer_->flush();
}

QString MainWindow::withResult(const QString& text) const
{
    return result_.isEmpty() ? text : text + storedText(texts::kResultSeparator) + result_;
}

void MainWindow::showStatusText(const QString& text)
{
    statusText_ = text;
    statusChanged_ = true;
    pacer_->changed();
}

void MainWindow::putDisplay()
{
    if (statusChanged_) {
        statusChanged_ = false;
        status_->setText(statusText_);
    }
    if (progressChanged_) {
        progressChanged_ = false;
        progressBar_->setValue(static_cast<int>(progress_.value()));
        QRect r = strip_->geometry();
        r.setWidth(TwipsToPixels(progress_.stripWidth()));
        strip_->setGeometry(r);
    }
}

void MainWindow::refreshInput()
{
    // No commands while the session is busy or a reconnect is pending. Input
    // is kept away then, but the window is not greyed out: the status line,
    // the strip and the pictures stay as readable as ever.
    const bool enabled = !session_.busy() && !timer1_->isActive();
    if (enabled == windowEnabled_)
        return;
    windowEnabled_ = enabled;
    inputBlocker_->setBlocked(!enabled);
    if (enabled)
        pacer_->flush();
}

void MainWindow::startTimer1()
{
    timer1_->start();
    refreshInput();
}

void MainWindow::stopTimer1()
{
    timer1_->stop();
    refreshInput();
}

void MainWindow::onTimer1()
{
    // Every operation stops Timer1 when it starts, so a tick inside one falls
    // after the operation took its end and went on waiting (the lock's pause
    // before it identifies the chip, the write's chained steps): its handshake
    // runs there, and the programmer sees the handshake before what follows.
    session_.connect();
    schedulePendingFile();
}

void MainWindow::onConnectClicked()
{
    if (session_.running())
        return;
    session_.connect();
    schedulePendingFile();
}

void MainWindow::connectHandshake()
{
    session_.connect();
}

void MainWindow::onPortLost()
{
    // A running operation fails on its next send and ends through RunOperation.
    if (session_.running())
        return;
    const int number = port_.portNumber();
    const QString device = port_.deviceName();
    const QString reason = port_.errorText();
    port_.close();
    setStatus(PortLostText(number, device, reason));
    startTimer1();  // the handshake reopens the port at each attempt
}

// ---- Progress display ------------------------------------------------------------------------------

void MainWindow::setProgressMax(double maximum)
{
    // The bar takes its new range after the value it was given last.
    pacer_->flush();
    if (progress_.setMaximum(maximum))
        progressBar_->setMaximum(progress_.barMaximum());
}

void MainWindow::showProgress(double position)
{
    if (!progress_.show(position))
        return;
    progressChanged_ = true;
    pacer_->changed();
    // The last unit is shown as soon as it is done.
    if (progress_.value() >= progress_.maximum())
        pacer_->flush();
}

void MainWindow::setProgressIdle()
{
    // A stopped or failed operation's end: shown at once.
    progress_.idle();
    progressChanged_ = true;
    pacer_->changed();
    pacer_->flush();
}

void MainWindow::resetProgress()
{
    progress_.reset();
    progressChanged_ = true;
    pacer_->changed();
}

void MainWindow::setProgressValueZero()
{
    progress_.valueToZero();
    progressChanged_ = true;
    pacer_->changed();
}

void MainWindow::setProgressBarVisible(bool visible)
{
    progressBar_->setVisible(visible);
}

bool MainWindow::progressBarVisible() const
{
    return !progressBar_->isHidden();
}

// ---- Operations --------------------------------------------------------------------------------------

void MainWindow::onButtonClicked(MainButton button)
{
    switch (button) {
    case MainButton::Connect:
        onConnectClicked();
        break;
    case MainButton::Buffer:
        openBufferWindow();
        break;
    case MainButton::About:
        openAboutWindow();
        break;
    default:
        if (RowOf(button).operation)
            runOperationFor(button);
        break;
    }
}

void MainWindow::runOperationFor(MainButton button)
{
    if (session_.busy())
        return;
    const OperationHandler handler = operations_[static_cast<int>(button)];
    if (!handler)
        return;
    runOperation(handler);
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
    setResult(QString());
    fileBeingLoaded_.clear();
    bool done = false;
    try {
        const std::optional<OperationResult> result = session_.run(handler);
        done = result && result->ok();
    } catch (const std::exception& failure) {
        // Nothing may leave the window disabled: report, and reconnect.
        resetProgress();
        showMessage(QString(), QString::fromLocal8Bit(failure.what()));
        setProgressIdle();
        setResult(VniToUnicode(texts::kResultFailed));
        startTimer1();
    }
    showChecksums();
    pacer_->flush();  // how it ended, at once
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

bool MainWindow::idle() const
{
    return isVisible() && windowEnabled_ && !session_.busy() && !timer1_->isActive()
           && !QApplication::activeModalWidget();
}

void MainWindow::schedulePendingFile()
{
    if (!session_.pendingFile().isEmpty())
        QTimer::singleShot(0, this, &MainWindow::loadPendingFile);
}

void MainWindow::loadPendingFile()
{
    // Not now: the end of what keeps the window busy looks again.
    if (session_.pendingFile().isEmpty() || !idle())
        return;
    const QString path = session_.takePendingFile();
    runOperation([this, path](OperationContext& ctx) {
        fileBeingLoaded_ = path;
        LoadProgramFileAt(ctx, path);
    });
}

void MainWindow::openBufferWindow()
{
    if (session_.running())
        return;
    OpenBufferWindow(session_.buffer(), *this, *this, pictures::WindowBackground(), dialogParent());
    showChecksums();
}

void MainWindow::showChecksums()
{
    // Over the selected chip's flash, whatever the image size says.
    const ChipEntry* chip = FindChip(chipNameLabel_->text());
    checksums_->showSumsOf(session_.buffer(), chip ? chip->flashSize : 0);
}

void MainWindow::openAboutWindow()
{
    ShowAboutWindow(dialogParent());
}

void MainWindow::runConfigurationWindow(const ChipConfig& config, FuseSelection& selection)
{
    ConfigurationWindow::Run(dialogParent(), config, chipListText(), selection, *this, pictures::WindowBackground());
}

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

void MainWindow::closeNoConnectionMessage()
{
    if (noConnection_ && noConnection_->isVisible())
        noConnection_->close();
}

MessageWindow* MainWindow::noConnectionMessage() const
{
    return noConnection_ && noConnection_->isVisible() ? noConnection_.data() : nullptr;
}

void MainWindow::showPlainMessage(const QString& text)
{
    ShowPlainMessage(dialogParent(), windowTitle(), text);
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

QWidget* MainWindow::dialogParent()
{
    // The window behind a modal one shows what is current, not what waited
    // for its repaint.
    pacer_->flush();
    // Also while input is blocked: the blocker lets the modal window's own
    // input through.
    return isVisible() ? this : nullptr;
}

// ---- Hints and closing -----------------------------------------------------------------------------------

void MainWindow::showSurfaceHint()
{
    // The last result stays readable with it.
    setStatus(withResult(WindowSurfaceHint(port_.portNumber(), port_.deviceName())));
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

void MainWindow::showButtonHint(QObject* button, const QString& hint)
{
    // From one button straight to the next the first cover is kept: it holds
    // what was there before any hint.
    if (!hintCover_ || hintCover_->hint != statusText_)
        hintCover_ = HintCover{button, hint, statusText_, connectedShown_};
    hintCover_->button = button;
    hintCover_->hint = hint;
    setStatus(hint);
}

void MainWindow::endButtonHint(QObject* button)
{
    if (!hintCover_ || hintCover_->button != button)
        return;
    const HintCover cover = *std::exchange(hintCover_, std::nullopt);
    if (statusText_ != cover.hint)
        return;  // written since: that text stays
    if (cover.coveredConnected) {
        connectedShown_ = true;
        showStatusText(withResult(connectedText_));
    } else {
        setStatus(cover.covered);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave)
        endButtonHint(watched);
    if (event->type() == QEvent::MouseMove) {
        auto* b = qobject_cast<QPushButton*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        if (b && b->parentWidget() == this && move->buttons() == Qt::NoButton) {
            // A disabled button counts as the window's surface.
            if (b->isEnabled()) {
                showButtonHint(b, HintForControl(b->objectName()));
            } else {
                showSurfaceHint();
            }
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
        setStatus(VniToUnicode(texts::kClosingAfterTransfer));
        return;
    }
    // Unload: the port closed, every other window gone with this one, the
    // program ended.
    port_.close();
    timer1_->stop();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->hide();
    event->accept();
    endProgram();
}
