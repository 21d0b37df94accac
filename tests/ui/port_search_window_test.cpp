/*
 * Tests the search for the programmer at start-up and its hand-over to the main window. The search
 * window scans on one emulated port, and the main window then opens the number found on a second
 * one. runSearch() does its work before it returns, so tests watch or change things meanwhile from
 * zero-interval timers, such as the one in MessageWatcher. Other tests call single steps directly,
 * such as handOver() or showNoProgrammerMessage(). The exit action is replaced by a counter, which
 * lets a test check whether the program would have ended.
 */
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/clock.h"
#include "sim/emulator_port.h"
#include "support/counting_exit.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/port_search_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Ports 1 to 20 inclusive. A test that needs a port to be missing replaces this set on its
// emulator.
std::set<int> AllPorts()
{
    std::set<int> ports;
    for (int n = 1; n <= 20; ++n)
        ports.insert(n);
    return ports;
}

// Watches, while it lives, for message windows that come up: records each
// showing and runs `onShown` then. A message that holds everything up (a
// modal one) is answered with OK so that the test goes on, and counted.
class MessageWatcher {
public:
    MessageWatcher()
    {
        // With interval 0 the timer fires whenever the event loop gets round to it, so look()
        // depends on events being processed during the search.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<QString> texts;
    std::vector<QString> captions;
    std::vector<bool> exitShown;
    int heldUp = 0;
    // Optional; runs once for each showing, from inside the timer callback, so it can change the
    // emulated ports in the middle of a search.
    std::function<void()> onShown;

private:
    void look()
    {
        MessageWindow* visible = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<MessageWindow*>(w); m && m->isVisible())
                visible = m;
        // Forgetting the last showing here is what makes the next one count as new.
        if (!visible) {
            shown_ = false;
            return;
        }
        if (!shown_) {
            // Set on the first pass that sees the message, so one that stays up over many passes
            // is recorded once.
            shown_ = true;
            texts.push_back(visible->text());
            exitShown.push_back(visible->exitVisible());
            captions.push_back(visible->windowTitle());
            if (onShown)
                onShown();
        }
        // A modeless message is not the active modal widget and is left alone, so `heldUp` staying
        // 0 means that no message blocked the search. For a modal one the click lets its exec()
        // return.
        if (QApplication::activeModalWidget() == visible) {
            ++heldUp;
            visible->okButton()->click();
        }
    }
    QTimer timer_;
    bool shown_ = false;
};

// Message windows that have a parent count too, since topLevelWidgets() lists every window, not
// just those without a parent.
int VisibleMessages()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MessageWindow*>(w) && w->isVisible())
            ++count;
    return count;
}

// Holds both windows, the two ports they work on, and the clock and pump they share. Members are
// destroyed in reverse order of declaration: search, main, the ports, then pump and clock. Keep
// that order, because the windows are built with references to the others.
class PortSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A second SetUp in one test: the windows go before the ports they use.
        search.reset();
        main.reset();
        scanPort = std::make_unique<EmulatorPort>(clock);
        scanPort->setExistingPorts(AllPorts());
        mainPort = std::make_unique<EmulatorPort>(clock);
        mainPort->setExistingPorts(AllPorts());
        main = std::make_unique<MainWindow>(*mainPort, clock, pump);
        // Ending the program is counted instead of carried out, also when it starts from the
        // search window. `programEnd` is not replaced by a second SetUp, so its count runs on
        // through the whole test.
        main->setExitAction(&programEnd);
        search = std::make_unique<PortSearchWindow>(*scanPort, clock, pump, *main);
    }

    // Both emulators must agree, since the scan looks on one and the main window opens the same
    // number on the other. Call it after SetUp, which makes new ports.
    void programmerOn(int port)
    {
        scanPort->setProgrammerPorts({port});
        mainPort->setProgrammerPorts({port});
    }

    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    std::unique_ptr<EmulatorPort> scanPort;
    std::unique_ptr<EmulatorPort> mainPort;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<PortSearchWindow> search;
};

