// The status line after each operation: the connected text and, after it,
// what the operation did, until the next operation starts. The real main
// window with the in-process programmer emulator.

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/clock.h"
#include "ops/connect_handshake.h"
#include "sim/emulator_port.h"
#include "support/counting_exit.h"
#include "support/hook_port.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "support/file_dialog_choice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString Connected()
{
    return VniToUnicode(texts::kConnected);
}

// Builds the whole line a test expects: the connected text, a dash between spaces, then the
// result. The argument is UTF-8 because the results hold Vietnamese letters, while the connected
// text is converted from its VNI form.
QString ConnectedWith(const char* resultUtf8)
{
    return Connected() + QString::fromUtf8(" — ") + QString::fromUtf8(resultUtf8);
}

// Runs the real window against the emulator while a timer plays the user for each modal window.
// The members are public because the prepare functions in the table of cases reach them through a
// ResultStatusTest reference.
class ResultStatusTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        emulator.setExistingPorts({1});
        emulator.setProgrammerPorts({1});
        emulator.setDeviceNames({{1, QStringLiteral("/dev/ttyUSB0")}});
        // The port is opened before the window is made, and the emulator is told beforehand which
        // port exists, which one has a programmer and what its device is called.
        ASSERT_TRUE(port.open(1));
        window = std::make_unique<MainWindow>(port, clock, pump);
        window->connectOperations();
        window->setExitAction(&programEnd);
        window->show();
        // With interval zero the timer fires whenever an event loop is otherwise idle, and that
        // includes the loop of a modal window. So answer() runs while a button's click() is still
        // waiting inside a dialog. It is started before the first connect, so a message there
        // would be answered too.
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [this] { answer(); });
        answerer.start();
        window->session().connect();
        ASSERT_EQ(window->statusLine()->text(), Connected());
    }

    // Exactly one entry must match each name, and the group is set before the chip is looked up in
    // the chip list. A failed ASSERT leaves only this helper, so the caller carries on with the
    // old selection.
    void select(const char* group, const char* chip)
    {
        const auto groups = window->groupList()->findItems(QString::fromLatin1(group), Qt::MatchExactly);
        ASSERT_EQ(groups.size(), 1);
        window->groupList()->setCurrentItem(groups.first());
        const auto chips = window->chipList()->list()->findItems(QString::fromLatin1(chip), Qt::MatchExactly);
        ASSERT_EQ(chips.size(), 1);
        window->chipList()->list()->setCurrentItem(chips.first());
        ASSERT_EQ(window->session().selection().chipName(), QString::fromLatin1(chip));
    }

    // Clicks the button and waits for the handshake that ends the operation
    // (at once, or through Timer1).
    void run(MainButton button)
    {
        window->button(button)->click();
        // All four conditions are needed: an operation may have returned while its reconnect is
        // still pending or under way. The wait keeps the event loop turning and gives up after ten
        // seconds of real time.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->windowEnabled() && !window->session().reconnectPending() && !window->session().connecting() &&
                       !window->session().running();
            },
            10000));
    }

    // Answers the modal windows as a user would: OK to messages, the file
    // named `file` in file dialogs, stop (or wait) to the silence question.
    void answer()
    {
        // Called over and over, so it deals with one modal window a time; one that is not yet
        // visible is left for a later call.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* message = qobject_cast<MessageWindow*>(modal)) {
            // The text is recorded and the hook is run before OK is clicked, so a test can change
            // the emulator while the message is still open and the operation waits for it.
            messages << message->text();
            if (onMessage)
                onMessage();
            message->okButton()->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Selects a file type that lists *.bin before the name is given; if several do, the
            // last one stays selected. Without such an entry the dialog keeps its type.
            if (auto* types = files->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i)
                    if (types->itemText(i).contains(QStringLiteral("*.bin")))
                        files->selectNameFilter(types->itemText(i));
            ChooseInFileDialog(files, file);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (onQuestion)
                onQuestion();
            const QString wanted = VniToUnicode(stopWaiting ? texts::kStopButton : texts::kKeepWaitingButton);
            // Buttons are told apart by their text. The first one is the fallback, so the question
            // is still closed when no text matches.
            QAbstractButton* press = box->buttons().value(0);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == wanted)
                    press = b;
            press->click();
        }
    }

    // The image of the selected chip, written into the buffer.
    void imageInBuffer()
    {
        // The size follows the selected chip, so a chip must be selected first. The bytes run 03,
        // 0A, 11 and so on, and since 7 is odd, 256 bytes in a row all differ. The buffer takes
        // two hex digits a byte: 4 KB become 8192 characters.
        QByteArray image(int(window->session().state().flashSize), Qt::Uninitialized);
        for (int a = 0; a < image.size(); ++a)
            image[a] = char((a * 7 + 3) & 0xFF);
        window->session().buffer().text = image.toHex().toUpper();
    }

    // Both parts are needed: the strip has the same width of 8175 after a finished read, so only
    // the progress value of zero adds that nothing is left over. The number is exact as a float,
    // so == is enough.
    bool stripIdle() const { return window->progress().stripWidth() == 8175.0f && window->progress().value() == 0; }

    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    // HookPort is built on the emulator and the window on HookPort, so they are declared in this
    // order and destroyed in the opposite one. Tests use the emulator directly to change the
    // programmer behind the window's back.
    EmulatorPort emulator{clock};
    HookPort port{emulator, clock};
    std::unique_ptr<MainWindow> window;
    QTimer answerer;
    QTemporaryDir dir;
    QString file;
    bool stopWaiting = true;
    QStringList messages;
    // Both hooks are empty unless a test sets them, and answer() checks that before each call. A
    // hook that is set runs for every further message or question of the test.
    std::function<void()> onMessage;
    std::function<void()> onQuestion;
};

