// Under a dark desktop palette the windows' text stays readable: the text
// colour the widgets take from the palette against the background actually
// painted behind them, as a contrast ratio.
#include "sim/fake_time.h"
#include "support/counting_exit.h"
#include "support/recording_port.h"
#include "ui/buffer_window.h"
#include "ui/dark_palette.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

double Luminance(QColor c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The worst contrast, over a few points of `widget`'s own area left of its
// text, between the text colour of `textHolder` and what the window paints there.
double TextContrast(QWidget* window, QWidget* widget, QWidget* textHolder)
{
    const QImage image = window->grab().toImage();
    const QColor text = textHolder->palette().color(QPalette::Active, textHolder->foregroundRole());
    double worst = 1e9;
    const QRect r = widget->geometry();
    for (const QPoint at : {QPoint(r.right() - 2, r.top() + 2), QPoint(r.right() - 2, r.bottom() - 2)})
        worst = std::min(worst, Contrast(text, image.pixelColor(at)));
    return worst;
}

class DarkThemeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        saved = QApplication::palette();
        if (GetParam())
            QApplication::setPalette(ExampleDarkPalette());
        window = std::make_unique<MainWindow>(port, clock, pump);
        window->setExitAction(&programEnd);
        window->resize(window->size());
    }
    void TearDown() override
    {
        window.reset();
        QApplication::setPalette(saved);
    }

    QPalette saved;
    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    RecordingPort port;
    std::unique_ptr<MainWindow> window;
};

TEST_P(DarkThemeTest, TheMainWindowsLabelsAndBoxesStayReadable)
{
    // The status line and the size line lie on the window's own background.
    ProgressDisplay(*window).setStatus(QStringLiteral("x"));
    for (QWidget* w : std::initializer_list<QWidget*>{window->statusLine(), window->sizeLabel(), window->checkVerify(),
                                                       window->checkLock(), window->nameChip()})
        EXPECT_GE(TextContrast(window.get(), w, w), 4.5) << w->objectName().toStdString();
    // The lists draw their text on their own base.
    const QPalette lists = window->groupList()->palette();
    EXPECT_GE(Contrast(lists.color(QPalette::Text), lists.color(QPalette::Base)), 4.5);
}

TEST_P(DarkThemeTest, TheBufferWindowStaysReadable)
{
    window->session().buffer().text = "00112233";
    double buttons = 0, grid = 0, background = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QTreeView*>("ListView1");
        ASSERT_NE(view, nullptr);
        const QPalette vp = view->palette();
        grid = Contrast(vp.color(QPalette::Text), vp.color(QPalette::Base));
        auto* clear = dialog->findChild<QPushButton*>("Clear_buffer");
        buttons = Contrast(clear->palette().color(QPalette::ButtonText), clear->palette().color(QPalette::Button));
        // Between the buttons and the grid: the window's background, with its text colour.
        const QImage image = dialog->grab().toImage();
        background = Contrast(dialog->palette().color(QPalette::WindowText), image.pixelColor(4, 4));
        dialog->close();
    });
    window->button(MainButton::Buffer)->click();
    EXPECT_GE(grid, 4.5);
    EXPECT_GE(buttons, 4.5);
    EXPECT_GE(background, 4.5);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, DarkThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
