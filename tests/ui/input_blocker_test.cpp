// The main window while it works: input kept away, looks unchanged, modal
// windows over it still usable.

#include "sim/fake_time.h"
#include "ops/operation_context.h"
#include "support/counting_exit.h"
#include "support/recording_port.h"
#include "ui/input_blocker.h"
#include "ui/main_window.h"
#include "ui/message_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The mouse at `widget` (its centre unless `at` is given), through the window
// system as a user's mouse comes: to the window first, which hands the event
// to the control under the pointer and moves the focus on a press.
enum class Mouse { Click, DoubleClick, Press, Release };
void MouseAt(QWidget* widget, Mouse action, QPoint at = {})
{
    if (at.isNull())
        at = widget->rect().center();
    QWindow* window = widget->window()->windowHandle();
    const QPoint p = widget->mapTo(widget->window(), at);
    switch (action) {
    case Mouse::Click: QTest::mouseClick(window, Qt::LeftButton, {}, p); break;
    case Mouse::DoubleClick: QTest::mouseDClick(window, Qt::LeftButton, {}, p); break;
    case Mouse::Press: QTest::mousePress(window, Qt::LeftButton, {}, p); break;
    case Mouse::Release: QTest::mouseRelease(window, Qt::LeftButton, {}, p); break;
    }
}

void ClickAt(QWidget* widget, QPoint at = {})
{
    MouseAt(widget, Mouse::Click, at);
}

// What a control looks like on screen.
QImage Look(QWidget* widget)
{
    return widget->grab().toImage();
}

class BlockedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(port, clock, pump);
        window->setExitAction(&programEnd);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }

    QPushButton* btn(MainButton b) const { return window->button(b); }
    // Input kept away or let through, as the window does while its session
    // is busy or a reconnect is pending.
    void block(bool on) const { window->findChild<InputBlocker*>()->setBlocked(on); }

    // The centre of row `row` of a list, in the list's viewport.
    static QPoint RowCentre(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    RecordingPort port;
    std::unique_ptr<MainWindow> window;
};

TEST_F(BlockedWindowTest, ABlockedWindowLooksAsWhenIdle)
{
    ProgressDisplay(*window).setStatus(QString::fromUtf8("Đang đọc chip ... 28%"));
    ProgressDisplay(*window).setProgressMax(8192);
    ProgressDisplay(*window).showProgress(2300);
    const QImage statusIdle = Look(window->statusLine());
    const QImage stripIdle = Look(window->strip());
    const QImage pictureIdle = Look(window->placementLabel());
    const QImage buttonIdle = Look(btn(MainButton::Read));
    const QImage windowIdle = Look(window.get());

    block(true);
    EXPECT_EQ(Look(window->statusLine()), statusIdle);
    EXPECT_EQ(Look(window->strip()), stripIdle);
    EXPECT_EQ(Look(window->placementLabel()), pictureIdle);
    EXPECT_EQ(Look(btn(MainButton::Read)), buttonIdle);
    EXPECT_EQ(Look(window.get()), windowIdle);
    // Nothing is greyed: the controls are not disabled.
    EXPECT_TRUE(window->statusLine()->isEnabled());
    EXPECT_TRUE(window->strip()->isEnabled());
    EXPECT_TRUE(btn(MainButton::Read)->isEnabled());

    // Repaints go on: a new status and position show while input is blocked
    // just as they would in an idle window.
    ProgressDisplay(*window).setStatus(QString::fromUtf8("Đang đọc chip ... 57%"));
    ProgressDisplay(*window).showProgress(4700);
    const QImage statusBlocked = Look(window->statusLine());
    const QImage stripBlocked = Look(window->strip());
    EXPECT_NE(statusBlocked, statusIdle);
    EXPECT_GT(stripBlocked.width(), stripIdle.width());
    block(false);
    EXPECT_EQ(Look(window->statusLine()), statusBlocked);
    EXPECT_EQ(Look(window->strip()), stripBlocked);
}

