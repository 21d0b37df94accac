// The bench window driving two emulated programmers on pseudo-terminals: a
// row each, one chip each per click, one count of serial numbers and one
// log, and a programmer that fails its chip leaving the other alone.
#include "support/file_bytes.h"
#include "support/sim_process.h"
#include "ui/production/bench_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Processes events until `done` or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString Cell(const BenchWindow& window, int row, int column)
{
    return window.table()->item(row, column)->text();
}

} // namespace

TEST(BenchWindow, TwoProgrammersEachOnItsOwnChip)
{
    SimProcess good({"--erase-ms", "20"});
    SimProcess weak({"--erase-ms", "20", "--weak-at", "3"});
    ASSERT_TRUE(good.ok() && weak.ok());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fw.bin"));
    file_bytes::Write(file, QByteArray(300, '\x33'));
    BenchWindow::Setup setup;
    setup.devices = {good.pty(), weak.pty()};
    setup.chipName = QStringLiteral("AT89C1051");
    setup.file = file;
    setup.production.chosen = true;
    setup.production.steps = {ProgramStep::Write, ProgramStep::Verify};
    setup.production.serialOn = true;
    setup.production.place = {0x3FE, 2, SerialByteOrder::Little};
    setup.production.logPath = dir.filePath(QStringLiteral("chips.csv"));
    setup.defaultStatePath = dir.filePath(QStringLiteral("serial.state"));
    file_bytes::Write(setup.defaultStatePath, "40\n");

    BenchWindow window(setup);
    window.show();
    ASSERT_EQ(window.rows(), 2);
    EXPECT_EQ(Cell(window, 0, 0), good.pty());
    // Both connect by themselves; a row's button waits for its programmer.
    ASSERT_TRUE(WaitUntil([&] { return window.startButton(0)->isEnabled() && window.startButton(1)->isEnabled(); }, 15000));
    window.startAllButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return Cell(window, 0, 4) == QStringLiteral("1") && Cell(window, 1, 5) == QStringLiteral("1"); },
                          20000))
        << Cell(window, 0, 2).toStdString() << " | " << Cell(window, 1, 2).toStdString();
    EXPECT_TRUE(Cell(window, 0, 3).startsWith(QStringLiteral(u"Đạt, số seri 4"))) << Cell(window, 0, 3).toStdString();
    EXPECT_EQ(Cell(window, 1, 3), QStringLiteral(u"Hỏng: Kiểm tra lại"));

    // One more chip on the good one alone: its row only.
    ASSERT_TRUE(WaitUntil([&] { return window.startButton(0)->isEnabled(); }, 5000));
    window.startButton(0)->click();
    ASSERT_TRUE(WaitUntil([&] { return Cell(window, 0, 4) == QStringLiteral("2"); }, 20000));
    EXPECT_EQ(Cell(window, 1, 4), QStringLiteral("0"));
    EXPECT_EQ(Cell(window, 1, 5), QStringLiteral("1"));

    // Three chips, three numbers, three whole lines.
    EXPECT_EQ(file_bytes::Read(setup.defaultStatePath), QByteArray("43\n"));
    const QList<QByteArray> lines = file_bytes::Read(setup.production.logPath).split('\n');
    ASSERT_EQ(lines.size(), 5) << file_bytes::Read(setup.production.logPath).constData();
    QSet<QByteArray> numbers;
    for (int i = 1; i <= 3; ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 7);
        numbers.insert(fields[4]);
    }
    EXPECT_EQ(numbers, (QSet<QByteArray>{"40", "41", "42"}));
}

// Without a file or a chosen sequence nothing can start, and the window says why.
TEST(BenchWindow, NothingStartsWithoutAFileAndSteps)
{
    SimProcess sim({"--erase-ms", "20"});
    ASSERT_TRUE(sim.ok());
    BenchWindow::Setup setup;
    setup.devices = {sim.pty()};
    setup.chipName = QStringLiteral("AT89C1051");
    BenchWindow window(setup);
    window.show();
    EXPECT_FALSE(window.note()->text().isEmpty());
    EXPECT_FALSE(window.startAllButton()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Cell(window, 0, 2) == QStringLiteral(u"sẵn sàng"); }, 15000));
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(window.startButton(0)->isEnabled());
}
