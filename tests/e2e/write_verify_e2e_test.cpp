// What a user does most: put an image into the buffer, write it with the
// automatic verify, read the chip back; and erase a serial EEPROM. Through the
// real main window and its buffer window, QSerialPort and corvena-sim.

#include "ui/buffer_window.h"
#include <QFileDialog>
#include <QMessageBox>
#include "window_rig.h"
#include "support/file_dialog_choice.h"

namespace {

using namespace e2e;

class WriteVerifyEndToEnd : public WindowRig {
protected:
    void selectChip(const char* group, int position)
    {
        window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(group))));
        window->chipList()->setCurrentIndex(position);
    }

    // Opens the buffer window, clicks one of its fill buttons, closes it.
    void fillBufferWith(const char* buttonName, ModalDriver& driver)
    {
        driver.expect([buttonName](QWidget* modal) {
            auto* buffer = qobject_cast<BufferWindow*>(modal);
            ASSERT_NE(buffer, nullptr) << modal->metaObject()->className();
            auto* button = buffer->findChild<QPushButton*>(QString::fromLatin1(buttonName));
            ASSERT_NE(button, nullptr);
            button->click();
            buffer->close();
        });
        window->button(MainButton::Buffer)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && !QApplication::activeModalWidget(); }, 10000));
    }
};

QByteArray SampleImageText(int bytes)
{
    QByteArray text;
    for (int k = 0; k < bytes; ++k)
        text += QByteArray::number(k % 256, 16).rightJustified(2, '0').toUpper();
    return text;
}

TEST_F(WriteVerifyEndToEnd, SampleImageWrittenIntoAnAtmega8VerifiesAndReadsBack)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    selectChip(kGroupAvr, 8);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));

    ModalDriver driver;
    fillBufferWith("test_inc_data", driver);
    const QByteArray sample = SampleImageText(8192);
    ASSERT_EQ(window->session().buffer().text, sample);

    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->checkVerify()->setChecked(true);
    window->button(MainButton::Write)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done(); }, 5000));
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Verify Ok !"));
    // The verification cut the appended "FF" off again.
    EXPECT_EQ(window->session().buffer().text, sample);

    // Another image in the buffer, then the chip read back over it.
    fillBufferWith("Clear_buffer", driver);
    ASSERT_NE(window->session().buffer().text, sample);
    window->button(MainButton::Read)->click();
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(window->session().buffer().text, sample);
    EXPECT_EQ(window->session().state().flashSize, 8192);

    const QByteArray line = received();
    const QByteArray write = Frame('B', {13, 8, 0, 16, 0});
    ASSERT_EQ(line.count(write), 1);
    // The image went over the line as it is, byte 0 first.
    EXPECT_EQ(line.mid(line.indexOf(write) + write.size(), 8192), QByteArray::fromHex(sample));
    EXPECT_EQ(line.count(Frame('A', {13, 8, 0, 16, 0})), 2);  // the verify and the read
}

TEST_F(WriteVerifyEndToEnd, Serial24C02ErasedThenReadBackAsAllFF)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    selectChip(kGroupSerial, 1);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("24C02"));
    ASSERT_TRUE(window->button(MainButton::Clear)->isEnabled());

    window->button(MainButton::Clear)->click();
    ASSERT_TRUE(waitConnected());
    window->button(MainButton::Read)->click();
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(window->session().buffer().text, QByteArray(512, 'F'));

    const QByteArray line = received();
    const QByteArray erase = Frame('B', {3, 1, 0, 1, 0});
    ASSERT_EQ(line.count(erase), 1);
    EXPECT_EQ(line.mid(line.indexOf(erase) + erase.size(), 256), QByteArray(256, '\xFF'));
}

} // namespace

namespace {

// Answers a file dialog with `path` (and the filter entry already selected).
ModalDriver::Handler ChooseFile(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        ChooseInFileDialog(dialog, path);
    };
}

TEST_F(WriteVerifyEndToEnd, HexFileLoadedWrittenIntoAnAt89c51VerifiedAndSavedAsBinary)
{
    const QString hexPath = QStringLiteral(CORVENA_TEST_DATA "/hex/8051Clock_Clock.hex");
    const QByteArray image = PlainHexImage(hexPath);
    ASSERT_EQ(image.size(), 4096);

    window->session().connect();
    ASSERT_TRUE(waitConnected());
    selectChip(kGroupMcs51, 3);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("AT89C51"));

    ModalDriver driver;
    driver.expect(ChooseFile(hexPath));
    window->button(MainButton::OpenFile)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && window->windowEnabled(); }, 10000));
    ASSERT_EQ(window->session().buffer().text, image.toHex().toUpper());
    EXPECT_EQ(window->statusLine()->text(), VniToUnicode("Hoa2n ta61t vie65c mo73 file"));

    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->checkVerify()->setChecked(true);
    window->button(MainButton::Write)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done(); }, 5000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Verify Ok !"));

    // Read back from the chip, then save it: the file holds the HEX image.
    window->session().buffer().text.clear();
    window->button(MainButton::Read)->click();
    ASSERT_TRUE(waitConnected());
    const QString binPath = dir.filePath(QStringLiteral("clock-readback"));
    driver.expect(ChooseFile(binPath));
    QString afterSave;  // "Saved file !", in a plain message box
    driver.expect([&afterSave](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        afterSave = box ? box->text() : QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    window->button(MainButton::SaveFile)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    EXPECT_EQ(afterSave, QStringLiteral("Saved file !")) << window->statusLine()->text().toStdString();
    QFile saved(binPath);  // the typed name is used as typed, without an extension
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), image);
}

} // namespace