TEST(PortSearchCaption, VersionNumbersEachAfterOneSpace)
{
    // Three spaces stand before the major number, and a dot and one space before each of the
    // others: 3, 7, 425 gives "3. 7. 425".
    EXPECT_EQ(PortSearchWindow::Caption(3, 7, 425), "Corvena Version   3. 7. 425");
    EXPECT_EQ(PortSearchWindow::Caption(1, 0, 1), "Corvena Version   1. 0. 1");
    EXPECT_EQ(PortSearchWindow::Caption(),
              PortSearchWindow::Caption(CORVENA_VERSION_MAJOR, CORVENA_VERSION_MINOR, CORVENA_VERSION_PATCH));
}

TEST_F(PortSearchTest, WindowAtStartUp)
{
    EXPECT_EQ(search->objectName(), "auto_comport");
    EXPECT_EQ(search->windowTitle(), PortSearchWindow::Caption());
    // At 15 twips to the pixel, 5610 / 15 = 374 and 1455 / 15 = 97.
    EXPECT_EQ(search->size(), QSize(374, 97));  // 5610 x 1455 twips
    EXPECT_EQ(search->minimumSize(), search->maximumSize());
    EXPECT_FALSE(search->windowIcon().isNull());

    ASSERT_NE(search->label1(), nullptr);
    EXPECT_EQ(search->label1()->objectName(), "Label1");
    EXPECT_EQ(search->label1()->text(), QString::fromUtf8("Corvena đang thiết lập phần cứng"));
    EXPECT_EQ(search->label1()->geometry(), QRect(8, 8, 361, 49));

    auto* strip = search->findChild<QLabel*>("Picture2");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->geometry(), QRect(16, 64, 1, 25));  // 15 twips wide at first

    auto* timer = search->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());

    // The main window exists, hidden, with its start-up done.
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->session().selection().chipName(), "AT89C1051");
}

TEST_F(PortSearchTest, StripGrowsInTwentieths)
{
    // Each twentieth adds 5175 / 20 = 258.75 twips, and the pixels are twips / 15 with halves
    // rounded up: 2 gives 517.5 twips, 34.5 pixels, so 35; 10 gives 172.5, so 173. The twips are
    // exact in a float, which is why they can be compared for equality.
    const struct {
        int twentieths;
        float twips;
        int pixels;
    } cases[] = {
        {1, 258.75f, 17}, {2, 517.5f, 35}, {10, 2587.5f, 173}, {19, 4916.25f, 328}, {20, 5175.0f, 345},
    };
    for (const auto& c : cases) {
        search->setStripTwentieths(c.twentieths);
        EXPECT_EQ(search->stripWidthTwips(), c.twips) << c.twentieths;
        EXPECT_EQ(search->strip()->width(), c.pixels) << c.twentieths;
        // The corner stays put, so the strip grows to the right.
        EXPECT_EQ(search->strip()->geometry().topLeft(), QPoint(16, 64));
    }
}

TEST_F(PortSearchTest, ProgrammerFoundIsHandedToTheMainWindow)
{
    const struct {
        int port;
    } cases[] = {{1}, {3}};
    for (const auto& c : cases) {
        // Each case needs windows that have not handed over yet. The programmer is placed
        // afterwards because the ports are new as well.
        SetUp();
        programmerOn(c.port);
        search->show();
        search->runSearch();
        EXPECT_TRUE(search->handedOver()) << c.port;
        // After the hand-over the scan has let go of its port, and the main window holds its own
        // port open on the number found.
        EXPECT_FALSE(scanPort->isOpen());
        EXPECT_TRUE(mainPort->isOpen());
        EXPECT_EQ(mainPort->portNumber(), c.port);
        EXPECT_TRUE(main->session().reconnectPending());
        EXPECT_FALSE(search->isVisible());
        EXPECT_FALSE(search->timer1()->isActive());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(programEnd.count, 0);
        main->hide();
    }
}

