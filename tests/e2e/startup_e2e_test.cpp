// Corvena as it starts: the port map from CORVENA_PORTS, the port search over
// real QSerialPorts, and the hand-over to the main window, with corvena-sim
// on a pseudo-terminal as the programmer.

#include "support/counting_exit.h"
#include "support/sim_process.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/port_search_window.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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
        Interface& main = corvena.mainWindow();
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

} // namespace
