// The checksum line of the main window: what it shows after a load, an edit
// in the buffer window and a change of chip, checked against sums worked out
// here bit by bit.
#include "sim/fake_time.h"
#include "ops/operations.h"
#include "support/counting_exit.h"
#include "support/crc32_bit_by_bit.h"
#include "support/recording_port.h"
#include "ui/checksum_line.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// "CRC-32 …, tổng 16 bit … (0000–…H)" for these bytes, put together here.
QString Expected(const QByteArray& bytes)
{
    quint32 sum = 0;
    for (const char b : bytes)
        sum += static_cast<quint8>(b);
    return QString::fromUtf8("CRC-32 %1, tổng 16 bit %2 (0000–%3H)")
        .arg(QString::number(Crc32BitByBit(bytes), 16).toUpper().rightJustified(8, '0'),
             QString::number(sum % 65536, 16).toUpper().rightJustified(4, '0'),
             QString::number(bytes.size() - 1, 16).toUpper().rightJustified(4, '0'));
}

QByteArray Pattern(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    return b;
}

class ChecksumLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>(port, clock, pump);
        window->setExitAction(&programEnd);
    }

    void selectChip(const QString& group, const QString& chip)
    {
        window->groupList()->setCurrentItem(window->groupList()->findItems(group, Qt::MatchExactly).value(0));
        auto* list = window->chipList()->list();
        list->setCurrentItem(list->findItems(chip, Qt::MatchExactly).value(0));
        ASSERT_EQ(window->session().selection().chipName(), chip);
    }

    // `bytes` as a BIN file, loaded through the open-file button.
    void load(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        window->setOperation(MainButton::OpenFile, [path](OperationContext& ctx) { LoadProgramFileAt(ctx, path); });
        window->button(MainButton::OpenFile)->click();
    }

    QString shown() const { return window->checksumLine()->text(); }

    QTemporaryDir dir;
    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    RecordingPort port;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ChecksumLineTest, EmptyUntilTheBufferHoldsAnImage)
{
    ASSERT_NE(window->findChild<ChecksumLine*>(QStringLiteral("checksum_line")), nullptr);
    EXPECT_TRUE(shown().isEmpty());
    selectChip(QStringLiteral("MCU Atmel AVR"), QStringLiteral("ATMega8"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ChecksumLineTest, AfterALoadTheSumsOfTheBytesLoaded)
{
    selectChip(QStringLiteral("MCU Atmel AVR"), QStringLiteral("ATMega8"));
    const QByteArray whole = Pattern(8192);
    load(whole);
    EXPECT_EQ(shown(), Expected(whole));
    EXPECT_TRUE(shown().endsWith(QString::fromUtf8("(0000–1FFFH)"))) << shown().toStdString();

    // A file shorter than the chip: the bytes it holds.
    const QByteArray shorter = Pattern(100);
    load(shorter);
    EXPECT_EQ(shown(), Expected(shorter));

    // A file longer than the chip is refused (its message closed): the
    // sums stay those of the buffer, which kept the shorter file.
    QTimer closer;
    int closed = 0;
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        if (QWidget* message = QApplication::activeModalWidget()) {
            message->close();
            ++closed;
        }
    });
    closer.start(20);
    load(Pattern(10000));
    closer.stop();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(window->session().buffer().text.size(), 2 * 100);
    EXPECT_EQ(shown(), Expected(shorter));
}

TEST_F(ChecksumLineTest, AChipWithLessFlashNarrowsTheRange)
{
    selectChip(QStringLiteral("MCU Atmel AVR"), QStringLiteral("ATMega8"));
    const QByteArray image = Pattern(8192);
    load(image);
    // AT89C1051: 1 KB of flash. The buffer keeps its 8 KB.
    selectChip(QStringLiteral("MCU Atmel MCS51"), QStringLiteral("AT89C1051"));
    EXPECT_EQ(window->session().buffer().text.size(), 2 * 8192);
    EXPECT_EQ(shown(), Expected(image.left(1024)));
}

TEST_F(ChecksumLineTest, AnEditInTheBufferWindowShowsAtOnce)
{
    selectChip(QStringLiteral("MCU Atmel AVR"), QStringLiteral("ATMega8"));
    load(Pattern(8192));
    QTimer::singleShot(0, [] {
        auto* buffer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(buffer, nullptr);
        buffer->findChild<QPushButton*>(QStringLiteral("Clear_buffer"))->click();
        buffer->close();
    });
    window->button(MainButton::Buffer)->click();
    EXPECT_EQ(shown(), Expected(QByteArray(8192, char(0xFF))));
}

} // namespace
