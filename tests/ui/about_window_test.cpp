/*
 * Checks the About window from its text outwards: first the caption and the chip list as plain
 * functions, then the same list, the widget places and the labels inside a window, then the layout
 * on screen and the closing by button. `kLines` is the one expected list, compared both with the
 * functions' result and with what the text box holds. Widgets are found by object name, so
 * renaming one makes these tests fail.
 */
#include "ui/about_window.h"

#include "base/texts.h"

#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <string>

namespace {

// 15 twips to a pixel, as at 96 dots per inch: the window's 4755 by 5805 becomes 317 by 387. The
// sizes used below all divide evenly, so rounding changes none of them.
int Px(double twips)
{
    return int(std::lround(twips / 15.0));
}

QRect Twips(double l, double t, double w, double h)
{
    return QRect(Px(l), Px(t), Px(w), Px(h));
}

// The supported-chip list as the window shows it, line by line.
const std::string kLines[] = {
    "MCS-51 ",
    std::string(75, '-'),
    "Atmel",
    "AT89C1051, AT89C2051, AT89C4051,AT89C51, ",
    "AT89C52, AT89C55 , AT89C51-5,AT89C52-5,AT89LV51, ",
    "AT89LV52, ",
    "AT89LV55,AT89S51,AT89S52,AT89S53,AT89S8252, ",
    "",
    "",
    "Philips",
    "P89C51X2BN / P89C52X2BN / P89C54X2BN / ",
    "P89C58X2BN ",
    "",
    "AT24Cxxx EEPROM ",
    "AT24C01, AT24C02, AT24C04, AT24C08, AT24C16, ",
    "AT24C32, AT24C64, AT24C128, AT24C256, AT24C512 ",
    "",
    "AT93Cxx EEPROM ",
    "AT93C46, AT93C56, AT93C66 ",
    "",
    "Microchip",
    "",
    "24C01A, 24C02, 24C04, 24C08, 24C16, 24C32, 24C64, ",
    "24LC01, 24LC02, 24LC02B, 24LC04, 24LC04B, 24LC08, ",
    "24LC08B, 24LC16, 24LC16B, 24LC32, 24LC32A, ",
    "24LC64, 24LC128, 24LC256, 93C46B, 93C56B, 93C66B, ",
    "93LC46B, 93LC56B, 93LC66B",
    "",
    "AVR ( Adapter )",
    "ATTiny13 ( 8 pins ),ATTiny15 ( 8 pins )",
    "AT90S1200,AT90S2313,ATTiny2313 ( 20 pins )",
    "ATMega48,ATMega8,ATMega88 ( 28 pins )",
    "ATMega8515,ATMega8535,ATMega16,ATMega32,ATM",
    "ega64 (40 pins )",
    "ATMega406,ATMega162,ATMega165,ATMega168,ATM",
    "ega644",
};

// The numbers are neither padded nor left out when zero: 10, 20, 0 gives "10. 20. 0", with one
// space after each dot.
TEST(AboutCaption, SpacesAndDotsAroundTheNumbers)
{
    const struct {
        int major, minor, revision;
        const char* caption;
    } cases[] = {
        {3, 7, 425, " Version   3. 7. 425"},
        {1, 0, 1, " Version   1. 0. 1"},
        {10, 20, 0, " Version   10. 20. 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutCaption(c.major, c.minor, c.revision), QString::fromLatin1(c.caption));
    // Called without arguments, the caption takes the version the program was built with.
    EXPECT_EQ(AboutCaption(),
              AboutCaption(CORVENA_VERSION_MAJOR, CORVENA_VERSION_MINOR, CORVENA_VERSION_PATCH));
}

TEST(AboutText, TheChipListLineByLine)
{
    const QStringList lines = SupportedChipLines();
    // Stops the test on a wrong count, since the loop below indexes both lists up to 35.
    ASSERT_EQ(lines.size(), 36);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(lines[i].toStdString(), kLines[i]) << "line " << i + 1;

    std::string whole;
    for (const std::string& line : kLines)
        whole += line + "\r\n";
    // The last line also carries its CR LF, so the whole text is the lines each followed by a
    // break, not joined by breaks.
    EXPECT_EQ(SupportedChipsText().toStdString(), whole);
    EXPECT_TRUE(SupportedChipsText().endsWith(QStringLiteral("ega644\r\n")));
}

TEST(AboutWindow, LayoutAndTexts)
{
    // Never shown in this test, so the sizes and places checked are those the constructor sets.
    AboutWindow w;
    EXPECT_EQ(w.objectName(), QStringLiteral("Frm_About"));
    EXPECT_EQ(w.windowTitle(), AboutCaption());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral(" Version   ")));
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.size(), QSize(Px(4755), Px(5805)));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    auto* image2 = w.findChild<QLabel*>(QStringLiteral("Image2"));
    auto* image1 = w.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* label1 = w.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* text1 = w.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    auto* label3 = w.findChild<QLabel*>(QStringLiteral("Label3"));
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("button_ok"));
    // One missing widget ends the test here, before any of the pointers is used.
    ASSERT_TRUE(image2 && image1 && label1 && text1 && label3 && ok);

    EXPECT_EQ(image2->geometry(), Twips(120, 120, 1740, 1620));
    EXPECT_EQ(image1->geometry(), Twips(1920, 120, 2565, 1680));
    EXPECT_EQ(label1->geometry(), Twips(1560, 1800, 2115, 375));
    EXPECT_EQ(text1->geometry(), Twips(120, 2160, 4455, 2415));
    EXPECT_EQ(label3->geometry(), Twips(120, 4680, 4455, 375));
    EXPECT_EQ(ok->geometry(), Twips(1680, 5160, 1335, 495));

    // Pictures stretched to their boxes.
    EXPECT_TRUE(image1->hasScaledContents());
    EXPECT_TRUE(image2->hasScaledContents());
    EXPECT_FALSE(image1->pixmap().isNull());
    EXPECT_FALSE(image2->pixmap().isNull());

    EXPECT_EQ(label1->text(), QStringLiteral("Giới thiệu"));
    EXPECT_EQ(label3->text(), QStringLiteral("Liên lạc : ") + QString::fromUtf8(texts::kContactAddress));
    EXPECT_EQ(ok->text(), QStringLiteral("Đồng ý"));

    EXPECT_TRUE(text1->isReadOnly());
    EXPECT_EQ(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The editor takes each CR LF as one break and toPlainText() gives it back as a bare LF, so
    // splitting on LF leaves no CR to upset the comparison with `kLines`.
    const QStringList shown = text1->toPlainText().split(QLatin1Char('\n'));
    // Every line ends with a line break, so one empty piece follows the last.
    ASSERT_EQ(shown.size(), 37);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(shown[i].toStdString(), kLines[i]) << "line " << i + 1;
    EXPECT_TRUE(shown[36].isEmpty());
}

