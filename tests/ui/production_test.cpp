#include "chips/catalogue.h"
#include "sim/emulator_port.h"
#include "sim/fake_time.h"
#include "support/counting_exit.h"
#include "support/file_bytes.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/production/production_row.h"
#include "ui/remembered_settings.h"
#include "ui/production/sequence_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The window's program sequence as a user runs it: the dialog, one chip per
// click of the program button against the emulator, what reaches the chip,
// the count, the log and the serial number kept; and the chip picked from
// its signature.

namespace {

// 00 11 22 ... FF: 16 bytes.
QByteArray Image16()
{
    QByteArray bytes;
    for (int k = 0; k < 16; ++k)
        bytes.append(char(k * 0x11));
    return bytes;
}

// Handles each modal window that comes up while it lives: the sequence
// dialog with `configure` (then OK), the chip choice with `choose`, and
// every message window (its text kept, then OK).
class ModalDriver {
public:
    std::function<void(SequenceDialog&)> configure;
    std::function<void(QDialog&)> choose;
    QStringList messages;

    ModalDriver()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { handle(); });
        timer_.start();
    }

private:
    void handle()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* dialog = qobject_cast<SequenceDialog*>(modal)) {
            if (configure)
                configure(*dialog);
            dialog->accept();
            if (dialog->isVisible())
                dialog->reject();  // refused: the test sees nothing was chosen
        } else if (auto* message = qobject_cast<MessageWindow*>(modal)) {
            messages << message->text();
            message->okButton()->click();
        } else if (modal->objectName() == QLatin1String("chip_choice")) {
            if (choose)
                choose(*static_cast<QDialog*>(modal));
            else
                static_cast<QDialog*>(modal)->reject();
        }
    }
    QTimer timer_;
};

struct ProductionWindow : ::testing::Test {
    ProductionWindow() : emulator(clock), main(emulator, clock, pump)
    {
        emulator.setExistingPorts({1});
        emulator.setProgrammerPorts({1});
        main.setExitAction(&programEnd);
        main.connectOperations();
        EXPECT_TRUE(emulator.open(1));
        main.show();
        main.findChild<QPushButton*>("button_connect")->click();
    }

    void selectChip(const char* name)
    {
        const ChipEntry* chip = FindChip(QString::fromLatin1(name));
        ASSERT_NE(chip, nullptr);
        const auto groups = main.groupList()->findItems(QString::fromLatin1(chip->group), Qt::MatchExactly);
        ASSERT_EQ(groups.size(), 1);
        main.groupList()->setCurrentItem(groups.first());
        main.chipList()->list()->setCurrentRow(chip->position);
        ASSERT_EQ(main.session().selection().chipName(), QString::fromLatin1(name));
    }

    // Loads `bytes` as a binary file, as the open button would.
    void loadFile(const QString& path, const QByteArray& bytes)
    {
        file_bytes::Write(path, bytes);
        main.openFileWhenIdle(path);
        for (int k = 0; k < 200 && main.loadedFile() != path; ++k)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(main.loadedFile(), path);
    }

