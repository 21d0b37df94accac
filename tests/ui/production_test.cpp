#include "chips/catalogue.h"
#include "sim/emulator_port.h"
#include "sim/fake_time.h"
#include "support/counting_exit.h"
#include "support/file_bytes.h"
#include "support/sample_images.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/production/production_row.h"
#include "ui/remembered_settings.h"
#include "ui/production/sequence_dialog.h"
#include "ui/window_language.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

// The window's program sequence as a user runs it: the dialog, one chip per
// click of the program button against the emulator, what reaches the chip,
// the count, the log and the serial number kept; and the chip picked from
// its signature.

namespace {

using sample_images::Image16;

// Handles each modal window that comes up while it lives: the sequence
// dialog with `configure` (then OK), the chip choice with `choose`, and
// every message window (its text kept, then OK).
class ModalDriver {
public:
    std::function<void(SequenceDialog&)> configure;
    std::function<void(QDialog&)> choose;
    QStringList messages;
    // The texts the dialog showed when it came up, and the questions asked
    // (answered from `answers`, no when none is left).
    QStringList dialogErrors;
    QStringList questions;
    std::deque<bool> answers;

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
            dialogErrors << (dialog->errorLabel()->isVisible() ? dialog->errorLabel()->text() : QString());
            if (configure)
                configure(*dialog);
            dialog->accept();
            if (dialog->isVisible())
                dialog->reject();  // refused: the test sees nothing was chosen
        } else if (auto* message = qobject_cast<MessageWindow*>(modal)) {
            messages << message->text();
            message->okButton()->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && modal->objectName() == QLatin1String("confirmation")) {
            questions << box->text();
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.pop_front();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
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
    ASSERT_EQ(row->passed(), 1) << driver.dialogErrors.join(" | ").toStdString() << driver.messages.join(" | ").toStdString();
    EXPECT_EQ(chip().flash(0, 1, 18), Image16() + QByteArray("\x00\x64", 2));
    row->programButton()->click();
    EXPECT_EQ(chip().flash(0, 1, 18), Image16() + QByteArray("\x00\x69", 2));
    // A chip that passes shows no message of its steps.
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(" | ").toStdString();
    // A byte that does not keep what was written: the verify fails; its number
    // is in that chip, and the next chip gets the one after.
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
    EXPECT_EQ(row->line()->text(), QStringLiteral(u"Đạt 2, hỏng 1, số seri kế tiếp 115"));
    EXPECT_EQ(main.lastResult(), QStringLiteral(u"Hỏng ở bước: Kiểm tra lại"));
    // The image loaded never keeps a number.
    EXPECT_EQ(main.session().buffer().text, loaded);
    EXPECT_TRUE(main.windowEnabled());

    const QList<QByteArray> lines = file_bytes::Read(log).split('\n');
    ASSERT_EQ(lines.size(), 5) << file_bytes::Read(log).toStdString();
    // The emulated programmer has no device name: the last column is empty.
    EXPECT_TRUE(lines[1].endsWith(",100,passed,\r")) << lines[1].constData();
    EXPECT_TRUE(lines[2].endsWith(",105,passed,\r"));
    EXPECT_TRUE(lines[3].endsWith(",110,failed: verify,\r"));
    EXPECT_TRUE(lines[1].contains(",AT89C2051,")) << lines[1].toStdString();

    // The chips of the run, each with its number and result, in the list
    // the count line opens.
    ASSERT_EQ(row->runs().size(), 3u);
    EXPECT_EQ(row->runs()[2].serial, 110u);
    EXPECT_EQ(row->runs()[2].failedStep, QStringLiteral(u"Kiểm tra lại"));

    // The choice survives a restart; the next number is in the state file
    // beside the settings.
    EXPECT_EQ(file_bytes::Read(settings.serialStateFile()), QByteArray("115\n"));
    RememberedSettings again(main, settings.fileName());
    const ProductionSetup kept = again.production();
    EXPECT_TRUE(kept.chosen);
    EXPECT_TRUE(kept.bad.isEmpty());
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
    file_bytes::Write(settings.serialStateFile(), "1\n");
    before = chip().received().size();
    row->programButton()->click();
    ASSERT_EQ(driver.messages.size(), 2);
    EXPECT_TRUE(driver.messages[1].contains(QStringLiteral("AT89C2051"))) << driver.messages[1].toStdString();
    EXPECT_EQ(chip().received().size(), before);
    EXPECT_EQ(row->passed() + row->failed(), 0);
    EXPECT_EQ(file_bytes::Read(settings.serialStateFile()), QByteArray("1\n"));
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
    // At the first pass over window events once the sequence runs (the
    // write's): the session's time is the fake clock's, so a timer of real
    // milliseconds would fire in whichever step a busy machine reached.
    QTimer closer;
    closer.setInterval(0);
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

// The window started again with a serial number chosen and no file: the
// buffer is empty, so nothing is programmed and no number is used.
TEST_F(ProductionWindow, ARestartWithASerialNumberAndNoFileProgramsNothing)
{
    selectChip("AT89C2051");
    ProductionSetup setup;
    setup.chosen = true;
    setup.steps = {ProgramStep::Write, ProgramStep::Verify};
    setup.serialOn = true;
    setup.place = {0x10, 2, SerialByteOrder::Little};
    ASSERT_TRUE(settings.setProduction(setup));
    file_bytes::Write(settings.serialStateFile(), "5001\n");
    ModalDriver driver;
    const qsizetype before = chip().received().size();
    row->programButton()->click();
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_EQ(driver.messages[0], QStringLiteral(u"Bộ đệm trống: hãy mở file chương trình trước khi nạp."));
    EXPECT_EQ(chip().received().size(), before);
    EXPECT_EQ(file_bytes::Read(settings.serialStateFile()), QByteArray("5001\n"));
    EXPECT_EQ(row->passed() + row->failed(), 0);
}

// A chip read after the file was loaded: the buffer is no longer the file.
// It goes only when the user says so, and the log then says what it was.
TEST_F(ProductionWindow, ABufferReadFromAChipGoesOnlyWhenTheUserSaysSo)
{
    selectChip("AT89C2051");
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    const QString log = dir.filePath(QStringLiteral("chips.csv"));
    ProductionSetup setup;
    setup.chosen = true;
    setup.steps = {ProgramStep::Write};
    setup.logPath = log;
    ASSERT_TRUE(settings.setProduction(setup));
    ModalDriver driver;
    main.findChild<QPushButton*>("button_read")->click();
    ASSERT_EQ(main.session().buffer().origin.kind, ImageOrigin::Kind::ChipRead);
    const qsizetype before = chip().received().size();
    driver.answers = {false};
    row->programButton()->click();
    ASSERT_EQ(driver.questions.size(), 1);
    EXPECT_TRUE(driver.questions[0].contains(QStringLiteral(u"đọc từ chip"))) << driver.questions[0].toStdString();
    EXPECT_EQ(chip().received().size(), before);
    EXPECT_FALSE(QFile::exists(log));

    driver.answers = {true};
    row->programButton()->click();
    ASSERT_EQ(driver.questions.size(), 2);
    EXPECT_EQ(frames('B', 0, 1, 2048), 1);
    // The same buffer again: the answer holds.
    row->programButton()->click();
    EXPECT_EQ(driver.questions.size(), 2);
    const QList<QByteArray> lines = file_bytes::Read(log).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].contains(",AT89C2051,read from chip,")) << lines[1].toStdString();
}

