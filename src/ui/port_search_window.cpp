#include "ui/port_search_window.h"

#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/twips.h"
#include "link/open_problem_text.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <cmath>

#ifndef CORVENA_VERSION_MAJOR
#define CORVENA_VERSION_MAJOR 0
#endif
#ifndef CORVENA_VERSION_MINOR
#define CORVENA_VERSION_MINOR 0
#endif
#ifndef CORVENA_VERSION_PATCH
#define CORVENA_VERSION_PATCH 0
#endif

PortSearchWindow::PortSearchWindow(SerialPort& scanPort, Clock& clock, EventPump& pump, MainWindow& mainWindow,
                                   QWidget* parent)
    : QWidget(parent), scanPort_(scanPort), main_(mainWindow), scan_(scanPort, clock, pump, *this)
{
    setObjectName(QStringLiteral("auto_comport"));
    setWindowTitle(Caption());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPixels(5610), TwipsToPixels(1455));
    setWindowIcon(pictures::AppIcon());
    pictures::ApplyWindowBackground(this);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(TwipsRect(120, 120, 5415, 735));
    label1_->setWordWrap(true);
    label1_->setText(VniToUnicode(texts::kPortSearchLabel));

    picture2_ = new QLabel(this);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture2_->setPixmap(pictures::ProgressStrip(QSize(TwipsToPixels(kStripTwips), TwipsToPixels(375))));
    picture2_->setGeometry(TwipsToPixels(240), TwipsToPixels(960), 1, TwipsToPixels(375));  // 15 twips wide at first

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &PortSearchWindow::runSearch);
    timer1_->start();
    inputBlocker_ = new InputBlocker(this);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

PortSearchWindow::~PortSearchWindow() = default;

QString PortSearchWindow::Caption(int major, int minor, int patch)
{
    return QString::fromUtf8(texts::kProductName) + QString::fromUtf8(texts::kVersionWord)
           + QStringLiteral(" %1. %2. %3").arg(major).arg(minor).arg(patch);
}

QString PortSearchWindow::Caption()
{
    return Caption(CORVENA_VERSION_MAJOR, CORVENA_VERSION_MINOR, CORVENA_VERSION_PATCH);
}

void PortSearchWindow::exitProgram()
{
    // The search may be running behind the no-programmer message: it ends too.
    scan_.stop();
    scanPort_.close();
    main_.exitProgram();
}

void PortSearchWindow::runSearch()
{
    // A tick that falls inside the running search's waits does nothing.
    if (scan_.running() || handedOver_)
        return;
    const int found = scan_.run();
    if (found > 0 && !handedOver_)
        handOver(found);
}

void PortSearchWindow::handOver(int portNumber)
{
    handedOver_ = true;
    timer1_->stop();
    SerialPort& port = main_.port();
    port.close();
    if (!port.open(portNumber)) {
        // The main window's handshake goes on trying to open it.
        ProgressDisplay(main_).setStatus(OpenProblemText(portNumber, port.openProblem(), port.errorText()));
    }
    main_.session().reconnection().later();
    // The main window is shown before this one closes, so that there is never
    // a moment without a visible window (the application would quit then).
    main_.show();
    close();
}

void PortSearchWindow::setStripTwentieths(int twentieths)
{
    stripWidth_ = static_cast<float>(twentieths) * (kStripTwips / 20.0f);
    QRect r = picture2_->geometry();
    r.setWidth(std::max(0, TwipsToPixels(stripWidth_)));
    picture2_->setGeometry(r);
}

void PortSearchWindow::setWindowEnabled(bool enabled)
{
    // Input kept away, the label and the strip left as readable as ever.
    windowEnabled_ = enabled;
    inputBlocker_->setBlocked(!enabled);
}

void PortSearchWindow::showNoProgrammerMessage(const QString& portProblems)
{
    QString text = VniToUnicode(texts::kNoConnection);
    if (!portProblems.isEmpty())
        text += QLatin1Char('\r') + portProblems;
    // Not modal: the search goes on behind it, and a programmer plugged in
    // meanwhile is found without waiting for OK. Over this window, whose
    // blocker lets the message's own input through.
    if (!noProgrammer_) {
        noProgrammer_ = new MessageWindow(isVisible() ? this : nullptr);
        noProgrammer_->setAttribute(Qt::WA_DeleteOnClose);
        noProgrammer_->setModal(false);
    }
    noProgrammer_->setExitVisible(true);
    noProgrammer_->setExitAction(this);
    noProgrammer_->setText(text);
    noProgrammer_->show();
    noProgrammer_->raise();
}

MessageWindow* PortSearchWindow::noProgrammerMessage() const
{
    return noProgrammer_ && noProgrammer_->isVisible() ? noProgrammer_.data() : nullptr;
}

void PortSearchWindow::closeNoProgrammerMessage()
{
    if (noProgrammer_ && noProgrammer_->isVisible())
        noProgrammer_->close();
}

void PortSearchWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (handedOver_)
        return;
    // The user closed the search: nothing else is shown, so the program ends.
    timer1_->stop();
    scan_.stop();
    exitProgram();
}