    ProgrammerEmulator& chip() { return emulator.emulator(); }
    int frames(char letter, int family, int position, int units)
    {
        QByteArray frame(1, letter);
        for (int b : {family, position, units & 0xFF, units >> 8, 0})
            frame.append(char(b));
        return int(chip().received().count(frame));
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeEventPump pump;
    CountingExit programEnd;
    EmulatorPort emulator;
    MainWindow main;
    RememberedSettings settings{main, dir.filePath(QStringLiteral("corvena.conf"))};
    ProductionRow* row = new ProductionRow(main, settings);
};

TEST_F(ProductionWindow, ChipAfterChipWithSerialNumbersTheCountAndTheLog)
{
    selectChip("AT89C2051");
    const QString file = dir.filePath(QStringLiteral("image.bin"));
    loadFile(file, Image16());
    const QByteArray loaded = main.session().buffer().text;
    const QString log = dir.filePath(QStringLiteral("chips.csv"));

    ModalDriver driver;
    driver.configure = [&](SequenceDialog& d) {
        // The family's write erases: no erase step to choose.
        EXPECT_FALSE(d.stepBox(ProgramStep::Erase)->isEnabled());
        d.stepBox(ProgramStep::Write)->setChecked(true);
        d.stepBox(ProgramStep::Verify)->setChecked(true);
        d.stepBox(ProgramStep::Lock)->setChecked(false);
        d.serialGroup()->setChecked(true);
        d.serialAddress()->setText(QStringLiteral("0x10"));
        d.serialLength()->setValue(2);
        d.serialOrder()->setCurrentIndex(1);  // big endian
        d.serialNext()->setText(QStringLiteral("100"));
        d.serialIncrement()->setText(QStringLiteral("5"));
        d.logFile()->setText(log);
    };
    // The first click asks for the steps, then programs the chip.
    row->programButton()->click();
    EXPECT_EQ(chip().flash(0, 1, 18), Image16() + QByteArray("\x00\x64", 2));
    row->programButton()->click();
    EXPECT_EQ(chip().flash(0, 1, 18), Image16() + QByteArray("\x00\x69", 2));
    // A chip that passes shows no message of its steps.
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(" | ").toStdString();
    // A byte that does not keep what was written: the verify fails, the number stays.
    chip().knobs().weakAtByte = 3;
    row->programButton()->click();
    chip().knobs().weakAtByte = -1;
    // The failed one shows the verify's message, which says where.
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("3H")) || driver.messages[0].contains(QStringLiteral("0003")))
        << driver.messages[0].toStdString();

    // One write and one verify of 18 bytes per chip, nothing else.
    EXPECT_EQ(frames('B', 0, 1, 18), 3);
    EXPECT_EQ(frames('A', 0, 1, 18), 3);
    EXPECT_EQ(frames('D', 0, 1, 18), 0);
    EXPECT_EQ(row->passed(), 2);
    EXPECT_EQ(row->failed(), 1);
    EXPECT_EQ(row->line()->text(), QStringLiteral(u"Đạt 2, hỏng 1, số seri kế tiếp 110"));
    EXPECT_EQ(main.lastResult(), QStringLiteral(u"Nạp dây chuyền hỏng ở bước Kiểm tra lại: AT89C2051"));
    // The image loaded never keeps a number.
    EXPECT_EQ(main.session().buffer().text, loaded);
    EXPECT_TRUE(main.windowEnabled());

    const QList<QByteArray> lines = file_bytes::Read(log).split('\n');
    ASSERT_EQ(lines.size(), 5) << file_bytes::Read(log).toStdString();
    EXPECT_TRUE(lines[1].endsWith(",100,passed\r"));
    EXPECT_TRUE(lines[2].endsWith(",105,passed\r"));
    EXPECT_TRUE(lines[3].endsWith(",110,failed: verify\r"));
    EXPECT_TRUE(lines[1].contains(",AT89C2051,")) << lines[1].toStdString();

    // The choice and the next number survive a restart.
    RememberedSettings again(main, settings.fileName());
    const ProductionSetup kept = again.production();
    EXPECT_TRUE(kept.chosen);
    EXPECT_EQ(kept.nextSerial, 110u);
    EXPECT_EQ(kept.increment, 5u);
    EXPECT_EQ(kept.place.address, 0x10);
    EXPECT_EQ(kept.place.order, SerialByteOrder::Big);
    EXPECT_EQ(kept.steps, (std::vector<ProgramStep>{ProgramStep::Write, ProgramStep::Verify}));
    EXPECT_EQ(kept.logPath, log);
}

// With "open the file again" each chip gets the file as it is on disk then.
TEST_F(ProductionWindow, TheFileIsOpenedAgainBeforeEachChip)
{
    selectChip("AT89C2051");
    const QString file = dir.filePath(QStringLiteral("image.bin"));
    loadFile(file, Image16());
    ProductionSetup setup;
    setup.chosen = true;
    setup.steps = {ProgramStep::Write, ProgramStep::Verify};
    setup.reloadFile = true;
    ASSERT_TRUE(settings.setProduction(setup));

    ModalDriver driver;
    row->programButton()->click();
    EXPECT_EQ(chip().flash(0, 1, 16), Image16());
    const QByteArray changed(16, '\x5A');
    file_bytes::Write(file, changed);
    row->programButton()->click();
    EXPECT_EQ(chip().flash(0, 1, 16), changed);
    EXPECT_EQ(row->passed(), 2);
}

// What cannot run is said before anything reaches the chip.
TEST_F(ProductionWindow, AChoiceTheChipCannotTakeSendsNothing)
{
    selectChip("AT89C2051");
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    ProductionSetup setup;
    setup.chosen = true;
    setup.steps = {ProgramStep::Write, ProgramStep::Lock};
    ASSERT_TRUE(settings.setProduction(setup));
    ModalDriver driver;

    // A serial EEPROM has no lock.
    selectChip("24C02");
    qsizetype before = chip().received().size();
    row->programButton()->click();
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_EQ(driver.messages[0], QStringLiteral(u"Chip 24C02 không có bước \"Khóa chip\". Hãy chọn lại các bước."));
    EXPECT_EQ(chip().received().size(), before);

    // A number past the chip's end.
    selectChip("AT89C2051");
    setup.steps = {ProgramStep::Write};
    setup.serialOn = true;
    setup.place = {2047, 2, SerialByteOrder::Little};
    ASSERT_TRUE(settings.setProduction(setup));
    before = chip().received().size();
    row->programButton()->click();
    ASSERT_EQ(driver.messages.size(), 2);
    EXPECT_TRUE(driver.messages[1].contains(QStringLiteral("AT89C2051"))) << driver.messages[1].toStdString();
    EXPECT_EQ(chip().received().size(), before);
    EXPECT_EQ(row->passed() + row->failed(), 0);
}