// A kept value that does not parse or is out of range: the dialog opens and
// says which value, showing it as it stands; the run does not start.
TEST_F(ProductionWindow, AWrongKeptValueOpensTheDialogNamingIt)
{
    selectChip("AT89C2051");
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    const struct {
        const char* line;
        const char* key;
    } cases[] = {
        {"serialAddress=0xZZ", "production/serialAddress=0xZZ"},
        {"serialAddress=99999999999", "production/serialAddress=99999999999"},
        {"serialLength=9", "production/serialLength=9"},
        {"serialIncrement=abc", "production/serialIncrement=abc"},
        {"steps=write,format", "production/steps=write,format"},
    };
    for (const auto& c : cases) {
        file_bytes::Write(settings.fileName(), QByteArray("[production]\nchosen=true\nsteps=write\nserial=true\n")
                                                   + c.line + '\n');
        ModalDriver driver;
        QString address;
        driver.configure = [&](SequenceDialog& d) { address = d.serialAddress()->text(); };
        const qsizetype before = chip().received().size();
        row->programButton()->click();
        ASSERT_EQ(driver.dialogErrors.size(), 1) << c.line;
        EXPECT_TRUE(driver.dialogErrors[0].contains(QString::fromLatin1(c.key))) << driver.dialogErrors[0].toStdString() << " | " << c.key;
        if (QByteArray(c.line).startsWith("serialAddress")) {
            EXPECT_EQ(address, QString::fromLatin1(c.line).section(QLatin1Char('='), 1)) << c.line;
        }
        EXPECT_EQ(chip().received().size(), before) << c.line;
    }
}

