#include "ui/main_window.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/interruption.h"
#include "link/port_label.h"
#include "ops/operations.h"
#include "ui/about_window.h"
#include "ui/button_hints.h"
#include "ui/changed_file_watch.h"
#include "ui/buffer_window.h"
#include "ui/file_drop.h"
#include "ui/hints.h"
#include "ui/input_blocker.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <exception>
#include <utility>

MainWindow::MainWindow(SerialPort& port, Clock& clock, EventPump& pump, QWidget* parent)
    : QWidget(parent), port_(port), session_(port, clock, pump), dialogs_(*this, *this, [this] { display_->flush(); })
{
    setObjectName(QStringLiteral("Interface"));
    setWindowTitle(QString::fromUtf8(texts::kProductName));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The drawn client area (8535 x 5670 twips) and two rows below the
    // strip: the checksum line and the menu, and the program sequence.
    setFixedSize(TwipsToPixels(8535), TwipsToPixels(6555));
    setWindowIcon(pictures::AppIcon());
    pictures::ApplyWindowBackground(this);
    setMouseTracking(true);
    c_ = MainWindowControls::Build(this);
    display_ = new StatusDisplay(c_.status, c_.strip, c_.progressBar, clock, this);
    inputBlocker_ = new InputBlocker(this);
    new FileDrop(*this);  // a file dropped on the window is loaded as one named on the command line
    new ChangedFileWatch(*this);  // the file loaded, offered again when it changes on disk
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The silence watchdog of the operations' unbounded waits asks after 8 s.
    session_.attach(*this, 8.0);
    session_.setIdleReconnect(true);
    session_.setReadyObserver([this] { refreshInput(); });
    connectControls();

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
        const MainButton id = row.id;
        connect(c_.button(id), &QPushButton::clicked, this, [this, id] { onButtonClicked(id); });
    }
    new ButtonHints(this, *display_, [this] { return WindowSurfaceHint(port_.portNumber(), port_.deviceName()); });
}

void MainWindow::retranslate()
{
    c_.checkVerify->setText(VniToUnicode(texts::kCheckVerify));
    c_.checkLock->setText(VniToUnicode(texts::kCheckLock));
    for (const MainButtonRow& row : MainButtonTable())
        if (row.hint)
            button(row.id)->setToolTip(HintForControl(button(row.id)->objectName()));
    showChecksums();
    emit retranslated();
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
    case Kind::Connecting:
        selectionView_.connecting();
        break;
    case Kind::NoConnection:
        dialogs_.noConnection(event.text);
        break;
    case Kind::Connected:
        dialogs_.closeNoConnection();
        display_->setConnected(event.text);
        selectionView_.connected(session_.selection().selectedGroup());
        break;
    case Kind::Message:
        if (holding_ && !event.on)
            held_.push_back(event);
        else
            dialogs_.message(event.caption, event.text, event.on);
        break;
    case Kind::Note:
        dialogs_.note(event.text);
        break;
    case Kind::SelectionChanged:
        selectionView_.show(session_.selection(), session_.buffer());
        emit selectionShown();
        break;
    default:
        display_->show(event);  // the status line, the result and the progress
        break;
    }
}

void MainWindow::releaseMessages(bool show)
{
    holding_ = false;
    const std::vector<SessionEvent> held = std::exchange(held_, {});
    if (show)
        for (const SessionEvent& event : held)
            dialogs_.message(event.caption, event.text, false);
}

void MainWindow::refreshInput()
{
    // No commands unless the session is ready. Input is kept away then, but
    // the window is not greyed out: the status line, the strip and the
    // pictures stay as readable as ever.
    const bool enabled = session_.ready() && !sequenceRunning_;
    if (enabled == windowEnabled_)
        return;
    windowEnabled_ = enabled;
    inputBlocker_->setBlocked(!enabled);
    if (enabled) {
        display_->flush();
        schedulePendingFile();  // a file may have been waiting
    }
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
        const QByteArray before = session_.buffer().text;
        OpenBufferWindow(session_.buffer(), session_.selection(), progress, pictures::WindowBackground(),
                         dialogs_.parent());
        // Changed there, it is no longer the file or the chip it came from.
        if (session_.buffer().text != before)
            session_.buffer().origin = ImageOrigin::Of(ImageOrigin::Kind::Edited);
        showChecksums();
    } else if (button == MainButton::About) {
        ShowAboutWindow(dialogs_.parent());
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
        reportUnexpected(failure);
    }
    const QString loaded = std::exchange(fileBeingLoaded_, QString());
    operationDone(done ? loaded : QString());
}

void MainWindow::runSequence(const std::function<void()>& body)
{
    if (!session_.ready() || sequenceRunning_ || !body)
        return;
    sequenceRunning_ = true;
    refreshInput();
    display_->setResult(QString());
    try {
        body();
    } catch (const std::exception& failure) {
        reportUnexpected(failure);
    }
    sequenceRunning_ = false;
    refreshInput();
    operationDone();
}

void MainWindow::reportUnexpected(const std::exception& failure)
{
    // Nothing may leave the window unusable: report, and reconnect.
    display_->resetProgress();
    dialogs_.message(QString(), QString::fromLocal8Bit(failure.what()), false);
    display_->setProgressIdle();
    display_->setResult(VniToUnicode(texts::kResultFailed));
    session_.reconnection().later();
}

void MainWindow::operationDone(const QString& loaded)
{
    showChecksums();
    display_->flush();  // how it ended, at once
    if (closeWhenDone_) {
        interruption::Clear();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!loaded.isEmpty()) {
        loadedFile_ = loaded;
        emit fileLoaded(loaded);
    }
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
    if (session_.pendingFile().isEmpty() || !isVisible() || !windowEnabled_ || !session_.ready() || sequenceRunning_
        || QApplication::activeModalWidget())
        return;
    const QString path = session_.takePendingFile();
    runOperation([this, path](OperationContext& ctx) {
        fileBeingLoaded_ = path;
        LoadProgramFileAt(ctx, path);
    });
}

std::optional<FileChoice> MainWindow::askOpenFile()
{
    std::optional<FileChoice> choice = dialogs_.askOpenFile();
    if (choice)
        fileBeingLoaded_ = choice->path;
    return choice;
}

// ---- Closing -----------------------------------------------------------------------

bool MainWindow::event(QEvent* event)
{
    // Shown, or a modal window over it closed: a file may have been waiting.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowUnblocked)
        schedulePendingFile();
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (session_.running() || sequenceRunning_) {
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