// Closed while the write runs: no step after it, the window closes and the
// program ends once the step is through.
TEST_F(ProductionWindow, ClosingTheWindowRunsNoFurtherStep)
{
    selectChip("AT89C2051");
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    ProductionSetup setup;
    setup.chosen = true;
    setup.steps = {ProgramStep::Write, ProgramStep::Verify};
    ASSERT_TRUE(settings.setProduction(setup));
    bool closedDuringTheSequence = false;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!main.sequenceRunning() || closedDuringTheSequence)
            return;
        closedDuringTheSequence = true;
        main.close();
        EXPECT_TRUE(main.isVisible());  // not before the step is through
    });
    closer.start();
    ModalDriver driver;
    row->programButton()->click();
    ASSERT_TRUE(closedDuringTheSequence);
    for (int k = 0; k < 50 && programEnd.count == 0; ++k)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(frames('A', 0, 1, 16), 0);  // no verify
    EXPECT_EQ(programEnd.count, 1);
    EXPECT_FALSE(main.isVisible());
}

TEST(SequenceDialog, OkKeepsOnlyAWholeChoice)
{
    ProductionSetup setup;
    struct Case {
        const char* what;
        std::function<void(SequenceDialog&)> type;
        const char* error;  // part of the text shown; nullptr: accepted
    };
    const Case cases[] = {
        {"no step", [](SequenceDialog& d) { d.stepBox(ProgramStep::Write)->setChecked(false);
                                            d.stepBox(ProgramStep::Verify)->setChecked(false); },
         "Hãy chọn ít nhất một bước."},
        {"past the chip", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                  d.serialAddress()->setText(QStringLiteral("0x7FF")); },
         "vượt quá 2048 byte của chip AT89C2051"},
        {"a bad next number", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                      d.serialNext()->setText(QStringLiteral("12x")); },
         "Số kế tiếp phải là số từ 0 đến 4294967295"},
        {"a bad address", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                  d.serialAddress()->setText(QStringLiteral("-1")); },
         "-1"},
        {"no increment", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                 d.serialIncrement()->setText(QStringLiteral("0")); },
         "Bước tăng phải là số từ 1"},
        // Typed numbers of a serial number switched off are not looked at.
        {"serial off", [](SequenceDialog& d) { d.serialNext()->setText(QStringLiteral("nonsense")); }, nullptr},
        {"fits", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                         d.serialAddress()->setText(QStringLiteral("0x7FE"));
                                         d.serialLength()->setValue(2); }, nullptr},
    };
    for (const Case& c : cases) {
        SequenceDialog dialog(setup, 0, QStringLiteral("AT89C2051"), 2048);
        dialog.show();
        c.type(dialog);
        dialog.accept();
        if (c.error) {
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_TRUE(dialog.errorLabel()->text().contains(QString::fromUtf8(c.error)))
                << c.what << ": " << dialog.errorLabel()->text().toStdString();
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
            EXPECT_TRUE(dialog.setup().chosen);
        }
    }
}

// The Signature button offers the chip the reply names where the decoding
// selects none, and the chip taken is the one selected in the lists.
TEST_F(ProductionWindow, TheSignatureOffersTheChipItNames)
{
    selectChip("AT89S51");
    chip().knobs().signatureReply = "1E8201";
    ModalDriver driver;
    QStringList offered;
    driver.choose = [&](QDialog& box) {
        auto* list = box.findChild<QListWidget*>(QStringLiteral("chip_choice_list"));
        ASSERT_NE(list, nullptr);
        for (int k = 0; k < list->count(); ++k)
            offered << list->item(k)->text();
        box.accept();
    };
    main.findChild<QPushButton*>("button_signature")->click();
    EXPECT_EQ(driver.messages.size(), 1) << driver.messages.join(" | ").toStdString();
    EXPECT_EQ(offered, QStringList{"AT89S8252"});
    EXPECT_EQ(main.chipList()->list()->currentItem()->text(), QStringLiteral("AT89S8252"));
    EXPECT_EQ(main.session().selection().chipName(), QStringLiteral("AT89S8252"));
}

} // namespace