TEST_F(BlockedWindowTest, ABlockedWindowTakesNoMouseOrKeyboardInput)
{
    int reads = 0;
    window->setOperation(MainButton::Read, [&reads](OperationContext&) { ++reads; });
    QListWidget* groups = window->groupList();
    QListWidget* chips = window->chipList()->list();
    ProgressDisplay(*window).setStatus("kept");

    block(true);
    ClickAt(btn(MainButton::Read));
    MouseAt(btn(MainButton::Read), Mouse::DoubleClick);
    QTest::keyClick(btn(MainButton::Read), Qt::Key_Space);
    QTest::keyClick(groups, Qt::Key_Down);
    QTest::keyClick(groups, Qt::Key_End);
    QTest::keyClick(chips, Qt::Key_Down);
    QTest::keyClick(window->chipList()->edit(), Qt::Key_Down);
    QTest::keyClicks(window->chipList()->edit(), "AT89S");
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    ClickAt(chips->viewport(), RowCentre(chips, 3));
    ClickAt(groups->viewport(), RowCentre(groups, 3));
    ClickAt(window->checkVerify());
    // A pointer moving over the buttons leaves the status line alone.
    QTest::mouseMove(window->windowHandle(), btn(MainButton::Write)->geometry().center());
    QTest::mouseMove(window->windowHandle(), QPoint(3, 3));

    EXPECT_EQ(reads, 0);
    EXPECT_EQ(window->session().selection().selectedGroup(), "MCU Atmel MCS51");
    EXPECT_EQ(window->session().selection().chipName(), "AT89C1051");
    EXPECT_EQ(window->session().selection().chipListText(), "AT89C1051");
    EXPECT_FALSE(window->checkVerify()->isChecked());
    EXPECT_EQ(window->statusLine()->text(), "kept");

    // The same input once the window is enabled again does what it always did.
    block(false);
    ClickAt(btn(MainButton::Read));
    EXPECT_EQ(reads, 1);
    ClickAt(groups->viewport(), RowCentre(groups, 3));
    EXPECT_EQ(window->session().selection().selectedGroup(), "Serial");
    ClickAt(window->checkVerify());
    EXPECT_TRUE(window->checkVerify()->isChecked());
}

TEST_F(BlockedWindowTest, ABlockedWindowKeepsItsFocusWhereItWas)
{
    window->groupList()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->groupList()->hasFocus(); }, 1000));
    block(true);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ClickAt(window->chipList()->edit());
    ClickAt(btn(MainButton::Write));
    EXPECT_TRUE(window->groupList()->hasFocus());

    // Enabled again, a click moves the focus as usual.
    block(false);
    ClickAt(window->chipList()->edit());
    EXPECT_TRUE(window->chipList()->edit()->hasFocus());
}

TEST_F(BlockedWindowTest, AButtonHeldDownWhenTheBlockStartsDoesNotClickLater)
{
    int reads = 0;
    window->setOperation(MainButton::Read, [&reads](OperationContext&) { ++reads; });
    MouseAt(btn(MainButton::Read), Mouse::Press);
    ASSERT_TRUE(btn(MainButton::Read)->isDown());
    block(true);  // a handshake started by Timer1, say
    EXPECT_FALSE(btn(MainButton::Read)->isDown());
    block(false);
    MouseAt(btn(MainButton::Read), Mouse::Release);
    EXPECT_EQ(reads, 0);
}

TEST_F(BlockedWindowTest, AModalWindowOpenedDuringAnOperationTakesInput)
{
    bool blockedWhileShown = false;
    QWidget* parentShown = nullptr;
    bool closedByClick = false;
    window->setOperation(MainButton::Read, [&](OperationContext& ctx) {
        QTimer::singleShot(0, [&] {
            auto* message = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(message, nullptr);
            blockedWhileShown = !window->windowEnabled();
            parentShown = message->parentWidget();
            ClickAt(message->okButton());
            closedByClick = !message->isVisible();
            if (message->isVisible())
                message->reject();
        });
        ctx.questions.showMessage(QString(), "during the operation");
    });
    ClickAt(btn(MainButton::Read));
    EXPECT_TRUE(blockedWhileShown);
    EXPECT_EQ(parentShown, window.get());  // over the main window, not loose on the desktop
    EXPECT_TRUE(closedByClick);
}

TEST(InputBlocker, OnlyUserInputIsSwallowed)
{
    const struct {
        QEvent::Type type;
        bool input;
    } cases[] = {
        {QEvent::MouseButtonPress, true}, {QEvent::MouseButtonRelease, true}, {QEvent::MouseMove, true},
        {QEvent::Wheel, true},            {QEvent::KeyPress, true},           {QEvent::ShortcutOverride, true},
        {QEvent::Shortcut, true},         {QEvent::ContextMenu, true},        {QEvent::Drop, true},
        {QEvent::Paint, false},           {QEvent::Timer, false},             {QEvent::Resize, false},
        {QEvent::Close, false},           {QEvent::UpdateRequest, false},     {QEvent::Show, false},
    };
    for (const auto& c : cases) {
        QEvent event(c.type);
        EXPECT_EQ(InputBlocker::IsUserInput(&event), c.input) << c.type;
    }
}

} // namespace
