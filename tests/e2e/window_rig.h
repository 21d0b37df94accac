#pragma once
// Shared by the end-to-end tests that drive the real main window: a driver
// that answers modal windows as they come up, and a fixture with corvena-sim
// on a pseudo-terminal.

#include "chips/catalogue.h"
#include "ui/configuration_window.h"
#include "link/clock.h"
#include "ops/connect_handshake.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "support/counting_exit.h"
#include "base/vni_to_unicode.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <functional>
#include <memory>

namespace e2e {

// Answers the modal windows as they come up, one handler per window, in
// order. A handler gets the window and closes it.
class ModalDriver : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    ModalDriver()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    void expect(Handler handler) { handlers_.push_back(std::move(handler)); }
    bool done() const { return handlers_.empty(); }
    QStringList unexpected;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        if (handlers_.empty()) {
            unexpected << modal->metaObject()->className();
            if (auto* message = qobject_cast<MessageWindow*>(modal)) {
                unexpected << message->windowTitle() + ": " + message->text();
                message->okButton()->click();
            } else {
                modal->close();
            }
            return;
        }
        Handler handler = std::move(handlers_.front());
        handlers_.pop_front();
        handler(modal);
    }

    QTimer timer_;
    std::deque<Handler> handlers_;
    QPointer<QWidget> last_;
};

struct Shown {
    QString caption;
    QString text;
};

// A handler for a message window: keeps what it showed and clicks OK.
inline ModalDriver::Handler TakeMessage(std::vector<Shown>& into)
{
    return [&into](QWidget* modal) {
        auto* message = qobject_cast<MessageWindow*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        into.push_back({message->windowTitle(), message->text()});
        message->okButton()->click();
    };
}

// The image of a HEX file whose records are all plain 16-bit data records,
// read independently of the program's reader.
inline QByteArray PlainHexImage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray image;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.size() < 11 || line[0] != ':' || line.mid(7, 2) != "00")
            continue;
        const int count = line.mid(1, 2).toInt(nullptr, 16);
        const int address = line.mid(3, 4).toInt(nullptr, 16);
        if (image.size() < address + count)
            image.resize(address + count, '\0');
        for (int i = 0; i < count; ++i)
            image[address + i] = char(line.mid(9 + 2 * i, 2).toInt(nullptr, 16));
    }
    return image;
}

inline QByteArray Frame(char letter, std::initializer_list<int> five)
{
    QByteArray f(1, letter);
    for (int b : five)
        f.append(static_cast<char>(b));
    return f;
}

// The real main window on QSerialPort, with corvena-sim (started with
// `simArguments()` plus its received-bytes log) as the programmer.
class WindowRig : public ::testing::Test {
protected:
    virtual QStringList simArguments() const { return {}; }
    // The programmer's program: corvena-sim, or another that prints its
    // device path first in the same way (the firmware's rig).
    virtual QString programmerProgram() const { return QStringLiteral(CORVENA_SIM_BIN); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath(QStringLiteral("received.log"));
        sim.setProgram(programmerProgram());
        sim.setArguments(simArguments() + QStringList{QStringLiteral("--log"), logPath});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(10000)) << sim.errorString().toStdString();
        while (!sim.canReadLine())
            ASSERT_TRUE(sim.waitForReadyRead(10000)) << "corvena-sim printed no device path";
        const QString pty = QString::fromLocal8Bit(sim.readLine().trimmed());
        ASSERT_TRUE(pty.startsWith(QStringLiteral("/dev/"))) << pty.toStdString();

        port = std::make_unique<QtSerialLine>(PortMap({pty}));
        window = std::make_unique<MainWindow>(*port, clock, pump);
        window->connectOperations();
        window->setExitAction(&programEnd);
        window->show();
        ASSERT_TRUE(port->open(1)) << port->errorText().toStdString();
    }

    void TearDown() override
    {
        window.reset();
        port.reset();
        if (sim.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(sim.processId()), SIGTERM);
            if (!sim.waitForFinished(10000)) {
                sim.kill();
                sim.waitForFinished(5000);
            }
        }
    }

    // Until the handshake that ends an operation has enabled the window.
    bool waitConnected()
    {
        return QTest::qWaitFor(
            [&] { return window->windowEnabled() && !window->session().reconnectPending() && !window->session().connecting(); }, 20000);
    }

    // Everything the programmer received so far, from its log.
    QByteArray received()
    {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QByteArray::fromHex(f.readAll().replace("\n", ""));
    }

    CountingExit programEnd;
    QTemporaryDir dir;
    QString logPath;
    QProcess sim;
    SteadyClock clock;
    QtEventPump pump;
    std::unique_ptr<QtSerialLine> port;
    std::unique_ptr<MainWindow> window;
};

} // namespace e2e
