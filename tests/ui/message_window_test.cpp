/*
 * Checks the message window both through the static Show() and by calling exec() on a local
 * object. Since exec() blocks, a test first queues its inspection with WhenShown, and the queued
 * call then runs inside the window's own event loop. What it sees comes back through captured
 * locals, which are checked after the window has closed.
 */
#include "ui/message_window.h"

#include "support/counting_exit.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs `inspect` on the modal message window of the next exec(), then closes
// it with OK unless `inspect` closed it.
void WhenShown(std::function<void(MessageWindow*)> inspect)
{
    // The zero timer fires once an event loop runs, so this must be called before exec() or
    // Show(). `inspect` is copied because this function returns first; whatever it captures by
    // reference must live until the window closes.
    QTimer::singleShot(0, [inspect] {
        auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
        // ASSERT_NE leaves just this lambda, so `inspect` is skipped and the test itself goes on.
        ASSERT_NE(window, nullptr) << "no message window came up";
        inspect(window);
        // Without the click a window that `inspect` left open would keep exec() from returning.
        if (window->isVisible())
            window->okButton()->click();
    });
}

// A copy taken while the window is up, because closing resets the caption and the exit button. The
// flags start false, so a test expecting true fails if the inspection did not run.
struct Seen {
    QString caption;
    QString text;
    bool exitVisible = false;
    bool okVisible = false;
    bool modal = false;
};

Seen Capture(MessageWindow* w)
{
    // isHidden() asks about the button itself, whereas isVisible() would also depend on its
    // parents being shown.
    return Seen{w->windowTitle(), w->text(), w->exitVisible(), !w->okButton()->isHidden(),
                w->isModal()};
}

TEST(MessageWindow, FreshWindowLayoutAndCaptions)
{
    MessageWindow w;
    EXPECT_EQ(w.objectName(), "Frm_msg_error");
    EXPECT_EQ(w.windowTitle(), "Error");
    // At 15 twips to the pixel, 4590 / 15 = 306 and 2715 / 15 = 181.
    EXPECT_EQ(w.size(), QSize(306, 181));  // 4590 x 2715 twips
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.isModal());
    EXPECT_FALSE(w.windowIcon().isNull());

    const std::map<QString, QRect> places{
        {"Label1", QRect(8, 8, 289, 121)},
        {"button_ok", QRect(8, 136, 97, 33)},
        {"button_exit", QRect(200, 136, 97, 33)},
    };
    for (const auto& [name, rect] : places) {
        auto* control = w.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_EQ(control->geometry(), rect) << name.toStdString();
    }
    EXPECT_TRUE(w.textLabel()->wordWrap());
    EXPECT_EQ(w.okButton()->text(), QString::fromUtf8("Đồng ý"));
    EXPECT_EQ(w.exitButton()->text(), QString::fromUtf8("Thoát"));
    EXPECT_FALSE(w.exitVisible());
    EXPECT_EQ(w.exitButton()->font().family(), "Arial");
    EXPECT_EQ(w.exitButton()->font().pointSizeF(), 9.75);
}

TEST(MessageWindow, ExitButtonOnlyWhenAsked)
{
    // An empty caption must show as "Error". The first case comes again as the fifth, after cases
    // with captions of their own and no exit button, so settings left over from an earlier Show()
    // would be noticed.
    const struct {
        const char* caption;
        const char* text;
        bool exitButton;
        const char* shownCaption;
    } cases[] = {
        {"", "Không kết nối được", true, "Error"},
        {"", "Lỗi kết nối !", false, "Error"},
        {"Verify Ok !", "Nội dung đúng", false, "Verify Ok !"},
        {"Successful Config !", "Cấu hình thành công", false, "Successful Config !"},
        {"", "Không kết nối được", true, "Error"},
        {"Signature of AT89C51", "...", false, "Signature of AT89C51"},
    };
    for (const auto& c : cases) {
        Seen seen;
        WhenShown([&](MessageWindow* w) { seen = Capture(w); });
        MessageWindow::Show(nullptr, QString::fromUtf8(c.caption), QString::fromUtf8(c.text), c.exitButton);
        EXPECT_EQ(seen.caption, c.shownCaption);
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.exitVisible, c.exitButton) << c.text;
        EXPECT_TRUE(seen.okVisible);
        EXPECT_TRUE(seen.modal);
    }
}

TEST(MessageWindow, CaptionAndExitButtonDoNotCarryOverWhenReused)
{
    MessageWindow w;
    w.setCaption("Verify Wrong !");
    w.setExitVisible(true);
    w.setText("first");
    Seen first;
    WhenShown([&](MessageWindow* shown) { first = Capture(shown); });
    w.exec();
    EXPECT_EQ(first.caption, "Verify Wrong !");
    EXPECT_TRUE(first.exitVisible);

    // Closing made it as fresh as a new one.
    EXPECT_EQ(w.windowTitle(), "Error");
    EXPECT_FALSE(w.exitVisible());

    // Caption and exit button are left unset this time, so what the second showing has comes from
    // the reset on closing.
    w.setText("second");
    Seen second;
    WhenShown([&](MessageWindow* shown) { second = Capture(shown); });
    w.exec();
    EXPECT_EQ(second.caption, "Error");
    EXPECT_FALSE(second.exitVisible);
    EXPECT_EQ(second.text, "second");
}

TEST(MessageWindow, CloseBoxAlsoStartsFresh)
{
    MessageWindow w;
    w.setCaption("Successful Lock bit !");
    w.setExitVisible(true);
    // After close() the window is not visible, so WhenShown does not click OK and the reset seen
    // below is due to close() alone.
    WhenShown([](MessageWindow* shown) { shown->close(); });
    w.exec();
    EXPECT_EQ(w.windowTitle(), "Error");
    EXPECT_FALSE(w.exitVisible());
}

TEST(MessageWindow, ExitButtonRunsTheExitAction)
{
    CountingExit exit;
    bool okStillThere = false;
    WhenShown([&](MessageWindow* w) {
        okStillThere = !w->okButton()->isHidden();
        w->exitButton()->click();
    });
    MessageWindow::Show(nullptr, QString(), "no programmer", true, &exit);
    EXPECT_EQ(exit.count, 1);
    EXPECT_TRUE(okStillThere);
}

TEST(MessageWindow, OkButtonDoesNotRunTheExitAction)
{
    CountingExit exit;
    WhenShown([](MessageWindow* w) { w->okButton()->click(); });
    MessageWindow::Show(nullptr, QString(), "no programmer", true, &exit);
    EXPECT_EQ(exit.count, 0);
}

TEST(MessageWindow, EmptyCaptionKeepsError)
{
    MessageWindow w;
    w.setCaption(QString());
    EXPECT_EQ(w.windowTitle(), "Error");
    w.setCaption("Verify Ok !");
    EXPECT_EQ(w.windowTitle(), "Verify Ok !");
}

} // namespace

TEST(MessageWindow, LinesSeparatedByCarriageReturnsShowOnLinesOfTheirOwn)
{
    MessageWindow w;
    // A lone "\r" and the pair "\r\n" each become one "\n" in the label, so "AT89S51\r\nx" takes
    // two lines, not three. text() still returns the message as it was set.
    const QString message = QStringLiteral("1E5106\r Hãng sản xuất Atmel \rAT89S51\r\nx");
    w.setText(message);
    EXPECT_EQ(w.text(), message);
    EXPECT_EQ(w.textLabel()->text(), QStringLiteral("1E5106\n Hãng sản xuất Atmel \nAT89S51\nx"));
}