TEST_F(PortSearchTest, ProgrammerOnPort20IsFoundAfterTheMessage)
{
    // 20 is the last port in AllPorts(), and the message comes up once before it is found.
    programmerOn(20);
    MessageWatcher answerer;
    search->show();
    search->runSearch();
    // An ASSERT, because the lines below read element 0 of the recorded lists.
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.heldUp, 0);
    EXPECT_EQ(VisibleMessages(), 0);  // gone with the programmer found
    EXPECT_TRUE(answerer.exitShown[0]);
    EXPECT_EQ(answerer.captions[0], "Error");
    EXPECT_EQ(answerer.texts[0],
              QString::fromUtf8("Chương trình không thể kết nối được với bộ nạp ! Xin vui lòng kiểm tra lại dây cáp "
                                ", hoặc nguồn điện"));
    EXPECT_EQ(mainPort->portNumber(), 20);
    EXPECT_TRUE(mainPort->isOpen());
    EXPECT_TRUE(main->isVisible());
    main->hide();
}

TEST_F(PortSearchTest, MainPortFailingToOpenIsReported)
{
    // With no existing ports, opening COM 5 fails. handOver() is called directly, so no scan is
    // needed to get there.
    mainPort->setExistingPorts({});
    search->show();
    search->handOver(5);
    EXPECT_FALSE(mainPort->isOpen());
    // Just the start is compared, as the reason for the failure follows the colon. The hand-over
    // still completes: the main window is shown and a reconnect stays pending.
    EXPECT_TRUE(main->statusLine()->text().startsWith(QString::fromUtf8("Không mở được cổng COM 5 : ")))
        << main->statusLine()->text().toStdString();
    EXPECT_TRUE(main->session().reconnectPending());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(programEnd.count, 0);
    main->hide();
}

TEST_F(PortSearchTest, TheSearchWindowIsDisabledWhileSearching)
{
    programmerOn(2);
    // Starts true and is ANDed with each sample taken while the scan port is open. If no sample
    // falls in that time it stays true and the test fails, so a probe that never ran cannot pass.
    bool enabledDuring = true;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (scanPort->isOpen())
            enabledDuring = enabledDuring && search->windowEnabled();
    });
    probe.start();
    search->show();
    search->runSearch();
    EXPECT_FALSE(enabledDuring);
    main->hide();
}

// Counts the mouse presses and keys that reach a widget.
struct InputCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            ++count;
        // False passes the event on to the widget, so counting does not itself hold input back.
        return false;
    }
};

TEST_F(PortSearchTest, WhileSearchingTheLabelAndStripLookAsWhenIdleAndTakeNoInput)
{
    search->show();
    search->setStripTwentieths(7);
    // Taken before blocking and compared pixel by pixel below, so any greying of the label or
    // strip would show up.
    const QImage labelIdle = search->label1()->grab().toImage();
    const QImage stripIdle = search->strip()->grab().toImage();
    InputCounter counter;
    search->label1()->installEventFilter(&counter);

    search->setWindowEnabled(false);
    EXPECT_FALSE(search->windowEnabled());
    EXPECT_EQ(search->label1()->grab().toImage(), labelIdle);
    EXPECT_EQ(search->strip()->grab().toImage(), stripIdle);
    // The label stays enabled in Qt's sense, as a disabled one would be drawn differently; the
    // input has to be stopped some other way.
    EXPECT_TRUE(search->label1()->isEnabled());
    QTest::mouseClick(search->label1(), Qt::LeftButton);
    QTest::keyClick(search->label1(), Qt::Key_A);
    EXPECT_EQ(counter.count, 0);

    // The strip goes on growing while input is blocked.
    search->setStripTwentieths(12);
    // By the twentieths rule the strip goes from 121 pixels at 7 to 207 at 12.
    EXPECT_GT(search->strip()->width(), stripIdle.width());

    search->setWindowEnabled(true);
    // The same click now gets through, which shows that the counter works and that the 0 above
    // came from the block.
    QTest::mouseClick(search->label1(), Qt::LeftButton);
    EXPECT_EQ(counter.count, 1);
    search->label1()->removeEventFilter(&counter);
}

TEST_F(PortSearchTest, TheNoProgrammerMessageOverTheBlockedSearchTakesInput)
{
    search->show();
    search->setWindowEnabled(false);
    search->showNoProgrammerMessage(QString());
    MessageWindow* message = search->noProgrammerMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_FALSE(message->isModal());
    EXPECT_EQ(message->parentWidget(), search.get());
    // A mouse event goes through Qt's event delivery, so a block reaching this window would stop
    // it; calling click() on the button would bypass that.
    QTest::mouseClick(message->okButton(), Qt::LeftButton);
    EXPECT_EQ(search->noProgrammerMessage(), nullptr);
    EXPECT_EQ(VisibleMessages(), 0);
    EXPECT_EQ(programEnd.count, 0);
}

