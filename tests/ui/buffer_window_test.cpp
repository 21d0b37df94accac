/*
 * Checks the buffer window against a buffer kept as hex text, two characters a byte, and an image
 * size taken from the main window's selection. Constructing a window builds its grid, with size /
 * 16 + 1 rows; cutBuffer and the two fill buttons then change the very buffer the window was
 * given, so the tests read results both from that buffer and from the model. The grid follows the
 * buffer when it is rebuilt, not when the text changes. Fills also report to the progress display,
 * whose calls MainWindowSide records.
 */
#include "ui/buffer_window.h"

#include "ops/progress_display.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <vector>

namespace {

// Builds a counting pattern of n bytes as 2 * n upper-case hex characters. Values start again at
// 00 after FF: byte 299 is 299 % 256 = 43, written 2B. The padding to two digits keeps byte k at
// character 2 * k.
QByteArray Sample(int n)
{
    QByteArray text;
    for (int k = 0; k < n; ++k)
        text += QByteArray::number(k % 256, 16).rightJustified(2, '0').toUpper();
    return text;
}

// The main window's side of the buffer window: the image size in the
// session's selection, and the progress shown, recorded.
struct MainWindowSide : RecordingHost {
    // The size goes in as decimal text. The body runs after the members below are built, so
    // selection is ready; progress gets this object as its host, which is how its calls reach the
    // recorded lists.
    explicit MainWindowSide(qint64 imageSize) { selection.setSizeChipCaption(QString::number(imageSize)); }
    SessionState state;
    ChipSelection selection{state};
    ProgressDisplay progress{*this};
};

// Converts twips to whole pixels at 15 twips a pixel, rounding to the nearest: 8655 gives 577, and
// a tenth of it, 865.5 / 15 = 57.7, gives 58.
int Px(double twips)
{
    return int(std::lround(twips / 15.0));
}

TEST(BufferWindow, LayoutNamesAndTexts)
{
    DataBuffer buffer;
    MainWindowSide main(64);
    BufferWindow w(buffer, main.selection, main.progress);
    EXPECT_EQ(w.objectName(), QStringLiteral("frm_Buffer"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Data buffer"));
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.size(), QSize(Px(8925), Px(6525)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 9.75);

    auto* sample = w.findChild<QPushButton*>(QStringLiteral("test_inc_data"));
    auto* clear = w.findChild<QPushButton*>(QStringLiteral("Clear_buffer"));
    auto* list = w.findChild<QTreeView*>(QStringLiteral("ListView1"));
    // Stops the test if one is absent, as the lines below dereference all three.
    ASSERT_TRUE(sample && clear && list);
    EXPECT_EQ(sample->geometry(), QRect(Px(120), Px(120), Px(1575), Px(495)));
    EXPECT_EQ(clear->geometry(), QRect(Px(1680), Px(120), Px(1575), Px(495)));
    EXPECT_EQ(list->geometry(), QRect(Px(120), Px(720), Px(8655), Px(5655)));
    EXPECT_EQ(sample->text(), QStringLiteral("Dữ liệu mẫu"));
    EXPECT_EQ(clear->text(), QStringLiteral("Xóa bộ đệm"));

    // Report style: a header row, 17 columns, widths from the list's width.
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_FALSE(list->rootIsDecorated());
    ASSERT_EQ(list->model()->columnCount(), 17);
    const double width = 8655;
    // The address column: a tenth of the list, widened only as far as the
    // address text needs, and the whole row still fits the list.
    EXPECT_GE(list->header()->sectionSize(0), Px(width / 10));
    EXPECT_GE(list->header()->sectionSize(0), list->fontMetrics().horizontalAdvance(QStringLiteral("$000000")));
    EXPECT_LE(list->header()->length(), Px(width));
    // A byte column takes (8655 - 865.5) / 16.8 = 463.7 twips, 31 pixels. Sixteen of them use 496
    // of the list's 577, which leaves the address column at most 81.
    for (int c = 1; c < 17; ++c)
        EXPECT_EQ(list->header()->sectionSize(c), Px((width - width / 10) / 16.8)) << c;
    EXPECT_EQ(list->model()->rowCount(), 5);
}

TEST(BufferWindow, OpeningBuildsTheGridBeforeCuttingTheBuffer)
{
    DataBuffer buffer{Sample(8192)};
    MainWindowSide main(4096);
    BufferWindow w(buffer, main.selection, main.progress);
    // 4096 / 16 = 256 full rows and one more, so row 256 starts at byte 4096, the first one past
    // the size.
    ASSERT_EQ(w.model()->rowCount(), 257);
    // The grid was built from the whole buffer: its last row shows bytes past the size.
    EXPECT_EQ(w.model()->cellText(256, 0), QStringLiteral("00"));
    EXPECT_EQ(w.model()->cellText(256, 15), QStringLiteral("0F"));
    w.cutBuffer();
    EXPECT_EQ(buffer.text, Sample(4096));
    EXPECT_EQ(w.model()->cellText(256, 0), QStringLiteral("00"));
    // The next rebuild shows the cut image.
    w.UPDATE_BUFFER();
    EXPECT_EQ(w.model()->cellText(256, 0), QString());
}

TEST(BufferWindow, CuttingTrimsSpacesAndKeepsAnEmptyBufferEmpty)
{
    // The size counts bytes, so the cut falls at 2 * size characters: with size 2, " 0102030405"
    // becomes " 010" and then "010". A size beyond the text, such as 100 for six characters,
    // leaves it whole.
    const struct {
        QByteArray before;
        double size;
        QByteArray after;
    } cases[] = {
        {"  0102  ", 4, "0102"},
        // Cut first, then trimmed: a leading space takes a character of the cut.
        {" 0102030405", 2, "010"},
        {"", 64, ""},
        {"0102", 0, ""},
        {"ABCDEF", 100, "ABCDEF"},
    };
    for (const auto& c : cases) {
        DataBuffer buffer{c.before};
        MainWindowSide main(qint64(c.size));
        BufferWindow w(buffer, main.selection, main.progress);
        w.cutBuffer();
        EXPECT_EQ(buffer.text, c.after) << c.before.constData();
    }
}

TEST(BufferWindow, EmptyBufferShowsAddressesWithEmptyCells)
{
    DataBuffer buffer;
    MainWindowSide main(64);
    BufferWindow w(buffer, main.selection, main.progress);
    w.cutBuffer();
    EXPECT_TRUE(buffer.text.isEmpty());
    ASSERT_EQ(w.model()->rowCount(), 5);
    EXPECT_EQ(w.model()->data(w.model()->index(4, 0)).toString(), QStringLiteral("$000040"));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_TRUE(w.model()->cellText(r, c).isEmpty());
}

// Clearing sends the progress display a maximum but neither positions nor a reset, unlike the
// sample fill. Byte 127, the last of the image, sits in row 7, column 15; row 8 is the extra row
// and stays empty.
TEST(BufferWindow, ClearButtonFillsFfAndRebuildsTheGrid)
{
    DataBuffer buffer{"0102"};
    MainWindowSide main(128);
    BufferWindow w(buffer, main.selection, main.progress);
    w.findChild<QPushButton*>(QStringLiteral("Clear_buffer"))->click();
    EXPECT_EQ(buffer.text, QByteArray(256, 'F'));
    EXPECT_EQ(main.progressMaxima, std::vector<double>{128});
    EXPECT_TRUE(main.progressPositions.empty());
    EXPECT_EQ(main.resetProgressCalls, 0);
    ASSERT_EQ(w.model()->rowCount(), 9);
    EXPECT_EQ(w.model()->cellText(7, 15), QStringLiteral("FF"));
    EXPECT_EQ(w.model()->cellText(8, 0), QString());
}

// Positions run up to 299, the index of the last byte and not the count. That byte is in row 299 /
// 16 = 18, column 11, so column 12 is the first empty cell.
TEST(BufferWindow, SampleButtonFillsTheCountingPatternWithProgress)
{
    DataBuffer buffer;
    MainWindowSide main(300);
    BufferWindow w(buffer, main.selection, main.progress);
    w.findChild<QPushButton*>(QStringLiteral("test_inc_data"))->click();
    EXPECT_EQ(buffer.text, Sample(300));
    EXPECT_EQ(buffer.text.right(4), QByteArray("2A2B"));
    EXPECT_EQ(main.progressMaxima, std::vector<double>{300});
    ASSERT_FALSE(main.progressPositions.empty());
    EXPECT_EQ(main.progressPositions.front(), 0);
    EXPECT_EQ(main.progressPositions.back(), 299);
    EXPECT_EQ(main.resetProgressCalls, 1);
    ASSERT_EQ(w.model()->rowCount(), 19);
    EXPECT_EQ(w.model()->cellText(18, 11), QStringLiteral("2B"));
    EXPECT_EQ(w.model()->cellText(18, 12), QString());
}

TEST(BufferWindow, AFillAboveTheBoundLeavesBufferAndGrid)
{
    for (auto* name : {"Clear_buffer", "test_inc_data"}) {
        DataBuffer buffer{"0102"};
        MainWindowSide main(1048832 + 1);
        BufferWindow w(buffer, main.selection, main.progress);
        // Taken before the click, so that the whole grid is compared and not just its row count.
        const QByteArray shown = w.model()->text();
        w.findChild<QPushButton*>(QString::fromLatin1(name))->click();
        EXPECT_EQ(buffer.text, QByteArray("0102")) << name;
        EXPECT_EQ(w.model()->text(), shown) << name;
        EXPECT_EQ(main.resetProgressCalls, 0) << name;
    }
    // At the bound itself the fill completes.
    DataBuffer buffer;
    MainWindowSide main(1048832);
    BufferWindow w(buffer, main.selection, main.progress);
    w.findChild<QPushButton*>(QStringLiteral("Clear_buffer"))->click();
    EXPECT_EQ(buffer.text.size(), 2 * 1048832);
}

TEST(BufferWindow, LargestImageListsEveryRow)
{
    DataBuffer buffer{Sample(65536)};
    MainWindowSide main(65536);
    BufferWindow w(buffer, main.selection, main.progress);
    EXPECT_EQ(w.listView()->model()->rowCount(), 4097);
    // Row 4095 starts at byte 4095 * 16 = 65520, hex FFF0, and ends with byte 65535, which is FF
    // in the pattern.
    EXPECT_EQ(w.model()->data(w.model()->index(4095, 0)).toString(), QStringLiteral("$00FFF0"));
    EXPECT_EQ(w.model()->cellText(4095, 15), QStringLiteral("FF"));
}

TEST(BufferWindow, OpenShowsModallyAndCutsTheBuffer)
{
    DataBuffer buffer{Sample(64) + "  "};
    MainWindowSide main(16);
    QString seenName;
    int seenRows = -1;
    // Queued before the call below, because OpenBufferWindow blocks until the dialog closes and
    // the timer fires inside the dialog's event loop. The close() at the end lets that call
    // return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        seenName = modal->objectName();
        if (auto* w = qobject_cast<BufferWindow*>(modal))
            seenRows = w->model()->rowCount();
        modal->close();
    });
    OpenBufferWindow(buffer, main.selection, main.progress, QPixmap(), nullptr);
    EXPECT_EQ(seenName, QStringLiteral("frm_Buffer"));
    EXPECT_EQ(seenRows, 2);
    EXPECT_EQ(buffer.text, Sample(16));
}

} // namespace
