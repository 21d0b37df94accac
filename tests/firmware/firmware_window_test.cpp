// The real main window against the programmer's firmware in its rig: the
// answers come at a real UART's pace, one character at a time. An ATMega8's
// EEPROM read whole, then a sample image written with the automatic verify
// and found, byte for byte, in the chip's memory. The programmer's name is
// in the status line.
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "e2e/window_rig.h"
#include "ui/buffer_window.h"

#include <QFile>

namespace {

using namespace e2e;

QByteArray EepromImage()
{
    QByteArray out(512, Qt::Uninitialized);
    for (int a = 0; a < out.size(); ++a)
        out[a] = static_cast<char>((a * 29 + 7) & 0xFF);
    return out;
}

class FirmwareWindow : public WindowRig {
protected:
    QString programmerProgram() const override { return QStringLiteral(CORVENA_AVR_RIG_BIN); }
    QStringList simArguments() const override
    {
        QFile f(dir.filePath(QStringLiteral("eeprom.bin")));
        if (f.open(QIODevice::WriteOnly))
            f.write(EepromImage());
        return {QStringLiteral("--target"), QStringLiteral("ATMega8"), QStringLiteral("--eeprom"), f.fileName(),
                QStringLiteral("--dump"), dir.filePath(QStringLiteral("chip")), QStringLiteral(CORVENA_FIRMWARE_ELF)};
    }

    QByteArray dumped(const char* memory)
    {
        ::kill(static_cast<pid_t>(sim.processId()), SIGTERM);
        sim.waitForFinished(10000);
        QFile f(dir.filePath(QStringLiteral("chip.") + QLatin1String(memory)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FirmwareWindow, EepromReadAndWriteWithVerifyThroughTheWindow)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    // The programmer named itself: its name follows the connected text, the
    // whole identification is the status line's tooltip.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusLine()->text().endsWith(QStringLiteral("(Corvena programmer 1.3)")); }, 3000))
        << window->statusLine()->text().toStdString();
    // The line moved to the fastest rate the programmer offers.
    EXPECT_EQ(window->statusLine()->toolTip(),
              QStringLiteral("Corvena programmer 1.3; protocol 2; baud 1000000 500000; AVR AT89S 24Cxx 93Cxx; ")
                  + VniToUnicode(texts::kTransfersInBlocks) + QStringLiteral("; 1000000 baud"));
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));

    // Two characters a byte, arriving apart: the whole EEPROM, byte for byte.
    window->button(MainButton::ReadEeprom)->click();
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(window->session().buffer().text, EepromImage().toHex().toUpper());

    // The sample image of the buffer window, written and verified.
    ModalDriver driver;
    driver.expect([](QWidget* modal) {
        auto* buffer = qobject_cast<BufferWindow*>(modal);
        ASSERT_NE(buffer, nullptr) << modal->metaObject()->className();
        buffer->findChild<QPushButton*>(QStringLiteral("test_inc_data"))->click();
        buffer->close();
    });
    // The chip picked again: its own sizes, not the EEPROM's.
    window->chipList()->setCurrentIndex(7);
    window->chipList()->setCurrentIndex(8);
    window->button(MainButton::Buffer)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && !QApplication::activeModalWidget(); }, 10000));
    QByteArray sample(8192, Qt::Uninitialized);
    for (int a = 0; a < sample.size(); ++a)
        sample[a] = static_cast<char>(a & 0xFF);
    ASSERT_EQ(window->session().buffer().text, sample.toHex().toUpper());

    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->checkVerify()->setChecked(true);
    window->button(MainButton::Write)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done(); }, 10000));
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Verify Ok !"));
    EXPECT_EQ(dumped("flash"), sample);
}

} // namespace
