// Identify, configure and lock an ATMega8 through the real main window, the
// real configuration window and QSerialPort, with corvena-sim on a
// pseudo-terminal as the programmer.

#include "chips/catalogue.h"
#include "fuses/configuration_window.h"
#include "link/clock.h"
#include "link/connect_handshake.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/operation_table.h"
#include "ui/text/vni_to_unicode.h"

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

namespace {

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
ModalDriver::Handler TakeMessage(std::vector<Shown>& into)
{
    return [&into](QWidget* modal) {
        auto* message = qobject_cast<MessageWindow*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        into.push_back({message->windowTitle(), message->text()});
        message->okButton()->click();
    };
}

QByteArray Frame(char letter, std::initializer_list<int> five)
{
    QByteArray f(1, letter);
    for (int b : five)
        f.append(static_cast<char>(b));
    return f;
}

class LockEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath(QStringLiteral("received.log"));
        sim.setProgram(QStringLiteral(CORVENA_SIM_BIN));
        sim.setArguments({QStringLiteral("--log"), logPath});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(10000)) << sim.errorString().toStdString();
        while (!sim.canReadLine())
            ASSERT_TRUE(sim.waitForReadyRead(10000)) << "corvena-sim printed no device path";
        const QString pty = QString::fromLocal8Bit(sim.readLine().trimmed());
        ASSERT_TRUE(pty.startsWith(QStringLiteral("/dev/"))) << pty.toStdString();

        port = std::make_unique<QtSerialLine>(PortMap({pty}));
        window = std::make_unique<Interface>(*port, clock, pump);
        RegisterOperations(*window);
        window->setExitAction([] {});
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
            [&] { return window->isEnabled() && !window->timer1()->isActive() && !HandshakeRunning(); }, 20000);
    }

    // Everything the programmer received so far, from its log.
    QByteArray received()
    {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QByteArray::fromHex(f.readAll().replace("\n", ""));
    }

    QTemporaryDir dir;
    QString logPath;
    QProcess sim;
    SteadyClock clock;
    QtEventPump pump;
    std::unique_ptr<QtSerialLine> port;
    std::unique_ptr<Interface> window;
};

TEST_F(LockEndToEnd, IdentifyConfigureLockAndIdentifyAgain)
{
    window->connectHandshake();
    ASSERT_TRUE(waitConnected());

    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    ASSERT_EQ(window->chipName(), QStringLiteral("ATMega8"));
    const QString atmel = VniToUnicode(" Ha4ng sa3n xua61t Atmel ");

    // 1. Identification: the chip's configuration comes with its signature.
    ModalDriver driver;
    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->button(QStringLiteral("button_signature"))->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(messages[0].text, QStringLiteral("1E9307E1D9FFFF\r%1\rFlash 8kb\rATMega8").arg(atmel));
    EXPECT_EQ(window->chipConfig(), (ChipConfig{255, 225, 217, 255}));
    EXPECT_EQ(window->chipList()->currentIndex(), 8);

    // 2. Lock: tick CKSEL0 (bit 0 of byte 2) in the configuration window, OK.
    bool ckselWasTicked = true;
    driver.expect([&](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        const auto captions = config->captions();
        const auto it = std::find(captions.begin(), captions.end(), QStringLiteral("CKSEL0"));
        ASSERT_NE(it, captions.end());
        QCheckBox* box = config->box(int(it - captions.begin()));
        ckselWasTicked = box->isChecked();
        box->setChecked(true);
        config->okButton()->click();
    });
    driver.expect(TakeMessage(messages));  // the lock's result
    driver.expect(TakeMessage(messages));  // the identification after it
    window->button(QStringLiteral("button_lock"))->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    EXPECT_FALSE(ckselWasTicked);  // E1: CKSEL0 unprogrammed

    const FuseSelection& chosen = window->fuses();
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.byte1, 0xFF);
    EXPECT_EQ(chosen.byte2, 0xE0);
    EXPECT_EQ(chosen.byte3, 0xD9);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].caption, QStringLiteral("Successful Lock bit !"));
    EXPECT_EQ(messages[1].text, VniToUnicode("D9a4 kho1a ") + "ATMega8" + VniToUnicode(" tha2nh co6ng !"));
    // 3. The next identification shows the configuration the lock wrote.
    EXPECT_EQ(messages[2].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(messages[2].text, QStringLiteral("1E9307E0D9FFFF\r%1\rFlash 8kb\rATMega8").arg(atmel));
    EXPECT_EQ(window->chipConfig(), (ChipConfig{255, 224, 217, 255}));

    // The programmer received "D", the frame (size in bytes) and exactly the
    // three bytes chosen, then the signature command.
    const QByteArray line = received();
    const QByteArray lock = Frame('D', {13, 8, 0, 32, 0});
    ASSERT_EQ(line.count(lock), 1) << line.toHex().constData();
    const qsizetype at = line.indexOf(lock);
    EXPECT_EQ(line.mid(at + lock.size(), 3), QByteArray::fromHex("FFE0D9"));
    const QByteArray after = line.mid(at + lock.size() + 3);
    EXPECT_TRUE(after.startsWith(Frame('E', {13, 8, 0, 32, 0}))) << after.toHex().constData();
    EXPECT_EQ(line.count(Frame('E', {13, 8, 0, 32, 0})), 2);
}

TEST_F(LockEndToEnd, CancelSendsNothingAndLeavesTheWindowUsable)
{
    window->connectHandshake();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    window->chipConfig() = ChipConfig{255, 225, 217, 255};

    ModalDriver driver;
    driver.expect([](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        config->box(FuseBoxIndex(2, 0))->setChecked(true);
        config->cancelButton()->click();
    });
    const qsizetype before = received().size();
    window->button(QStringLiteral("button_lock"))->click();
    ASSERT_TRUE(driver.done());
    // Usable at once: enabled, no Timer1, nothing sent.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->timer1()->isActive());
    EXPECT_FALSE(window->fuses().accepted);
    // What went out since: only the probes of the next handshake.
    window->connectHandshake();
    ASSERT_TRUE(waitConnected());
    const QByteArray since = received().mid(before);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T+Y?$")).match(QString::fromLatin1(since)).hasMatch())
        << since.toHex().constData();
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
}

} // namespace