// An AVR chip's lock in the sequence takes the bytes chosen once: chip after
// chip, no configuration window.
TEST_F(ProductionWindow, AnAvrLockStepWritesTheChosenBytesIntoEveryChip)
{
    selectChip("ATMega8");
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    ModalDriver driver;
    driver.configure = [](SequenceDialog& d) {
        d.stepBox(ProgramStep::Write)->setChecked(true);
        d.stepBox(ProgramStep::Verify)->setChecked(false);
        d.stepBox(ProgramStep::Lock)->setChecked(true);
        d.lockBytes()->setText(QStringLiteral("FC,E1,D9"));
    };
    for (int k = 0; k < 2; ++k) {
        row->programButton()->click();
        EXPECT_EQ(chip().config(13, 8).bytes, (std::array<std::uint8_t, 4>{0xFC, 0xE1, 0xD9, 0xFF})) << k;
        chip().setConfig(13, 8, {{0xFF, 0xE1, 0xD9, 0xFF}});  // the next chip
    }
    EXPECT_EQ(row->passed(), 2) << driver.messages.join(" | ").toStdString();
    EXPECT_EQ(main.findChildren<QDialog*>(QStringLiteral("configuration_window")).size(), 0);
    EXPECT_EQ(settings.production().lockBytes, (ConfigBytes{0xFC, 0xE1, 0xD9, 0}));
}

// The failed step is named in full on the status line, in either language,
// and the list of the run's chips opens from the count line.
TEST_F(ProductionWindow, TheFailedStepIsReadableInFullAndTheRunsAreListed)
{
    struct Failure {
        const char* chip;
        std::vector<ProgramStep> steps;
        std::function<void(EmulatorKnobs&)> knob;
        ProgramStep failed;
    };
    const Failure failures[] = {
        {"24C02", {ProgramStep::Erase, ProgramStep::Write}, [](EmulatorKnobs& k) { k.refuseCommands = "B"; }, ProgramStep::Erase},
        {"AT89C2051", {ProgramStep::BlankCheck, ProgramStep::Write}, [](EmulatorKnobs&) {}, ProgramStep::BlankCheck},
        {"AT89C2051", {ProgramStep::Write}, [](EmulatorKnobs& k) { k.failAtByte = 2; }, ProgramStep::Write},
        {"AT89C2051", {ProgramStep::Write, ProgramStep::Verify}, [](EmulatorKnobs& k) { k.weakAtByte = 2; }, ProgramStep::Verify},
        {"AT89C2051", {ProgramStep::Write, ProgramStep::Lock}, [](EmulatorKnobs& k) { k.refuseCommands = "D"; }, ProgramStep::Lock},
    };
    loadFile(dir.filePath(QStringLiteral("image.bin")), Image16());
    for (const WindowLanguage language : {WindowLanguage::Vietnamese, WindowLanguage::English}) {
        SetWindowLanguage(language);
        main.retranslate();
        for (const Failure& f : failures) {
            selectChip(f.chip);
            ProductionSetup setup;
            setup.chosen = true;
            setup.steps = f.steps;
            ASSERT_TRUE(settings.setProduction(setup));
            const EmulatorKnobs saved = chip().knobs();
            f.knob(chip().knobs());
            ModalDriver driver;
            row->programButton()->click();
            chip().knobs() = saved;
            // The reconnect after the failure shows the result after the connected text.
            main.session().settle();
            const QString step = ProgramStepLabel(f.failed);
            EXPECT_TRUE(main.lastResult().contains(step)) << main.lastResult().toStdString();
            QLabel* status = main.statusLine();
            EXPECT_TRUE(status->text().endsWith(step)) << status->text().toStdString();
            EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width())
                << status->text().toStdString();
        }
    }
    SetWindowLanguage(WindowLanguage::Vietnamese);
    main.retranslate();

    ASSERT_EQ(row->runs().size(), 10u);
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<RunListWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->table()->rowCount(), 10);
        EXPECT_EQ(list->table()->item(9, 0)->text(), QStringLiteral("10"));
        EXPECT_EQ(list->table()->item(9, 4)->text(), QStringLiteral("Lock"));  // the last chips ran in English
        listed = true;
        list->reject();
    });
    QTest::mouseClick(row->line(), Qt::LeftButton);
    EXPECT_TRUE(listed);
}