TEST(AboutWindow, NoLineOfTheListIsBrokenOnScreen)
{
    AboutWindow w;
    w.show();
    auto* text1 = w.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text1, nullptr);
    // Laid out as shown: each stored line is one line on screen, however
    // narrow the box, and the box scrolls sideways for the widest.
    QApplication::processEvents();
    int blocks = 0;
    for (QTextBlock b = text1->document()->begin(); b.isValid(); b = b.next(), ++blocks) {
        text1->document()->documentLayout()->blockBoundingRect(b);  // lays the block out
        ASSERT_NE(b.layout(), nullptr);
        // If the box wrapped its text, a line wider than the box would count two or more here.
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
    // 36 lines plus the empty block after the last break.
    EXPECT_EQ(blocks, 37);
    EXPECT_GT(text1->horizontalScrollBar()->maximum(), 0);
}

TEST(AboutWindow, OkClosesTheModalWindow)
{
    QString seenName;
    // Has to be set before ShowAboutWindow(), which holds the test until the window closes; the
    // timer fires inside that wait and presses the button. A failed ASSERT_NE in here leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        seenName = modal->objectName();
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("button_ok")))
            ok->click();
    });
    ShowAboutWindow(nullptr);
    // The name is filled in only by the lambda, so a match shows that the window was up and modal
    // when the button was clicked.
    EXPECT_EQ(seenName, QStringLiteral("Frm_About"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
