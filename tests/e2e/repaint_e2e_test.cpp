// A read through the real main window repaints its status line and strip a
// few dozen times a second at most, whatever the number of units, and ends
// on the last value.

#include "window_rig.h"

#include "base/texts.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace {

using namespace e2e;

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    int paints = 0;
    QStringList texts;

private:
    QWidget* widget_;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (auto* label = qobject_cast<QLabel*>(widget_))
                texts << label->text();
        }
        return false;
    }
};

class RepaintEndToEnd : public WindowRig {};

TEST_F(RepaintEndToEnd, AnAtmega8ReadRepaintsTheStatusAndStripAtMostThirtyTimesASecond)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));

    PaintCounter status(window->statusLine());
    PaintCounter strip(window->strip());
    QElapsedTimer elapsed;
    elapsed.start();
    window->button(MainButton::Read)->click();  // returns once the read is done
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    ASSERT_TRUE(waitConnected());
    ASSERT_EQ(window->session().buffer().text.size(), 2 * 8192);

    // 4096 word units; a paint for each percent would already be 100. The
    // allowance beyond the pace is for the puts at the start and the end.
    const double allowed = seconds * 30 + 8;
    EXPECT_LE(status.paints, allowed) << seconds << " s";
    EXPECT_LE(strip.paints, allowed) << seconds << " s";
    EXPECT_GT(strip.paints, 0);
    // The strip ends at the read's last unit, not at a value that waited.
    // The read's last unit was on screen.
    EXPECT_TRUE(status.texts.contains(VniToUnicode(texts::kReadingChip) + QStringLiteral(" 100%"))) << status.texts.join(" | ").toStdString();
}

} // namespace