TEST_F(PortSearchTest, NoProgrammerMessageOkGoesOn)
{
    search->showNoProgrammerMessage(QString());
    MessageWindow* message = search->noProgrammerMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->exitVisible());
    message->okButton()->click();
    EXPECT_EQ(search->noProgrammerMessage(), nullptr);
    EXPECT_EQ(programEnd.count, 0);
    // The next round shows it again, exit button and all.
    search->showNoProgrammerMessage(QString());
    // The window is fetched again, because the pointer taken before OK belongs to a message that
    // has been closed.
    ASSERT_NE(search->noProgrammerMessage(), nullptr);
    EXPECT_TRUE(search->noProgrammerMessage()->exitVisible());
    search->closeNoProgrammerMessage();
    EXPECT_EQ(VisibleMessages(), 0);
}

TEST_F(PortSearchTest, NoProgrammerMessageAddsWhyPortsWouldNotOpen)
{
    const QString why = QStringLiteral("Cổng COM 2 (/dev/ttyUSB0) đang bị chương trình khác giữ");
    search->showNoProgrammerMessage(why);
    ASSERT_NE(search->noProgrammerMessage(), nullptr);
    // The reason follows the standard text after a "\r", which the message window shows as a line
    // break. With an empty reason, as below, no "\r" is added.
    EXPECT_EQ(search->noProgrammerMessage()->text(), VniToUnicode(texts::kNoConnection) + QStringLiteral("\r") + why);
    // A message still shown is brought up to date, not joined by a second.
    search->showNoProgrammerMessage(QString());
    EXPECT_EQ(search->noProgrammerMessage()->text(), VniToUnicode(texts::kNoConnection));
    EXPECT_EQ(VisibleMessages(), 1);
    search->closeNoProgrammerMessage();
}

TEST_F(PortSearchTest, ExitButtonOfTheMessageEndsTheProgram)
{
    // Both ports are opened first, so that finding them closed below is the work of the exit
    // button.
    ASSERT_TRUE(scanPort->open(4));
    ASSERT_TRUE(mainPort->open(9));
    search->showNoProgrammerMessage(QString());
    ASSERT_NE(search->noProgrammerMessage(), nullptr);
    search->noProgrammerMessage()->exitButton()->click();
    EXPECT_EQ(programEnd.count, 1);
    EXPECT_FALSE(scanPort->isOpen());
    EXPECT_FALSE(mainPort->isOpen());
}

// The search goes on while the message is shown: a programmer plugged in then
// is found without anyone pressing OK, and the message goes with the hand-over.
TEST_F(PortSearchTest, AProgrammerPluggedInWhileTheMessageIsShownIsFoundWithoutOk)
{
    scanPort->setProgrammerPorts({});
    mainPort->setProgrammerPorts({});
    MessageWatcher watcher;
    // Runs from the watcher's timer while runSearch() is still going, so the programmer appears in
    // the middle of the search.
    watcher.onShown = [&] { programmerOn(3); };
    search->show();
    search->runSearch();
    EXPECT_EQ(watcher.texts.size(), 1u);
    EXPECT_EQ(watcher.heldUp, 0);
    EXPECT_TRUE(search->handedOver());
    EXPECT_EQ(mainPort->portNumber(), 3);
    EXPECT_EQ(VisibleMessages(), 0);
    EXPECT_EQ(programEnd.count, 0);
    main->hide();
}

TEST_F(PortSearchTest, ClosingTheSearchWindowEndsTheProgramButTheHandOverDoesNot)
{
    programmerOn(1);
    search->show();
    search->runSearch();
    EXPECT_EQ(programEnd.count, 0);
    main->hide();

    // A fresh set of windows, as the first search window has already handed over. The count was
    // still 0 before this, so the 1 below comes from close() alone.
    SetUp();
    search->show();
    search->close();
    EXPECT_EQ(programEnd.count, 1);
    EXPECT_FALSE(search->timer1()->isActive());
}

} // namespace
