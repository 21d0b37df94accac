// Corvena as it starts: the port map from CORVENA_PORTS or a live one, the
// port search over real QSerialPorts, and the hand-over to the main window,
// with corvena-sim on a pseudo-terminal as the programmer.

#include "link/platform_ports.h"
#include "support/counting_exit.h"
#include "support/sim_process.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/port_search_window.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StartupEndToEnd, FindsTheProgrammerOnPort3BehindTwoDeadEntriesAndConnects)
{
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    qputenv("CORVENA_PORTS", QByteArray("/dev/corvena-no-such-port::") + sim.pty().toLocal8Bit());
    CountingExit programEnd;
    {
        Application corvena;
        qunsetenv("CORVENA_PORTS");
        corvena.start();
        MainWindow& main = corvena.mainWindow();
        const QString connected = VniToUnicode(texts::kConnected);
        // The search starts a second after the window is shown and needs 9 + 10
        // tries on the dead ports before it reaches port 3.
        for (int i = 0; i < 1500 && !(main.isVisible() && main.statusLine()->text() == connected); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(corvena.searchWindow().handedOver());
        EXPECT_FALSE(corvena.searchWindow().isVisible());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(main.statusLine()->text(), connected);
        EXPECT_EQ(corvena.mainPort().portNumber(), 3);
        EXPECT_TRUE(corvena.mainPort().isOpen());
        EXPECT_TRUE(main.windowEnabled());
        // The group rule of "MCU Atmel MCS51" after the handshake.
        EXPECT_TRUE(main.button(MainButton::Read)->isEnabled());
        EXPECT_TRUE(main.button(MainButton::Lock)->isEnabled());
        EXPECT_FALSE(main.button(MainButton::Clear)->isEnabled());
        EXPECT_FALSE(main.button(MainButton::TestIc)->isEnabled());
        main.setExitAction(&programEnd);
    }
    const QString rest = sim.stop();
    EXPECT_FALSE(rest.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << rest.toStdString();
}

TEST(StartupEndToEnd, AProgrammerPluggedInThreeSecondsAfterTheStartIsFoundWithoutARestart)
{
    // The machine's bridges are the nodes in a folder; the programmer's node
    // appears there (a link to corvena-sim's terminal) three seconds in.
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    const QString dir = dev.path();
    const QString node = dev.filePath(QStringLiteral("ttyUSB0"));
    std::unique_ptr<SimProcess> sim;  // outlives Corvena's port
    Application corvena(PortMap::Live([dir] { return UsbSerialNodes(dir); }));
    MainWindow& main = corvena.mainWindow();
    CountingExit programEnd;
    main.setExitAction(&programEnd);
    // The search runs inside the window's event processing from its first
    // second on, so the programmer is plugged in from a timer.
    QTimer::singleShot(3000, [&] {
        sim = std::make_unique<SimProcess>();
        if (sim->ok())
            QFile::link(sim->pty(), node);
    });
    // Each round without a programmer ends with the message; the search goes
    // on behind it, and it goes when the programmer is found.
    int messages = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (corvena.searchWindow().noProgrammerMessage())
            ++messages;
        // A message that waits for OK is no longer what the search shows.
        if (auto* message = qobject_cast<MessageWindow*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal message: " << message->text().toStdString();
            message->okButton()->click();
        }
    });
    answer.start();
    corvena.start();
    const QString connected = VniToUnicode(texts::kConnected);
    for (int i = 0; i < 1500 && !(main.isVisible() && main.statusLine()->text() == connected); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(sim && sim->ok()) << "corvena-sim did not start";
    ASSERT_TRUE(corvena.searchWindow().handedOver());
    EXPECT_EQ(main.statusLine()->text(), connected);
    EXPECT_EQ(corvena.mainPort().portNumber(), 1);
    EXPECT_EQ(corvena.mainPort().map().deviceFor(1), node);
    EXPECT_TRUE(corvena.mainPort().isOpen());
    EXPECT_GE(messages, 1);  // the search went round without it first
    EXPECT_EQ(corvena.searchWindow().noProgrammerMessage(), nullptr);
}

} // namespace
