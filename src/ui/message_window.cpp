#include "ui/message_window.h"

#include "ui/pictures.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdlib>

MessageWindow::MessageWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_msg_error"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(TwipsToPixels(4590), TwipsToPixels(2715));
    setWindowIcon(pictures::AppIcon());
    pictures::ApplyWindowBackground(this);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setGeometry(TwipsRect(120, 120, 4335, 1815));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);

    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("button_ok"));
    ok_->setGeometry(TwipsRect(120, 2040, 1455, 495));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("button_exit"));
    exit_->setGeometry(TwipsRect(3000, 2040, 1455, 495));
    QFont exitFont(QStringLiteral("Arial"));
    exitFont.setPointSizeF(9.75);
    exit_->setFont(exitFont);
    exit_->setAutoDefault(false);
    connect(exit_, &QPushButton::clicked, this, &MessageWindow::exitNow);

    startFresh();

    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void MessageWindow::startFresh()
{
    ok_->setText(VniToUnicode(texts::kOkButton));
    exit_->setText(VniToUnicode(texts::kExitButton));
    exit_->setVisible(false);
    setWindowTitle(QString::fromUtf8(texts::kMessageCaption));
}

void MessageWindow::setCaption(const QString& caption)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void MessageWindow::setExitVisible(bool visible)
{
    exit_->setVisible(visible);
}

bool MessageWindow::exitVisible() const
{
    return !exit_->isHidden();
}

void MessageWindow::setText(const QString& text)
{
    text_ = text;
    // Lines of a message are separated by a carriage return; show each on
    // its own line.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    label_->setText(shown);
}

void MessageWindow::setExitAction(ProgramExit* exit)
{
    programExit_ = exit;
}

void MessageWindow::done(int result)
{
    // Closing (OK or the close box) leaves the window as a fresh one would be.
    QDialog::done(result);
    startFresh();
}

void MessageWindow::exitNow()
{
    // Nothing of this window's own closing runs: the program ends here.
    if (programExit_)
        programExit_->exitProgram();
    else
        EndProgramNow();
    // An exit action that returns (a test observing it) leaves the window closed.
    if (isVisible())
        done(QDialog::Rejected);
}

void MessageWindow::Show(QWidget* parent, const QString& caption, const QString& text, bool exitButton,
                         ProgramExit* exit)
{
    MessageWindow window(parent);
    window.setCaption(caption);
    window.setExitVisible(exitButton);
    window.setText(text);
    window.setExitAction(exit);
    window.exec();
}

void EndProgramNow()
{
    if (QThread::currentThread()->loopLevel() == 1) {
        // Only the application's own loop runs: it returns and the program ends.
        QCoreApplication::exit(0);
        return;
    }
    // Waits of a handshake or an operation, or modal windows, are nested on
    // the stack; they would go on running after the event loops were told to
    // quit, so the process ends here.
    std::exit(0);
}