TEST(SequenceDialog, OkKeepsOnlyAWholeChoice)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("serial.state"));
    file_bytes::Write(state, "500\n");
    ProductionSetup setup;
    setup.statePath = state;
    SequenceDialogContext context;
    context.chipName = QStringLiteral("AT89C2051");
    context.chipSize = 2048;
    context.defaultStatePath = state;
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
        // The state file holds 500: a smaller number may be in a chip already.
        {"back below the state", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                         d.serialNext()->setText(QStringLiteral("499")); },
         "nhỏ hơn 500"},
        {"the log is the state", [&state](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                                               d.logFile()->setText(state); },
         "là cùng một file"},
        // Typed numbers of a serial number switched off are not looked at.
        {"serial off", [](SequenceDialog& d) { d.serialNext()->setText(QStringLiteral("nonsense")); }, nullptr},
        {"fits", [](SequenceDialog& d) { d.serialGroup()->setChecked(true);
                                         d.serialAddress()->setText(QStringLiteral("0x7FE"));
                                         d.serialLength()->setValue(2); }, nullptr},
    };
    for (const Case& c : cases) {
        SequenceDialog dialog(setup, context, nullptr);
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
    // Shown as the state file holds it; nothing refused went into it.
    EXPECT_EQ(file_bytes::Read(state), QByteArray("500\n"));
    SequenceDialog onward(setup, context, nullptr);
    EXPECT_EQ(onward.serialNext()->text(), QStringLiteral("500"));
    onward.serialGroup()->setChecked(true);
    onward.serialNext()->setText(QStringLiteral("700"));
    onward.accept();
    EXPECT_EQ(onward.result(), QDialog::Accepted);
    EXPECT_EQ(file_bytes::Read(state), QByteArray("700\n"));
}

// An AVR chip's lock step: bytes that parse, and that the lock-out guard
// lets through against the bytes last read from the chip unless allowed.
TEST(SequenceDialog, TheLockBytesAreCheckedWhenChosen)
{
    ProductionSetup setup;
    setup.steps = {ProgramStep::Write, ProgramStep::Lock};
    SequenceDialogContext context;
    const ChipEntry* atmega8 = FindChip(QStringLiteral("ATMega8"));
    context.familyCode = atmega8->familyCode;
    context.chipName = QStringLiteral("ATMega8");
    context.chipSize = 8192;
    context.fuseCount = 3;
    context.knownBytes = ConfigBytes{0xFF, 0xE1, 0xD9, 0xFF};
    struct Case {
        const char* typed;
        bool force;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"", false, "cần 3 byte hex"},
        {"FC,E1", false, "cần 3 byte hex"},
        {"FC,E1,ZZ", false, "ZZ"},
        {"FF,E1,59", false, "RSTDISBL"},  // the reset pin becomes a port pin
        {"FF,E1,59", true, nullptr},
        {"FC,E1,D9", false, nullptr},
    };
    for (const Case& c : cases) {
        SequenceDialog dialog(setup, context, nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.lockBytes()->isEnabled());
        dialog.lockBytes()->setText(QString::fromLatin1(c.typed));
        dialog.lockForce()->setChecked(c.force);
        dialog.accept();
        if (c.error) {
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            EXPECT_TRUE(dialog.errorLabel()->text().contains(QString::fromUtf8(c.error)))
                << c.typed << ": " << dialog.errorLabel()->text().toStdString();
        } else {
            ASSERT_EQ(dialog.result(), QDialog::Accepted) << c.typed << ": " << dialog.errorLabel()->text().toStdString();
            EXPECT_EQ(dialog.setup().lockBytes, ParseFuseBytes(QString::fromLatin1(c.typed), 3, {}));
        }
    }
    // Without the lock step there are no bytes to choose.
    SequenceDialog noLock(setup, context, nullptr);
    noLock.stepBox(ProgramStep::Lock)->setChecked(false);
    EXPECT_FALSE(noLock.lockBytes()->isEnabled());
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