struct Case {
    const char* name;
    const char* group;
    const char* chip;
    MainButton button;
    // May be empty. It runs after the chip has been read and before the button is clicked, so it
    // can change the buffer, the boxes or the emulator for this one case.
    std::function<void(ResultStatusTest&)> prepare;
    const char* result;
};

TEST_F(ResultStatusTest, EachOperationLeavesItsResultAfterTheConnectedText)
{
    // All rows share one window and one emulator. The row "verify wrong" changes the second hex
    // digit of the buffer, the low half of the first byte, so exactly one byte differs.
    const Case cases[] = {
        {"read", "MCU Atmel AVR", "ATMega8", MainButton::Read, {}, "Đọc chip xong: ATMega8, 8 KB"},
        {"read serial", "Serial", "24C02", MainButton::Read, {}, "Đọc chip xong: 24C02, 256 byte"},
        {"write", "MCU Atmel MCS51", "AT89C51", MainButton::Write,
         [](ResultStatusTest& t) { t.imageInBuffer(); }, "Ghi chip xong: AT89C51, 4 KB"},
        {"write and verify", "MCU Atmel MCS51", "AT89C51", MainButton::Write,
         [](ResultStatusTest& t) {
             t.imageInBuffer();
             t.window->checkVerify()->setChecked(true);
         },
         "Ghi và kiểm tra xong: AT89C51, 4 KB"},
        {"verify ok", "MCU Atmel MCS51", "AT89C51", MainButton::Verify, {}, "Kiểm tra đúng: AT89C51, 4 KB"},
        {"verify wrong", "MCU Atmel MCS51", "AT89C51", MainButton::Verify,
         [](ResultStatusTest& t) { t.window->session().buffer().text[1] = t.window->session().buffer().text[1] == '0' ? '1' : '0'; },
         "Kiểm tra SAI: AT89C51, 1 byte khác"},
        {"erase", "Serial", "24C02", MainButton::Clear, {}, "Xóa chip xong: 24C02, 256 byte"},
        {"eeprom read", "MCU Atmel AVR", "ATMega8", MainButton::ReadEeprom, {}, "Đọc EEPROM xong: ATMega8, 512 byte"},
        // The EEPROM's image, as an EEPROM read leaves it (a read of the flash
        // reads the whole flash, more than the EEPROM holds).
        {"eeprom write", "MCU Atmel AVR", "ATMega8", MainButton::WriteEeprom,
         [](ResultStatusTest& t) { t.run(MainButton::ReadEeprom); }, "Ghi EEPROM xong: ATMega8, 512 byte"},
        {"lock", "MCU Atmel MCS51", "AT89S52", MainButton::Lock, {}, "Đã khóa chip: AT89S52"},
        {"identify", "MCU Atmel AVR", "ATMega16", MainButton::Signature, {}, "Nhận dạng chip: ATMega16"},
        {"config", "MCU Philips", "P89C52X2", MainButton::Config, {}, "Cấu hình xong: P89C52X2"},
        {"save", "MCU Atmel MCS51", "AT89C51", MainButton::SaveFile,
         [](ResultStatusTest& t) { t.file = t.dir.filePath("out.bin"); }, "Lưu file xong: out.bin, 4 KB"},
        {"write refused", "MCU Atmel MCS51", "AT89C51", MainButton::Write,
         [](ResultStatusTest& t) {
             t.imageInBuffer();
             // The expected text gives the address in hex: byte 26 is 1*16+10, so 1AH.
             t.emulator.emulator().knobs().failAtByte = 26;
         },
         "Lỗi ghi tại 1AH: AT89C51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.group, c.chip);
        // The buffer holds what the chip holds, as after a read.
        run(MainButton::Read);
        // Comes after the read, which would otherwise replace the image that prepare puts into the
        // buffer.
        if (c.prepare)
            c.prepare(*this);
        run(c.button);
        EXPECT_EQ(window->lastResult(), QString::fromUtf8(c.result));
        EXPECT_EQ(window->statusLine()->text(), ConnectedWith(c.result));
        // The knob and the box outlive the row, so they are put back; otherwise the next write
        // would still fail or be verified.
        emulator.emulator().knobs().failAtByte = -1;
        window->checkVerify()->setChecked(false);
    }
}

TEST_F(ResultStatusTest, TheNextOperationStartClearsTheResult)
{
    select("MCU Atmel AVR", "ATMega8");
    run(MainButton::Read);
    ASSERT_EQ(window->statusLine()->text(), ConnectedWith("Đọc chip xong: ATMega8, 8 KB"));
    // Starts as something that is not empty, so the check for an empty result also proves that the
    // replaced operation ran.
    QString resultAtStart = "unset";
    QString statusAtStart;
    // Puts a probe in place of the verify operation. It sees the window as an operation finds it
    // at its start, so the old result must already be gone by then, not only when the new one
    // arrives.
    window->setOperation(MainButton::Verify, [&](OperationContext&) {
        resultAtStart = window->lastResult();
        statusAtStart = window->statusLine()->text();
    });
    window->button(MainButton::Verify)->click();
    EXPECT_TRUE(resultAtStart.isEmpty());
    EXPECT_EQ(statusAtStart, Connected());
    // The connect button alone is no operation: the result would stay.
    ProgressDisplay(*window).setResult(QStringLiteral("kept"));
    window->button(MainButton::Connect)->click();
    EXPECT_EQ(window->statusLine()->text(), Connected() + QString::fromUtf8(" — kept"));
}

TEST_F(ResultStatusTest, ALoadedFileIsNamedOnceTheStatusLineShowsTheConnection)
{
    select("MCU Atmel MCS51", "AT89C51");
    // answer() gives this name to the open dialog, so the file must be written and closed before
    // the button is clicked.
    file = dir.filePath("blink.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, '\x5A'));
    f.close();
    run(MainButton::OpenFile);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // The load's own text stays as it is; the result follows the connection.
    EXPECT_EQ(window->statusLine()->text(), VniToUnicode(texts::kFileOpened));
    EXPECT_EQ(window->lastResult(), QString::fromUtf8("Mở file xong: blink.bin, 100 byte"));
    // The result is already kept but not yet on the line. Connecting again writes the connected
    // text, and the result is added to it.
    window->button(MainButton::Connect)->click();
    EXPECT_EQ(window->statusLine()->text(), ConnectedWith("Mở file xong: blink.bin, 100 byte"));
}

TEST_F(ResultStatusTest, TheResultStaysReadableOverTheWindowsSurface)
{
    select("MCU Atmel AVR", "ATMega8");
    run(MainButton::Read);
    // The move goes to the window itself, not to a button. The line then names the port and the
    // device set in SetUp, and the result has to be carried over to this other text.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), window->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_EQ(window->statusLine()->text(),
              QString::fromUtf8("Đang làm việc ở COM 1 (/dev/ttyUSB0) ! — Đọc chip xong: ATMega8, 8 KB"));
}

// A button's hint covers the status line while the pointer is over the
// button; leaving it (for a list, a label, or out of the window) brings back
// what was there, with the result.
TEST_F(ResultStatusTest, TheResultComesBackWhenThePointerLeavesAButton)
{
    select("MCU Atmel AVR", "ATMega8");
    run(MainButton::Read);
    const QString shown = ConnectedWith("Đọc chip xong: ATMega8, 8 KB");
    ASSERT_EQ(window->statusLine()->text(), shown);
    // sendEvent delivers the event before it returns, so the status line can be compared at once
    // and no real pointer is needed.
    const auto moveOver = [](QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    const auto leave = [](QWidget* widget) {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(widget, &left);
    };
    QPushButton* write = window->button(MainButton::Write);
    QPushButton* buffer = window->button(MainButton::Buffer);

    // Moved twice on purpose: at the second move the line already shows the hint. If that were
    // taken as the text to bring back, leaving the button would show the hint again.
    moveOver(write);
    moveOver(write);
    EXPECT_EQ(window->statusLine()->text(), QString::fromUtf8("Nạp chương trình vào chip"));
    leave(write);
    EXPECT_EQ(window->statusLine()->text(), shown);

    // From one button to the next, then onto the chip list (no hint there).
    moveOver(write);
    leave(write);
    moveOver(buffer);
    EXPECT_EQ(window->statusLine()->text(), QString::fromUtf8("Xem bộ đệm hiện tại"));
    leave(buffer);
    moveOver(window->groupList());
    EXPECT_EQ(window->statusLine()->text(), shown);

    // A result that comes while the hint is shown is the one that comes back.
    moveOver(write);
    ProgressDisplay(*window).setResult(QStringLiteral("newer"));
    EXPECT_EQ(window->statusLine()->text(), QString::fromUtf8("Nạp chương trình vào chip"));
    leave(write);
    EXPECT_EQ(window->statusLine()->text(), Connected() + QString::fromUtf8(" — newer"));

    // A text written over the hint stays when the pointer leaves.
    moveOver(write);
    // Unlike setResult above, setStatus replaces the hint on the line, so leaving the button has
    // no hint to take away and must not bring back the older text.
    ProgressDisplay(*window).setStatus(QStringLiteral("written meanwhile"));
    leave(write);
    EXPECT_EQ(window->statusLine()->text(), QStringLiteral("written meanwhile"));

    // A text without the connection comes back as it was.
    moveOver(buffer);
    leave(buffer);
    // The result "newer" is still set, but it is not added to a text that does not tell of the
    // connection.
    EXPECT_EQ(window->statusLine()->text(), QStringLiteral("written meanwhile"));
}

TEST_F(ResultStatusTest, AStoppedReadSaysSoAndLeavesTheStripIdle)
{
    select("MCU Atmel AVR", "ATMega8");
    int requests = 0;
    // Called before the bytes go out. Only "N" is counted, and the comparison with 1000 holds
    // once, so the programmer falls silent in the middle of the read and is not silenced again
    // after the question.
    port.beforeSend = [&](const QByteArray& bytes) {
        if (bytes == "N" && ++requests == 1000)
            emulator.emulator().knobs().silent = true;
    };
    // At the question the programmer is back, for the handshake after the stop.
    onQuestion = [&] { emulator.emulator().knobs().silent = false; };
    run(MainButton::Read);
    // The hook refers to the local counter, while the port belongs to the fixture and lives on
    // after the test body, so the hook is taken out first.
    port.beforeSend = nullptr;
    EXPECT_EQ(window->statusLine()->text(), ConnectedWith("Thao tác đã dừng"));
    EXPECT_TRUE(stripIdle()) << window->progress().stripWidth();
}

TEST_F(ResultStatusTest, AFailedWriteLeavesTheStripIdle)
{
    select("MCU Atmel MCS51", "AT89C51");
    imageInBuffer();
    // Byte 2000 lies inside the chip's 4096 and is shown in hex: 7*256 + 13*16 is 2000, so 7D0H.
    emulator.emulator().knobs().failAtByte = 2000;
    run(MainButton::Write);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(window->statusLine()->text(), ConnectedWith("Lỗi ghi tại 7D0H: AT89C51"));
    EXPECT_TRUE(stripIdle()) << window->progress().stripWidth();
}

TEST_F(ResultStatusTest, APortLostDuringAReadIsTheResult)
{
    select("MCU Atmel AVR", "ATMega8");
    int requests = 0;
    // The line drops at the 500th request, so part of the chip has been read by then and the strip
    // has something to clear.
    port.beforeSend = [&](const QByteArray& bytes) {
        if (bytes == "N" && ++requests == 500)
            emulator.closeLine();
    };
    // The bridge is plugged in again while the user reads the message.
    onMessage = [&] { emulator.lineBack(); };
    run(MainButton::Read);
    port.beforeSend = nullptr;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("Mất kết nối với cổng COM 1 (/dev/ttyUSB0) : ")))
        << messages[0].toStdString();
    // The message already opens with the device name, so the reason after the colon must not
    // repeat it. The status line takes only the part before the colon.
    EXPECT_EQ(messages[0].count(QStringLiteral("/dev/ttyUSB0")), 1) << messages[0].toStdString();
    EXPECT_EQ(window->statusLine()->text(), ConnectedWith("Mất kết nối với cổng COM 1 (/dev/ttyUSB0)"));
    EXPECT_TRUE(stripIdle()) << window->progress().stripWidth();
}

TEST_F(ResultStatusTest, AFinishedReadLeavesTheStripFullAndTheLastPercentageAtAHundred)
{
    select("MCU Atmel AVR", "ATMega8");
    QStringList shown;
    QTimer watch;
    watch.setInterval(0);
    // Samples the line each time the event loop comes round. Texts from outside the running read
    // are skipped, such as the connected text afterwards, so the last entry is the last one seen
    // during the read.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString status = window->statusLine()->text();
        if (window->session().running() && status.startsWith(VniToUnicode(texts::kReadingChip)))
            shown << status;
    });
    watch.start();
    run(MainButton::Read);
    watch.stop();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), VniToUnicode(texts::kReadingChip) + QStringLiteral(" 100%"));
    // Only the width is compared here: a finished read leaves the strip full, and stripIdle()
    // would also ask for a progress value of zero.
    EXPECT_EQ(window->progress().stripWidth(), 8175.0f);
}

} // namespace
