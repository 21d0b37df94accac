/*
 * Drives a MainWindow through its widgets and its session, and checks that what is shown agrees
 * with what the session holds: lists, button sets, chip sizes, progress strip, status line,
 * messages and file dialogs. The fixture's window sits on a RecordingPort; tests that need a
 * programmer to answer build a second window on an EmulatorPort and share the fixture's clock,
 * event pump and exit counter. A modal window holds up the call that opens it, so the code that
 * inspects it is queued on a timer before that call and hands its findings back through captured
 * locals.
 */
#include "chips/catalogue.h"
#include "link/clock.h"
#include "ops/connect_handshake.h"
#include "ops/operation_runner.h"
#include "sim/emulator_port.h"
#include "support/counting_exit.h"
#include "support/recording_port.h"
#include "ui/main_window.h"
#include "chips/size_display.h"
#include "ui/message_window.h"
#include "ui/pictures.h"
#include "ui/remembered_settings.h"
#include "ui/window_menu.h"
#include "support/file_dialog_choice.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// The fifteen object names that the set comparisons go through. A button missing from this list
// would go unnoticed whether it is enabled or not. Spelling and case must match the object names
// exactly, because findChild looks them up by these strings.
const QStringList kAllButtons{
    "button_write",     "button_read",      "button_verify",   "button_Write_EEprom", "button_Read_EEprom",
    "button_lock",      "button_signature", "button_clear",    "button_config",       "button_open_file",
    "button_save_file", "button_buffer",    "button_test_IC",  "Command1",            "button_connect",
};

// Ten of the fifteen buttons. Left out are the two EEPROM buttons, button_clear, button_config and
// button_test_IC. The pointer hint test relies on button_clear being off for this group.
const QSet<QString> kMcs51Set{"button_open_file", "button_read",  "button_buffer",    "button_save_file",
                              "button_verify",    "button_write", "button_connect",   "button_lock",
                              "button_signature", "Command1"};
// Built from kMcs51Set, so a change there moves this set and the Philips set too. Objects in one
// source file are initialised from top to bottom, so these definitions have to stay below
// kMcs51Set.
const QSet<QString> kAvrSet = kMcs51Set + QSet<QString>{"button_Read_EEprom", "button_Write_EEprom"};
const QSet<QString> kPhilipsSet = kMcs51Set + QSet<QString>{"button_config"};
// Spelled out instead of derived, because it lacks names as well as adding one: button_lock and
// button_signature are missing and button_clear is present.
const QSet<QString> kSerialSet{"button_open_file", "button_read",  "button_buffer",  "button_clear", "button_save_file",
                               "button_verify",    "button_write", "button_connect", "Command1"};

// Runs `inspect` on the modal window that the next exec() shows, then closes
// it with its OK button unless `inspect` closed it already.
void WhenMessageShown(std::function<void(MessageWindow*)> inspect)
{
    // The zero timer fires inside the event loop that exec() starts, so this function has to be
    // called before the call that opens the window. By then this function has returned, which is
    // why `inspect` is captured by value; whatever `inspect` itself holds by reference must still
    // be alive at that point.
    QTimer::singleShot(0, [inspect] {
        auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
        // A fatal assertion returns from this lambda only. The test goes on, and its own checks
        // then see the captured variables unchanged.
        ASSERT_NE(window, nullptr) << "no message window came up";
        inspect(window);
        // Without this click exec() would not return and the test would hang. The visibility check
        // covers an `inspect` that has closed the window already, as the Exit button test does.
        if (window->isVisible())
            window->okButton()->click();
    });
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // Besides serving SetUp, this gives a test a fresh start half-way, as FirstChipOfEachGroup
    // needs for each of its rows.
    void make()
    {
        // The window was built on *port, so the old window has to be gone before its port is
        // replaced.
        window.reset();
        port = std::make_unique<RecordingPort>();
        window = std::make_unique<MainWindow>(*port, clock, pump);
        // An exit requested by the window ends up in programEnd, where the closing tests count it.
        window->setExitAction(&programEnd);
    }

    QPushButton* btn(const QString& name) const
    {
        // Searches this fixture's window only. Tests that build a second window have to look up
        // their buttons there.
        auto* b = window->findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }

    QSet<QString> enabledButtons() const
    {
        // Collects the names for which isEnabled() holds. In Qt that is false for a control under
        // a disabled parent too, so the set tells what a user could press, not just each button's
        // own flag.
        QSet<QString> on;
        for (const QString& name : kAllButtons)
            if (btn(name)->isEnabled())
                on.insert(name);
        return on;
    }

    void selectGroup(const QString& group)
    {
        // Matches the whole text, and exactly one row may fit. Setting the current item raises
        // Qt's change signals only when the item really changes, so naming the group that is
        // current already does not run its selection again.
        const auto items = window->groupList()->findItems(group, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << group.toStdString();
        window->groupList()->setCurrentItem(items.first());
    }

    void selectChip(const QString& chip)
    {
        // Searches the chips listed at the moment, so the chip's group has to be selected first.
        // As with groups, naming the current chip raises no change; tests that need a selection to
        // run again use selectChipPosition instead.
        auto* list = window->chipList()->list();
        const auto items = list->findItems(chip, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << chip.toStdString();
        list->setCurrentItem(items.first());
    }

    // Members are destroyed in reverse order of declaration. With `window` last it goes first,
    // while the port, pump, clock and exit counter it was given still exist.
    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    std::unique_ptr<RecordingPort> port;
    std::unique_ptr<MainWindow> window;
};

// ---- Start-up ---------------------------------------------------------------------------

TEST_F(MainWindowTest, StartUpShowsTheFourGroupsAndTheFirstChip)
{
    QListWidget* groups = window->groupList();
    // Fatal, because the loop below dereferences items 0 to 3.
    ASSERT_EQ(groups->count(), 4);
    const QStringList expected{"MCU Atmel MCS51", "MCU Atmel AVR", "MCU Philips", "Serial"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(groups->item(i)->text(), expected[i]);
    EXPECT_EQ(groups->currentRow(), 0);
    EXPECT_EQ(window->session().selection().selectedGroup(), "MCU Atmel MCS51");

    // The rest follows from the first group being selected at start: its 13 chips are listed and
    // position 0 is picked, with the edit text, name label and session all naming the same chip.
    EXPECT_EQ(window->chipList()->count(), 13);
    EXPECT_EQ(window->session().selection().selectedChipIndex(), 0);
    EXPECT_EQ(window->session().selection().chipListText(), "AT89C1051");
    EXPECT_EQ(window->nameChip()->text(), "AT89C1051");
    EXPECT_EQ(window->session().selection().chipName(), "AT89C1051");

    // The first chip's flash size of 1024 has to arrive in four places: the session state, the
    // caption, the size label, and the maximum of both the progress model and the Qt bar.
    EXPECT_EQ(window->session().state().flashSize, 1024);
    EXPECT_EQ(window->session().state().eepromSize, 0);
    EXPECT_EQ(window->session().state().familyCode, 0);
    EXPECT_EQ(window->session().selection().sizeChipCaption(), "1024");
    EXPECT_EQ(window->sizeLabel()->text(), "1024");
    EXPECT_EQ(window->progress().maximum(), 1024);
    EXPECT_EQ(window->progressBar()->maximum(), 1024);
    EXPECT_EQ(window->shownPlacement(), Placement::Pin20);
    EXPECT_EQ(window->session().chipConfig(), (ChipConfig{0, 0, 0, 0}));
}

TEST_F(MainWindowTest, StartUpEnablesTheMcs51ButtonSet)
{
    EXPECT_EQ(enabledButtons(), kMcs51Set);
    // button_test_IC is in none of the four sets, so it stays off for each group.
    EXPECT_FALSE(btn("button_test_IC")->isEnabled());
    EXPECT_TRUE(window->checkLock()->isEnabled());
    EXPECT_FALSE(window->checkLock()->isChecked());
    EXPECT_FALSE(window->checkVerify()->isChecked());
}

TEST_F(MainWindowTest, StartUpCaptions)
{
    EXPECT_EQ(window->objectName(), "Interface");
    EXPECT_EQ(window->windowTitle(), "Corvena");
    EXPECT_EQ(window->checkVerify()->text(), QString::fromUtf8("Tự động kiểm tra lại"));
    EXPECT_EQ(window->checkLock()->text(), QString::fromUtf8("Tự động khóa Chíp"));
    // Until a status is set, the line shows its own object name.
    EXPECT_EQ(window->statusLine()->text(), "Label1");
    // Four buttons carry text, and the eleven in the loop below carry a picture instead; together
    // they are the fifteen of kAllButtons.
    EXPECT_EQ(btn("button_Write_EEprom")->text(), "Write EEprom");
    EXPECT_EQ(btn("button_Read_EEprom")->text(), "Read EEprom");
    EXPECT_EQ(btn("button_config")->text(), "Config");
    EXPECT_EQ(btn("button_test_IC")->text(), "Test IC");
    // Picture buttons show a picture and no text.
    for (const char* name : {"button_write", "button_read", "button_verify", "button_lock", "button_signature",
                             "button_clear", "button_open_file", "button_save_file", "button_buffer", "Command1",
                             "button_connect"}) {
        EXPECT_TRUE(btn(name)->text().isEmpty()) << name;
        EXPECT_FALSE(btn(name)->icon().isNull()) << name;
    }
    EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(MainWindowTest, StartUpHiddenStateControls)
{
    // No reconnect waits; the size label shows the first chip's size.
    EXPECT_FALSE(window->session().reconnectPending());
    // The caption holds the plain byte count and the label holds what SizeDisplayText makes of it.
    // For 1024 bytes the two read alike, so the check goes through the function instead of a fixed
    // text.
    const ChipSelection& selection = window->session().selection();
    // A chip has to be selected before its catalogue entry is looked up and dereferenced below.
    ASSERT_GE(selection.selectedChipIndex(), 0);
    EXPECT_EQ(selection.sizeChipCaption(), QString::number(FindChip(selection.chipName())->flashSize));
    EXPECT_EQ(window->sizeLabel()->text(), SizeDisplayText(selection.sizeChipCaption()));

    // Widths are kept in twips, 15 to a pixel: 8175 / 15 = 545. The idle strip is drawn at full
    // width, not empty.
    EXPECT_EQ(window->progress().stripWidth(), 8175.0f);
    EXPECT_EQ(window->strip()->width(), 545);
    EXPECT_EQ(window->height(), 437);  // 6555 twips: rows for the checksum line and the program sequence
}

TEST_F(MainWindowTest, ControlsSitAtTheirPlaces)
{
    // 8535 / 15 = 569 and 5670 / 15 = 378; the remaining 59 pixels of the height hold the added
    // rows.
    EXPECT_EQ(window->size(), QSize(569, 437));  // 8535 x 5670 twips, and the rows under the strip
    // Equal minimum and maximum sizes keep the user from resizing the window, so the fixed
    // rectangles below stay right.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // Each rectangle is x, y, width and height in pixels, relative to the control's parent. The
    // map sorts by name, so the order of the rows has no meaning.
    const std::map<QString, QRect> places{
        {"name_chip", QRect(8, 8, 289, 33)},
        {"ListManufacture", QRect(8, 48, 145, 257)},
        {"List_Support_chips", QRect(160, 48, 137, 252)},
        {"button_write", QRect(304, 8, 49, 41)},
        {"button_read", QRect(352, 8, 49, 41)},
        {"button_verify", QRect(400, 8, 49, 41)},
        {"button_Write_EEprom", QRect(304, 48, 49, 41)},
        {"button_Read_EEprom", QRect(352, 48, 49, 41)},
        {"button_lock", QRect(400, 48, 49, 41)},
        {"button_signature", QRect(304, 88, 49, 41)},
        {"button_clear", QRect(352, 88, 49, 41)},
        {"button_config", QRect(400, 88, 49, 41)},
        {"button_open_file", QRect(304, 128, 49, 41)},
        {"button_save_file", QRect(352, 128, 49, 41)},
        {"button_buffer", QRect(400, 128, 49, 41)},
        {"button_test_IC", QRect(304, 168, 49, 41)},
        {"Command1", QRect(352, 168, 97, 41)},
        {"button_connect", QRect(304, 216, 145, 49)},
        {"Check_verify", QRect(304, 264, 145, 25)},
        {"Check_Lock", QRect(304, 288, 145, 25)},
        {"size_chip2", QRect(8, 312, 145, 25)},
        {"Label1", QRect(160, 312, 393, 25)},
        {"Picture3", QRect(8, 344, 545, 25)},
        {"Picture1", QRect(456, 8, 101, 269)},
        {"checksum_line", QRect(8, 376, 441, 25)},
        {"ProgressBar1", QRect(8, 504, 537, 25)},
    };
    // Looked up as plain QWidget, because this test cares about places only; ControlKindsAndFonts
    // checks the types.
    for (const auto& [name, rect] : places) {
        auto* control = window->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_EQ(control->geometry(), rect) << name.toStdString();
    }
    // ProgressBar1 lies below the client area, so it is never seen.
    EXPECT_GE(window->progressBar()->geometry().top(), window->height());
}

TEST_F(MainWindowTest, ControlKindsAndFonts)
{
    // findChild with a type returns null when the named control is of another class, so a non-null
    // result proves both the name and the kind.
    EXPECT_NE(window->findChild<QListWidget*>("ListManufacture"), nullptr);
    EXPECT_NE(window->findChild<SimpleComboBox*>("List_Support_chips"), nullptr);
    EXPECT_NE(window->findChild<QCheckBox*>("Check_verify"), nullptr);
    EXPECT_NE(window->findChild<QCheckBox*>("Check_Lock"), nullptr);
    EXPECT_NE(window->findChild<QProgressBar*>("ProgressBar1"), nullptr);

    const QFont nameFont = window->nameChip()->font();
    EXPECT_EQ(nameFont.family(), "Arial");
    EXPECT_EQ(nameFont.pointSizeF(), 18.0);
    EXPECT_TRUE(nameFont.bold());
    EXPECT_EQ(window->nameChip()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(window->nameChip()->frameShape(), QFrame::Box);

    // The size is read with pointSizeF, because pointSize would give a whole number and lose the
    // .75.
    const QFont listFont = window->chipList()->font();
    EXPECT_EQ(listFont.family(), "Arial");
    EXPECT_EQ(listFont.pointSizeF(), 9.75);
    // The list stands open under the edit field.
    SimpleComboBox* combo = window->chipList();
    // Positions inside the combo box. QRect::bottom() is the last row belonging to the rectangle,
    // so the list starts at bottom() + 1 and ends at height() - 1: no gap, no overlap, and the box
    // is filled to its lower edge.
    EXPECT_EQ(combo->edit()->geometry().top(), 0);
    EXPECT_EQ(combo->list()->geometry().top(), combo->edit()->geometry().bottom() + 1);
    EXPECT_EQ(combo->list()->geometry().bottom(), combo->height() - 1);
}

// ---- Button sets ------------------------------------------------------------------------------

TEST_F(MainWindowTest, EachGroupEnablesItsButtonSet)
{
    // The groups are walked in a row in one window, with Serial and AVR reached twice from
    // different neighbours. A button left on by the previous group would show: going from Serial
    // to AVR, button_clear has to go off while button_lock and button_signature come on.
    const struct {
        const char* group;
        QSet<QString> enabled;
        const char* firstChip;
    } cases[] = {
        {"MCU Atmel AVR", kAvrSet, "ATTiny13"},
        {"MCU Philips", kPhilipsSet, "P89C51X2"},
        {"Serial", kSerialSet, "24C01"},
        {"MCU Atmel MCS51", kMcs51Set, "AT89C1051"},
        {"Serial", kSerialSet, "24C01"},
        {"MCU Atmel AVR", kAvrSet, "ATTiny13"},
    };
    for (const auto& c : cases) {
        selectGroup(c.group);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.group;
        EXPECT_EQ(window->session().selection().chipName(), c.firstChip) << c.group;
        EXPECT_FALSE(btn("button_test_IC")->isEnabled());
    }
}

TEST_F(MainWindowTest, TheHandshakeRulesGiveTheGroupSets)
{
    // DisableOperationButtons then EnableButtonsForGroup, as the handshake does.
    const struct {
        const char* group;
        QSet<QString> enabled;
    } cases[] = {
        {"MCU Atmel MCS51", kMcs51Set},
        {"MCU Atmel AVR", kAvrSet},
        {"MCU Philips", kPhilipsSet},
        {"Serial", kSerialSet},
    };
    for (const auto& c : cases) {
        selectGroup(c.group);
        // Connecting comes first so that Connected has to switch the buttons on by itself. Without
        // it the set left by selectGroup would already satisfy the check below, and Connected
        // could do nothing unnoticed.
        window->show(SessionEvent{SessionEvent::Kind::Connecting});
        EXPECT_EQ(enabledButtons(), QSet<QString>{"Command1"}) << c.group;
        window->show(SessionEvent{SessionEvent::Kind::Connected});
        EXPECT_EQ(enabledButtons(), c.enabled) << c.group;
    }
}

TEST_F(MainWindowTest, DisableOperationButtonsLeavesOnlyCommand1)
{
    // The fourteen buttons besides Command1 are operation buttons.
    for (const QString& name : kAllButtons)
        btn(name)->setEnabled(true);
    // The loop above has turned on even buttons that the present group leaves off, such as
    // button_test_IC and button_clear, so this shows that Connecting switches off all fourteen and
    // not just those of the group. The second pass starts from the larger AVR set.
    window->show(SessionEvent{SessionEvent::Kind::Connecting});
    EXPECT_EQ(enabledButtons(), QSet<QString>{"Command1"});
    selectGroup("MCU Atmel AVR");
    window->show(SessionEvent{SessionEvent::Kind::Connecting});
    EXPECT_EQ(enabledButtons(), QSet<QString>{"Command1"});
}

TEST_F(MainWindowTest, ChipRuleSerialEepromVersusMicrocontroller)
{
    // Serial chips leave Check_Lock disabled, the chips of the three microcontroller groups enable
    // it. None of the chips is the first of its group, so selectChip really changes the selection
    // after selectGroup and the chip's own rule has the last word.
    const struct {
        const char* group;
        const char* chip;
        QSet<QString> enabled;
        bool lockBox;
    } cases[] = {
        {"Serial", "24C16", kSerialSet, false},
        {"Serial", "24C32", kSerialSet, false},
        {"Serial", "93C57", kSerialSet, false},
        {"Serial", "93C66", kSerialSet, false},
        {"MCU Atmel MCS51", "AT89S8252", kMcs51Set, true},
        {"MCU Atmel MCS51", "AT89C55", kMcs51Set, true},
        {"MCU Atmel AVR", "ATTiny15", kAvrSet, true},
        {"MCU Atmel AVR", "ATMega644", kAvrSet, true},
        {"MCU Philips", "P89C58X2", kPhilipsSet, true},
    };
    for (const auto& c : cases) {
        selectGroup(c.group);
        selectChip(c.chip);
        EXPECT_EQ(window->session().selection().chipName(), c.chip);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.chip;
        EXPECT_EQ(window->checkLock()->isEnabled(), c.lockBox) << c.chip;
    }
}

TEST_F(MainWindowTest, ChipSelectionTouchesOnlyItsOwnButtons)
{
    // While a handshake has every button off, a chip selection turns on the
    // chip's buttons and nothing of the group's.
    const struct {
        const char* group;
        const char* chip;
        QSet<QString> enabled;
    } cases[] = {
        {"Serial", "24C02", {"button_buffer", "button_verify", "button_write", "button_read", "button_clear",
                             "Command1"}},
        {"MCU Atmel AVR", "ATMega8", {"button_buffer", "button_verify", "button_write", "button_read",
                                      "button_signature", "button_lock", "Command1"}},
        {"MCU Philips", "P89C52X2", {"button_buffer", "button_verify", "button_write", "button_read",
                                     "button_signature", "button_lock", "Command1"}},
    };
    // What stays off shows which buttons belong to the group: the file buttons, button_connect,
    // the EEPROM pair and button_config come back with Connected only. Command1 is in each set
    // because Connecting leaves it on.
    for (const auto& c : cases) {
        selectGroup(c.group);
        window->show(SessionEvent{SessionEvent::Kind::Connecting});
        // The chip must not be the group's first one, which selectGroup has picked already;
        // selecting it again would raise no change and turn nothing on.
        selectChip(c.chip);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.chip;
    }
}

// ---- Chip selection ------------------------------------------------------------------------

TEST_F(MainWindowTest, FirstChipOfEachGroup)
{
    const struct {
        const char* group;
        const char* chip;
        double flash;
        int eeprom;
        int family;
        const char* sizeText;
        Placement placement;
    } cases[] = {
        {"MCU Atmel MCS51", "AT89C1051", 1024, 0, 0, "1024", Placement::Pin20},
        {"MCU Atmel AVR", "ATTiny13", 1024, 64, 11, "1024", Placement::Pin8},
        {"MCU Philips", "P89C51X2", 4096, 0, 8, "4 KB ( 4096 )", Placement::Pin40},
        {"Serial", "24C01", 128, 0, 3, "128", Placement::Pin8},
    };
    for (const auto& c : cases) {
        // A new window for each row, because the EEPROM size of an AVR chip outlives a change of
        // group. In a shared window ATTiny13 would leave 64 behind, and the Philips and Serial
        // rows, which expect 0, would fail. In the first row the group is current from the start,
        // so start-up's own values are checked there.
        make();
        selectGroup(c.group);
        EXPECT_EQ(window->nameChip()->text(), c.chip);
        EXPECT_EQ(window->session().selection().selectedChipIndex(), 0);
        EXPECT_EQ(window->session().state().flashSize, c.flash) << c.chip;
        EXPECT_EQ(window->session().state().eepromSize, c.eeprom) << c.chip;
        EXPECT_EQ(window->session().state().familyCode, c.family) << c.chip;
        EXPECT_EQ(window->sizeLabel()->text(), c.sizeText) << c.chip;
        EXPECT_EQ(window->shownPlacement(), c.placement) << c.chip;
    }
}

// The expected socket position for family codes 0 to 15, written out here so that the window's own
// mapping is checked against a second source. A new family code falls into the default and counts
// as Empty until it gets a case.
Placement ExpectedPlacement(int family)
{
    switch (family) {
    case 0: case 10: case 15: return Placement::Pin20;
    case 3: case 4: case 5: case 6: case 7: case 11: case 12: return Placement::Pin8;
    case 1: case 2: case 8: case 9: return Placement::Pin40;
    default: return Placement::Empty;  // 13, 14: the chip goes on an adapter
    }
}

TEST_F(MainWindowTest, EveryChipOfTheCatalogue)
{
    // Mirrors the rule that only AVR chips set the EEPROM size. It stays 0 until the AVR group has
    // been walked, and afterwards keeps the value of that group's last chip for the groups that
    // follow.
    int lastAvrEeprom = 0;
    int chips = 0;
    for (const QString& group : GroupNames()) {
        selectGroup(group);
        for (const ChipEntry& chip : ChipsOfGroup(group)) {
            const QString name = QString::fromLatin1(chip.name);
            // Read before the selection, because a chip without a positive flash size in the
            // catalogue leaves the previous size in place, and that is then the expected value.
            const double flashBefore = window->session().state().flashSize;
            // Selects through the session and not through the list widget, so position 0, which is
            // current already after selectGroup, takes the same path as the others.
            window->session().selection().selectChipPosition(chip.position);
            ++chips;
            SCOPED_TRACE(chip.name);
            EXPECT_EQ(window->session().selection().selectedChipIndex(), chip.position);
            EXPECT_EQ(window->session().selection().chipListText(), name);
            EXPECT_EQ(window->nameChip()->text(), name);
            const double flash = chip.flashSize > 0 ? chip.flashSize : flashBefore;
            EXPECT_EQ(window->session().state().flashSize, flash);
            // The caption, the progress maximum and the session's flash size have to agree for
            // each chip, also where the size was carried over from the chip before.
            EXPECT_EQ(window->session().selection().sizeChipCaption(), QString::number(qint64(flash)));
            EXPECT_EQ(window->progress().maximum(), flash);
            EXPECT_EQ(window->session().state().familyCode, chip.familyCode);
            EXPECT_EQ(window->shownPlacement(), ExpectedPlacement(chip.familyCode));
            if (group == "MCU Atmel AVR")
                lastAvrEeprom = chip.eepromSize;
            EXPECT_EQ(window->session().state().eepromSize, lastAvrEeprom);
        }
    }
    // 49 chips in four groups. A group for which ChipsOfGroup returned nothing would skip the
    // inner loop without a failure, and this total is what catches it.
    EXPECT_EQ(chips, 13 + 18 + 4 + 14);
}

TEST_F(MainWindowTest, AvrEepromSizeStaysWhenAnotherGroupIsChosen)
{
    // The 1024 bytes of ATMega32 stay in the session through a Serial chip and a Philips chip,
    // while the flash size does follow the new chip: 24C256 sets it to 32768.
    selectGroup("MCU Atmel AVR");
    selectChip("ATMega32");
    EXPECT_EQ(window->session().state().eepromSize, 1024);
    selectGroup("Serial");
    selectChip("24C256");
    EXPECT_EQ(window->session().state().eepromSize, 1024);
    EXPECT_EQ(window->session().state().flashSize, 32768);
    selectGroup("MCU Philips");
    EXPECT_EQ(window->session().state().eepromSize, 1024);
}

TEST_F(MainWindowTest, SelectionsLeaveTheBufferAlone)
{
    // Text is put into the buffer first, then a group change, a chip change and a selection by
    // position each get the chance to disturb it.
    window->session().buffer().text = "0102AABB";
    selectGroup("Serial");
    selectChip("24C64");
    window->session().selection().selectChipPosition(2);
    EXPECT_EQ(window->session().buffer().text, "0102AABB");
}

TEST_F(MainWindowTest, ArrowKeysRunTheChipSelection)
{
    window->show();
    SimpleComboBox* combo = window->chipList();
    // The keys go to the list and the edit field in turn, and both move one shared selection:
    // position 0 to 1, 2 and 3, then back to 2. The third step crosses from family 0 to family 1,
    // so the placement picture changes from Pin20 to Pin40.
    QTest::keyClick(combo->list(), Qt::Key_Down);
    EXPECT_EQ(window->session().selection().chipName(), "AT89C2051");
    EXPECT_EQ(window->session().state().flashSize, 2048);
    // In the edit field the arrows move the selection too.
    QTest::keyClick(combo->edit(), Qt::Key_Down);
    EXPECT_EQ(window->session().selection().chipName(), "AT89C4051");
    EXPECT_EQ(window->session().selection().chipListText(), "AT89C4051");
    EXPECT_EQ(window->session().state().flashSize, 4096);
    QTest::keyClick(combo->list(), Qt::Key_Down);
    EXPECT_EQ(window->session().selection().chipName(), "AT89C51");
    EXPECT_EQ(window->session().state().familyCode, 1);
    EXPECT_EQ(window->shownPlacement(), Placement::Pin40);
    QTest::keyClick(combo->edit(), Qt::Key_Up);
    EXPECT_EQ(window->session().selection().chipName(), "AT89C4051");
    EXPECT_EQ(window->session().selection().selectedChipIndex(), 2);
}

TEST_F(MainWindowTest, TypingPicksOnlyTheChipNamedExactly)
{
    window->show();
    selectGroup("MCU Atmel AVR");
    ASSERT_EQ(window->session().selection().chipName(), "ATTiny13");
    QLineEdit* edit = window->chipList()->edit();
    struct Typed {
        const char* text;
        int position;  // -1: no chip picked
        const char* name;
    };
    // The match takes letter case and blanks into account: "atmega16" and "ATMega16 " pick
    // nothing, and neither does the beginning "ATMega". Failed and successful texts alternate, so
    // a pick has to work after an empty selection and a pick has to be dropped again.
    const Typed cases[] = {
        {"ATMega8", 8, "ATMega8"},
        {"ATMega", -1, ""},
        {"atmega16", -1, ""},
        {"ATMega16", 10, "ATMega16"},
        {"ATMega16 ", -1, ""},
        {"AT89C51", -1, ""},  // a chip of another group
        {"ATTiny13", 0, "ATTiny13"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        // With the whole text selected, the first key replaces what the case before left in the
        // field.
        edit->selectAll();
        // The keys arrive one by one, so the field runs through partial names on the way:
        // "ATMega8" is "ATMega" just before its last key. The checks look at the state after the
        // last one.
        QTest::keyClicks(edit, QString::fromLatin1(c.text));
        EXPECT_EQ(window->session().selection().selectedChipIndex(), c.position);
        EXPECT_EQ(window->session().selection().chipListText(), c.name);
        EXPECT_EQ(window->nameChip()->text(), c.name);
        EXPECT_EQ(edit->text(), c.text);  // what was typed stays in the field
    }
    // The last case typed ATTiny13, so the state has to carry its family code, 11, again.
    EXPECT_EQ(window->session().state().familyCode, 11);
}

TEST_F(MainWindowTest, ArrowKeysInTheGroupListRunTheGroupSelection)
{
    window->show();
    // Down moves from the first group to the second, End jumps to the last. Each move has to bring
    // the group's first chip and its button set along, just as a selection made by selectGroup
    // does.
    QTest::keyClick(window->groupList(), Qt::Key_Down);
    EXPECT_EQ(window->session().selection().selectedGroup(), "MCU Atmel AVR");
    EXPECT_EQ(window->session().selection().chipName(), "ATTiny13");
    EXPECT_EQ(enabledButtons(), kAvrSet);
    QTest::keyClick(window->groupList(), Qt::Key_End);
    EXPECT_EQ(window->session().selection().selectedGroup(), "Serial");
    EXPECT_EQ(window->session().selection().chipName(), "24C01");
    EXPECT_EQ(enabledButtons(), kSerialSet);
}

TEST_F(MainWindowTest, MouseClickOnAChipRunsTheChipSelection)
{
    window->show();
    selectGroup("MCU Atmel AVR");
    QListWidget* list = window->chipList()->list();
    QListWidgetItem* item = list->item(8);
    // visualItemRect gives a place outside the viewport for a row that is scrolled out of sight,
    // and the click would then miss it. Row 8 is brought into view first.
    list->scrollToItem(item);
    // The rows are drawn on the viewport and visualItemRect is in its coordinates, so the click
    // goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    EXPECT_EQ(window->session().selection().chipName(), "ATMega8");
    EXPECT_EQ(window->session().state().flashSize, 8192);
    EXPECT_EQ(window->session().state().eepromSize, 512);
    EXPECT_EQ(window->session().state().familyCode, 13);
    EXPECT_EQ(window->sizeLabel()->text(), "8 KB ( 8192 )");
}

TEST_F(MainWindowTest, EveryChipSelectionClearsCheckLock)
{
    const struct {
        const char* group;
        int position;
        bool enabledAfter;
    } cases[] = {
        {"MCU Atmel MCS51", 5, true},
        {"MCU Atmel MCS51", 5, true},  // the same row again, as signature identification selects it
        {"MCU Atmel AVR", 3, true},
        {"MCU Philips", 0, true},
        {"MCU Philips", 0, true},
    };
    for (const auto& c : cases) {
        if (window->session().selection().selectedGroup() != c.group)
            selectGroup(c.group);
        ASSERT_TRUE(window->checkLock()->isEnabled());
        // Both boxes are ticked just before the selection, after any change of group, so a cleared
        // Check_Lock can only come from selectChipPosition. Check_verify is ticked as the
        // counterpart that must survive.
        window->checkLock()->setChecked(true);
        window->checkVerify()->setChecked(true);
        window->session().selection().selectChipPosition(c.position);
        EXPECT_FALSE(window->checkLock()->isChecked()) << c.group << " " << c.position;
        EXPECT_FALSE(window->session().selection().lockTicked());
        EXPECT_EQ(window->checkLock()->isEnabled(), c.enabledAfter);
        EXPECT_TRUE(window->session().selection().verifyTicked());  // Check_verify keeps its tick
    }
    // Choosing a group also selects its first chip, so the tick is cleared on this route too. For
    // a Serial chip the box is disabled as well.
    window->checkLock()->setChecked(true);
    selectGroup("Serial");
    EXPECT_FALSE(window->checkLock()->isChecked());
    EXPECT_FALSE(window->checkLock()->isEnabled());
}

TEST_F(MainWindowTest, SizeChipCaptionRunsTheSizeDisplay)
{
    // Up to 1024 the number is shown as it is. Above that it is divided by 1024: 20480 gives a
    // whole 20, while 1500 / 1024 = 1.46 and 1025 / 1024 = 1.00 are shown with two decimals. The
    // exact count follows in brackets.
    const struct {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"8192", "8 KB ( 8192 )"}, {"20480", "20 KB ( 20480 )"}, {"65536", "64 KB ( 65536 )"},
        {"1024", "1024"},          {"128", "128"},               {"1500", "1.46 KB ( 1500 )"},
        {"1025", "1.00 KB ( 1025 )"},
    };
    for (const auto& c : cases) {
        // Only the label is reformatted. The caption keeps the plain number, which the next check
        // confirms.
        window->session().selection().setSizeChipCaption(c.caption);
        EXPECT_EQ(window->session().selection().sizeChipCaption(), c.caption);
        EXPECT_EQ(window->sizeLabel()->text(), c.shown) << c.caption;
    }
}

TEST_F(MainWindowTest, ApplyChipSizesBringsBackTheChipsOwnSizes)
{
    selectGroup("MCU Atmel AVR");
    selectChip("ATMega16");
    // Size, caption and progress maximum are set to 300 separately, since each is stored on its
    // own. applyChipSizes has to restore all three from the selected chip: 16384 bytes, shown as
    // 16384 / 1024 = 16 KB.
    window->session().state().flashSize = 300;
    window->session().selection().setSizeChipCaption("300");
    ProgressDisplay(*window).setProgressMax(300);
    window->session().selection().applyChipSizes();
    EXPECT_EQ(window->session().state().flashSize, 16384);
    EXPECT_EQ(window->session().state().eepromSize, 512);
    EXPECT_EQ(window->session().selection().sizeChipCaption(), "16384");
    EXPECT_EQ(window->sizeLabel()->text(), "16 KB ( 16384 )");
    EXPECT_EQ(window->progress().maximum(), 16384);
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST(Pictures, PlacementPicturesShowTheChipInItsRows)
{
    // Half the contacts sit on each side of the chip, so 8, 20 and 40 pins cover 4, 10 and 20 of
    // the socket's 20 rows.
    const struct {
        Placement placement;
        int rows;  // contact rows covered by the chip, from the top
    } cases[] = {
        {Placement::Pin8, 4}, {Placement::Pin20, 10}, {Placement::Pin40, 20}, {Placement::Empty, 0},
    };
    for (const auto& c : cases) {
        const QImage image = pictures::PlacementImage(c.placement);
        EXPECT_EQ(image.size(), QSize(97, 265));
        // Three bytes per pixel; Picture1ShowsThePlacementPictureOfTheChip converts the shown
        // picture to RGB888 to match this.
        EXPECT_EQ(image.depth(), 24);
        // A corner pixel stands for the ground. Red and blue close together mean that it is grey,
        // and the pixel near the opposite corner has to be the same colour.
        const QColor ground = image.pixelColor(1, 1);
        EXPECT_GT(ground.lightness(), 180);  // light grey ground
        EXPECT_LT(std::abs(ground.red() - ground.blue()), 30);
        EXPECT_EQ(image.pixelColor(95, 263), ground);
        // Contact rows are 10.4 pixels apart, written as 104 / 10 after the multiplication so that
        // the fraction counts in whole-number arithmetic: row 1 is sampled at y = 44, row 19 at 34
        // + 197 = 231.
        for (int row = 0; row < 20; ++row) {
            // The middle of the socket at contact row `row`: the black chip
            // body where the chip sits, the green socket elsewhere.
            const QColor middle = image.pixelColor(48, 34 + row * 104 / 10);
            // Limits instead of exact colours: black means each channel is below 60, and the green
            // socket has to exceed its red by more than 40.
            const bool black = middle.red() < 60 && middle.green() < 60 && middle.blue() < 60;
            EXPECT_EQ(black, row < c.rows) << int(c.placement) << " row " << row;
            if (!black) {
                EXPECT_GT(middle.green(), middle.red() + 40) << int(c.placement) << " row " << row;
            }
        }
    }
}

TEST_F(MainWindowTest, Picture1ShowsThePlacementPictureOfTheChip)
{
    const struct {
        const char* group;
        const char* chip;
        Placement placement;
    } cases[] = {
        {"MCU Atmel MCS51", "AT89C2051", Placement::Pin20},
        {"MCU Atmel MCS51", "AT89S52", Placement::Pin40},
        {"MCU Atmel AVR", "ATTiny15", Placement::Pin8},
        {"MCU Atmel AVR", "ATMega8", Placement::Empty},
        {"MCU Atmel AVR", "ATTiny2313", Placement::Pin20},
        {"Serial", "93C46", Placement::Pin8},
    };
    for (const auto& c : cases) {
        selectGroup(c.group);
        selectChip(c.chip);
        EXPECT_EQ(window->shownPlacement(), c.placement) << c.chip;
        // QImage counts images of different formats as unequal, and a pixmap may hand back another
        // format than it was made from. Converting to RGB888 leaves only the pixels to compare.
        const QImage shown = window->placementLabel()->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
        EXPECT_EQ(shown, pictures::PlacementImage(c.placement)) << c.chip;
    }
}

TEST(Pictures, EveryPictureButtonHasItsOwnPicture)
{
    using BP = pictures::ButtonPicture;
    const BP all[] = {BP::Write,    BP::Read,     BP::Verify, BP::Lock,  BP::Signature, BP::Erase,
                      BP::OpenFile, BP::SaveFile, BP::Buffer, BP::About, BP::Connect};
    std::vector<QImage> images;
    for (BP picture : all) {
        const QImage image = pictures::ButtonPixmap(picture, QSize(32, 32)).toImage();
        int drawn = 0;
        // Counts the pixels that are not fully transparent. Of 32 x 32 = 1024 more than 100 have
        // to be drawn, so an empty pixmap fails even though it would differ from the others.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 100) << int(picture);
        // Each picture is compared with those before it and then kept, so each pair is compared
        // once: 55 pairs for eleven pictures.
        for (const QImage& other : images)
            EXPECT_NE(image, other) << int(picture);
        images.push_back(image);
    }
}

// ---- Progress display ------------------------------------------------------------------------

TEST_F(MainWindowTest, ProgressDisplayFollowsThePosition)
{
    // The width is position / maximum of 8175 twips, and the pixels are that divided by 15 and
    // rounded: 4096 of 8192 gives 4087.5 twips, or 272.5, shown as 273 pixels; 256 of 1024 gives
    // 2043.75, or 136.25, shown as 136. The last row writes the width as a step times the
    // position, because the floats are compared exactly and another order of the operations can
    // differ in the last bit.
    const struct {
        double maximum;
        double position;
        float twips;
        int pixels;
    } cases[] = {
        {8192, 4096, 4087.5f, 273},
        {8192, 8192, 8175.0f, 545},
        {8192, 0, 0.0f, 0},
        {1024, 256, 2043.75f, 136},
        {7, 3, 3.0f * (8175.0f / 7.0f), 234},
    };
    for (const auto& c : cases) {
        ProgressDisplay(*window).setProgressMax(c.maximum);
        ProgressDisplay(*window).showProgress(c.position);
        EXPECT_EQ(window->progressBar()->value(), int(c.position));
        EXPECT_EQ(window->progress().value(), c.position);
        EXPECT_EQ(window->progress().image1Width(), c.twips) << c.maximum << " " << c.position;
        EXPECT_EQ(window->progress().stripWidth(), c.twips);
        EXPECT_EQ(window->strip()->width(), c.pixels);
        EXPECT_EQ(window->strip()->height(), 25);
    }
}

TEST_F(MainWindowTest, ResetKeepsTheStripWidth)
{
    ProgressDisplay(*window).setProgressMax(8192);
    ProgressDisplay(*window).showProgress(6144);
    // Reset takes the value and image1Width to 0 but leaves the strip as drawn: 6144 of 8192 is
    // 6131.25 twips, or 408.75, shown as 409 pixels.
    ProgressDisplay(*window).resetProgress();
    EXPECT_EQ(window->progressBar()->value(), 0);
    EXPECT_EQ(window->progress().image1Width(), 0.0f);
    EXPECT_EQ(window->progress().stripWidth(), 6131.25f);
    EXPECT_EQ(window->strip()->width(), 409);

    // Moves the position away from 0 again, so that the Connected event has something to reset.
    ProgressDisplay(*window).showProgress(2048);
    window->show(SessionEvent{SessionEvent::Kind::Connected});  // the value alone back to 0
    EXPECT_EQ(window->progressBar()->value(), 0);
    EXPECT_EQ(window->progress().stripWidth(), 2043.75f);
}

TEST_F(MainWindowTest, IdleProgressIsTheFullStripAtPositionZero)
{
    ProgressDisplay(*window).setProgressMax(8192);
    ProgressDisplay(*window).showProgress(3000);
    // Unlike resetProgress, which leaves the strip where it stopped, the idle state widens both
    // widths to the full 8175 twips while the value goes to 0.
    ProgressDisplay(*window).setProgressIdle();
    EXPECT_EQ(window->progressBar()->value(), 0);
    EXPECT_EQ(window->progress().value(), 0);
    EXPECT_EQ(window->progress().image1Width(), 8175.0f);
    EXPECT_EQ(window->progress().stripWidth(), 8175.0f);
    EXPECT_EQ(window->strip()->width(), 545);
    EXPECT_EQ(window->progress().maximum(), 8192);  // the maximum stays
}

TEST_F(MainWindowTest, AnOperationThatFailsUnexpectedlyLeavesTheStripIdleAndSaysSo)
{
    // The handler leaves a partly drawn strip and then throws something other than
    // OperationStopped. The frame around it has to catch that, show the exception's text, put the
    // strip back to idle and schedule a reconnect.
    window->setOperation(MainButton::Read, [](OperationContext& ctx) {
        ctx.progress.setProgressMax(8192);
        ctx.progress.showProgress(1000);
        throw std::runtime_error("out of memory");
    });
    QString message;
    // Queued before the click, because click() runs the handler and the message window and returns
    // only when both are over.
    WhenMessageShown([&](MessageWindow* w) { message = w->text(); });
    btn("button_read")->click();
    EXPECT_EQ(message, "out of memory");
    EXPECT_EQ(window->progress().stripWidth(), 8175.0f);
    EXPECT_EQ(window->lastResult(), QString::fromUtf8("Thao tác không thành công"));
    EXPECT_TRUE(window->session().reconnectPending());
}

TEST_F(MainWindowTest, PositionsTheBarCannotShowAreSkipped)
{
    ProgressDisplay(*window).setProgressMax(1000);
    ProgressDisplay(*window).showProgress(500);
    // Skipped, not limited to the maximum: a limited 1001 would widen the strip to 8175, and a
    // limited -1 further down would shrink it to 0. Both times 500 of 1000, or 4087.5 twips, has
    // to stay.
    ProgressDisplay(*window).showProgress(1001);  // beyond the maximum
    EXPECT_EQ(window->progressBar()->value(), 500);
    EXPECT_EQ(window->progress().stripWidth(), 4087.5f);
    ProgressDisplay(*window).showProgress(-1);
    EXPECT_EQ(window->progress().stripWidth(), 4087.5f);

    // A maximum of 0 cannot be set; the last one stays.
    ProgressDisplay(*window).setProgressMax(0);
    // The width is a share of the maximum, so 0 could not be used as one. The following position
    // shows that the old 1000 is still in force: 1000 of 1000 fills the strip.
    EXPECT_EQ(window->progress().maximum(), 1000);
    ProgressDisplay(*window).showProgress(1000);
    EXPECT_EQ(window->progress().stripWidth(), 8175.0f);
}

TEST_F(MainWindowTest, ProgressBarVisibilityIsTrackedButNeverSeen)
{
    // Two different calls share the name: show() is the widget's and puts the window on screen,
    // show(SessionEvent) hands the window an event of the session.
    window->show();
    window->show(SessionEvent{SessionEvent::Kind::ProgressShown});
    // The flag and the screen are checked apart: the window notes the bar as visible, yet no part
    // of it may lie within the window's rectangle.
    EXPECT_TRUE(window->progressBarVisible());
    EXPECT_TRUE(window->progressBar()->visibleRegion().isEmpty() ||
                !window->rect().intersects(window->progressBar()->geometry()));
    window->show(SessionEvent{SessionEvent::Kind::Connected});
    EXPECT_FALSE(window->progressBarVisible());
}

// ---- Operation frame and handlers -----------------------------------------------------------

TEST_F(MainWindowTest, OperationButtonsRunTheirRegisteredHandler)
{
    window->show();
    std::map<QString, int> runs;
    // All seven are in kMcs51Set. That matters because a mouse click on a disabled button does
    // nothing, and its handler would not be counted.
    const QStringList operations{"button_read", "button_write", "button_verify", "button_lock",
                                 "button_signature", "button_open_file", "button_save_file"};
    for (const QString& name : operations)
        window->setOperation(MainButtonNamed(name).value(), [&runs, name, this](OperationContext& ctx) {
            // `name` is captured by value, since the loop variable is gone when the handler runs;
            // `runs` is captured by reference, so the counts reach the test.
            ++runs[name];
            // Addresses are compared, not contents: the context has to refer to the window's own
            // session objects, so that what a handler changes is changed for the window too.
            EXPECT_EQ(&ctx.selection, &window->session().selection());
            EXPECT_EQ(&ctx.frontEnd, static_cast<FrontEnd*>(window.get()));
            EXPECT_EQ(&ctx.reconnect, &window->session().reconnection());
            EXPECT_EQ(&ctx.state, &window->session().state());
            EXPECT_EQ(&ctx.buffer, &window->session().buffer());
            EXPECT_TRUE(window->session().running());
        });
    for (const QString& name : operations)
        QTest::mouseClick(btn(name), Qt::LeftButton);
    for (const QString& name : operations)
        EXPECT_EQ(runs[name], 1) << name.toStdString();
    // running() holds inside the handler only, and has to be false again once the clicks have
    // returned.
    EXPECT_FALSE(window->session().running());
    // The handler runs inside RunOperation: a handler that returns normally
    // leaves Timer1 as it found it.
    EXPECT_FALSE(window->session().reconnectPending());
}

TEST_F(MainWindowTest, OperationStartAndEndThroughTheHost)
{
    window->show();
    EXPECT_TRUE(window->windowEnabled());
    bool enabledWhileRunning = true;
    // The handler follows the course of an operation: set the maximum, cancel a pending reconnect,
    // report status and position, and ask for a reconnect at the end. Because of the cancel, a
    // reconnect pending afterwards comes from ReconnectLater alone.
    window->setOperation(MainButton::Read, [&](OperationContext& ctx) {
        ctx.progress.setProgressMax(ctx.state.flashSize);
        ctx.reconnect.cancel();
        ctx.progress.setStatus("reading");
        enabledWhileRunning = window->windowEnabled();
        ctx.progress.showProgress(512);
        ReconnectLater(ctx);
    });
    QTest::mouseClick(btn("button_read"), Qt::LeftButton);
    // Closed to commands while it runs, and after it until Timer1's
    // handshake has reconnected.
    EXPECT_FALSE(enabledWhileRunning);
    // The handler has returned, yet the window stays closed, because the reconnect it asked for is
    // still pending.
    EXPECT_FALSE(window->windowEnabled());
    EXPECT_EQ(window->statusLine()->text(), "reading");
    EXPECT_EQ(window->height(), 437);  // the height at start-up, the rows under the strip included
    EXPECT_TRUE(window->session().reconnectPending());
    // The maximum was the first chip's 1024 bytes, so 512 is half of 8175. A handler that returns
    // normally leaves its strip in place; only the failing one above is set back to idle.
    EXPECT_EQ(window->progress().stripWidth(), 4087.5f);
}

TEST_F(MainWindowTest, AStoppedOperationReconnectsThroughTimer1)
{
    // OperationStopped ends the operation without a message window. Nothing is queued here to
    // close one, so a modal window would keep click() from returning.
    window->setOperation(MainButton::Verify, [](OperationContext&) { throw OperationStopped(); });
    btn("button_verify")->click();
    EXPECT_TRUE(window->session().reconnectPending());
    EXPECT_EQ(window->statusLine()->text(), QString::fromUtf8("Đã dừng thao tác. Đang kết nối lại ..."));
}

// A main window on the emulated programmer, shown; its connect button clicked.
struct EmulatedWindow {
    // The handshake runs within the click at the end, so it is over when the constructor returns
    // and a test can look at the result at once.
    EmulatedWindow(FakeClock& clock, FakeEventPump& pump, ProgramExit& programEnd) : emulator(clock), main(emulator, clock, pump)
    {
        emulator.setExistingPorts({1});
        emulator.setProgrammerPorts({1});
        main.setExitAction(&programEnd);
        // The port is opened before the button is clicked. A constructor cannot use gtest's fatal
        // assertions, so the result is kept and each test asserts `opened` first.
        opened = emulator.open(1);
        main.show();
        main.findChild<QPushButton*>("button_connect")->click();
    }
    // Declared before `main`, which is built on it: members are built in this order and destroyed
    // in reverse, so the emulator outlives the window.
    EmulatorPort emulator;
    MainWindow main;
    bool opened = false;
};

TEST_F(MainWindowTest, ConnectButtonRunsTheHandshake)
{
    EmulatedWindow w(clock, pump, programEnd);
    ASSERT_TRUE(w.opened);
    MainWindow& main = w.main;
    EXPECT_EQ(main.statusLine()->text(), QString::fromUtf8("Đã kết nối máy nạp !"));
    EXPECT_TRUE(main.windowEnabled());
    EXPECT_FALSE(main.progressBarVisible());
    EXPECT_EQ(main.progressBar()->value(), 0);
    // Gathered by hand, because enabledButtons() looks at the fixture's window and this one is a
    // second window.
    QSet<QString> on;
    for (const QString& name : kAllButtons)
        if (main.findChild<QPushButton*>(name)->isEnabled())
            on.insert(name);
    EXPECT_EQ(on, kMcs51Set);
}

// The menu's blank check runs on the chip selected as a button's operation
// runs, reading the chip and leaving the image alone; its result stays on
// the status line.
TEST_F(MainWindowTest, BlankCheckFromTheMenu)
{
    EmulatedWindow w(clock, pump, programEnd);
    ASSERT_TRUE(w.opened);
    MainWindow& main = w.main;
    EmulatorPort& emulator = w.emulator;
    QTemporaryDir dir;
    // The settings file lies in the temporary folder, which is removed with `dir`, so the test
    // does not touch settings kept elsewhere.
    RememberedSettings settings(main, dir.filePath(QStringLiteral("corvena.ini")));
    auto* menu = new WindowMenu(main, settings);
    const ChipEntry* chip = FindChip(main.session().selection().chipName());  // the first chip, selected at start
    ASSERT_NE(chip, nullptr);
    main.session().buffer().text = "1234";

    for (const bool erased : {true, false}) {
        // One memory of FF throughout and one with a single 00 at address 10 hexadecimal; the
        // second message has to name exactly that address and value.
        QByteArray memory(chip->flashSize, char(0xFF));
        if (!erased)
            memory[0x10] = char(0x00);
        emulator.emulator().setFlash(chip->familyCode, chip->position, memory);
        // The handshake has already sent bytes to the emulator. Noting the count here lets the
        // check below look only at what this pass sent.
        const qsizetype before = emulator.emulator().received().size();
        // The message comes after the read, whose waits pass events: looked
        // for until it is there, then closed.
        QString shown;
        // A single zero timer, as in WhenMessageShown, would fire during the read, before there is
        // a message. This one looks again every 5 ms and stops itself once it has found and closed
        // the window.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<MessageWindow*>(QApplication::activeModalWidget())) {
                watch.stop();
                shown = w->text();
                w->okButton()->click();
            }
        });
        watch.start();
        // Returns only after the check has ended and its message has been closed. The stop that
        // follows ends the watch also when no message came, so it cannot close a window of the
        // next pass.
        menu->blankCheckAction()->trigger();
        watch.stop();
        EXPECT_TRUE(emulator.emulator().received().mid(before).contains('A'));
        const QString name = main.session().selection().chipName();
        if (erased) {
            // For the first chip %2 becomes 1024, while the last result gives the same size as 1
            // KB.
            EXPECT_EQ(shown, QStringLiteral(u"Chip %1 trống: cả %2 byte đều là FF.").arg(name).arg(chip->flashSize));
            EXPECT_EQ(main.lastResult(), QStringLiteral(u"Chip trống: %1, 1 KB").arg(name));
        } else {
            EXPECT_EQ(shown, QStringLiteral(u"Chip %1 không trống: địa chỉ 10H chứa 00.").arg(name));
            EXPECT_EQ(main.lastResult(), QStringLiteral(u"Chip không trống: %1, 10H").arg(name));
        }
        // The check reads the chip, but what it read must not replace the text in the buffer.
        EXPECT_EQ(main.session().buffer().text, QByteArray("1234"));
        EXPECT_TRUE(main.windowEnabled());
    }
}

// The handshake's every-tenth-attempt message does not hold the attempts up:
// a programmer that answers while it is shown is connected without anyone
// pressing OK, and the message goes then.
TEST_F(MainWindowTest, TheHandshakeGoesOnWhileItsMessageIsShown)
{
    EmulatorPort emulator(clock);
    emulator.setExistingPorts({1});
    emulator.setProgrammerPorts({1});
    // The programmer does not answer at first, so the attempts fail until the message comes up.
    // The watch below then lets it answer.
    emulator.emulator().knobs().silent = true;
    MainWindow main(emulator, clock, pump);
    main.setExitAction(&programEnd);
    ASSERT_TRUE(emulator.open(1));
    main.show();
    int shown = 0;
    int heldUp = 0;
    bool exitOffered = false;
    QTimer watch;
    // An interval of 0 lets the watch look on each pass of the event loop, while the handshake is
    // still running inside click().
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The message is expected to be non-modal and is fetched from the window. Should a modal
        // one be active instead, it is counted in heldUp, which has to stay 0.
        MessageWindow* message = main.noConnectionMessage();
        if (auto* modal = qobject_cast<MessageWindow*>(QApplication::activeModalWidget())) {
            message = modal;
            ++heldUp;
        }
        // Acts on the first sighting only, so `shown` ends at 1 however often the timer fires
        // while the message is up.
        if (!message || shown > 0)
            return;
        ++shown;
        exitOffered = message->exitVisible();
        emulator.emulator().knobs().silent = false;  // the programmer answers now
        if (heldUp)
            message->okButton()->click();  // the old way: nothing goes on until OK
    });
    watch.start();
    main.findChild<QPushButton*>("button_connect")->click();
    EXPECT_EQ(main.statusLine()->text(), QString::fromUtf8("Đã kết nối máy nạp !"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(heldUp, 0);
    EXPECT_TRUE(exitOffered);
    // Nobody pressed OK, so the handshake itself has to have taken the message down once it was
    // connected. The exit button was offered but not used, hence no exit is counted.
    EXPECT_EQ(main.noConnectionMessage(), nullptr);
    EXPECT_EQ(programEnd.count, 0);
}

TEST_F(MainWindowTest, Timer1TickRunsTheHandshake)
{
    EmulatorPort emulator(clock);
    emulator.setExistingPorts({2});
    emulator.setProgrammerPorts({2});
    MainWindow main(emulator, clock, pump);
    main.setExitAction(&programEnd);
    ASSERT_TRUE(emulator.open(2));
    main.show();
    // Makes a reconnect pending without waiting for the timer. The call to connect() below then
    // stands in for the tick, so the test needs no real time to pass.
    main.session().reconnection().later();
    ASSERT_TRUE(main.session().reconnectPending());
    main.session().connect();
    EXPECT_EQ(main.statusLine()->text(), QString::fromUtf8("Đã kết nối máy nạp !"));
    EXPECT_FALSE(main.session().reconnectPending());  // stopped by the handshake's success
    EXPECT_FALSE(main.session().connecting());
}

TEST_F(MainWindowTest, ALostPortIsClosedAndTimer1Reconnects)
{
    ASSERT_TRUE(port->open(4));
    // The status line is to name the port number and the device together, so the recording port is
    // given a device before the line is lost.
    port->device = QStringLiteral("/dev/ttyUSB2");
    // No operation is running, so the window itself reacts and has done so when the call returns:
    // the port is closed, a reconnect is pending and the status tells the reason.
    port->loseLine("device removed");
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(window->session().reconnectPending());
    EXPECT_EQ(window->statusLine()->text(),
              QString::fromUtf8("Mất kết nối với cổng COM 4 (/dev/ttyUSB2) : device removed"));
}

TEST_F(MainWindowTest, ALostPortDuringAnOperationIsLeftToTheOperation)
{
    ASSERT_TRUE(port->open(1));
    // Starts as true, so the check below fails also when the handler did not run at all.
    bool timerDuring = true;
    QString statusDuring;
    window->setOperation(MainButton::Read, [&](OperationContext& ctx) {
        ctx.reconnect.cancel();
        ctx.progress.setStatus("reading");
        // The same loss as in the test before, but now inside an operation: the window may neither
        // schedule a reconnect nor overwrite the status. Both are read right away, before the
        // operation ends.
        port->loseLine("unplugged");
        timerDuring = window->session().reconnectPending();
        statusDuring = window->statusLine()->text();
        ctx.link.send("N");  // fails: the operation ends through RunOperation
    });
    QString message;
    WhenMessageShown([&](MessageWindow* w) { message = w->text(); });
    btn("button_read")->click();
    EXPECT_FALSE(timerDuring);
    EXPECT_EQ(statusDuring, "reading");
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Mất kết nối với cổng COM 1")));
    // Once the failed send has ended the operation, the reconnect is scheduled after all, by the
    // operation's own ending.
    EXPECT_TRUE(window->session().reconnectPending());
}

TEST_F(MainWindowTest, SelectChipPositionOutsideTheListChangesNothing)
{
    // The first group has 13 chips, so 99 lies beyond the end. -1 is the index that an unmatched
    // text gives in the typing test, but passed in here it does not clear the selection either.
    window->session().selection().selectChipPosition(99);
    window->session().selection().selectChipPosition(-1);
    EXPECT_EQ(window->session().selection().chipName(), "AT89C1051");
    EXPECT_EQ(window->session().selection().selectedChipIndex(), 0);
}

// ---- Message window through the main window ------------------------------------------------------

TEST_F(MainWindowTest, MessagesThroughTheMainWindow)
{
    QString caption, text;
    // Starts as true, so that a false afterwards can only come from the window. Without the third
    // argument no exit button may be offered.
    bool exitShown = true;
    WhenMessageShown([&](MessageWindow* w) {
        caption = w->windowTitle();
        text = w->text();
        exitShown = w->exitVisible();
    });
    UserQuestions(*window).showMessage("Verify Ok !", "same");
    EXPECT_EQ(caption, "Verify Ok !");
    EXPECT_EQ(text, "same");
    EXPECT_FALSE(exitShown);

    WhenMessageShown([&](MessageWindow* w) {
        caption = w->windowTitle();
        exitShown = w->exitVisible();
    });
    // An empty caption becomes "Error", and true as the third argument adds the exit button.
    UserQuestions(*window).showMessage(QString(), "failed", true);
    EXPECT_EQ(caption, "Error");
    EXPECT_TRUE(exitShown);
}

TEST_F(MainWindowTest, ExitButtonClosesThePortAndEndsTheProgram)
{
    ASSERT_TRUE(port->open(1));
    // This click closes the message window by itself, so WhenMessageShown finds it hidden and
    // leaves the OK button alone.
    WhenMessageShown([](MessageWindow* w) { w->exitButton()->click(); });
    UserQuestions(*window).showMessage(QString(), "no programmer", true);
    EXPECT_EQ(programEnd.count, 1);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(MainWindowTest, ClosingTheWindowClosesThePortAndEndsTheProgram)
{
    ASSERT_TRUE(port->open(1));
    window->show();
    // A pending reconnect is set up first, since closing has to cancel it along with closing the
    // port. Otherwise the handshake could still start for a window that is closed.
    window->session().reconnection().later();
    window->close();
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(window->session().reconnectPending());
    EXPECT_EQ(programEnd.count, 1);
}

// ---- Hints -------------------------------------------------------------------------------------------

void MoveOver(QWidget* widget, QPoint at)
{
    // Builds a move without pressed buttons, with the position both in the widget's and in screen
    // coordinates. sendEvent delivers it before returning, so the status line can be read straight
    // afterwards.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(MainWindowTest, PointerHintsInTheStatusLine)
{
    // The surface hint names the port, so one has to be open. No device is set here, so no
    // brackets appear after COM 7.
    ASSERT_TRUE(port->open(7));
    window->show();
    const struct {
        const char* control;  // "" for the window's surface
        const char* status;
    } cases[] = {
        {"button_read", "Đọc dữ liệu từ Chip"},
        {"", "Đang làm việc ở COM 7 !"},
        {"button_write", "Nạp chương trình vào chip"},
        {"Command1", "Giới thiệu chương trình"},
        {"button_connect", "Thiết lập lại kết nối với bộ nạp"},
        {"button_test_IC", "Đang làm việc ở COM 7 !"},  // disabled: counts as the surface
        {"button_buffer", "Xem bộ đệm hiện tại"},
        {"button_clear", "Đang làm việc ở COM 7 !"},    // disabled for MCS51 chips
    };
    for (const auto& c : cases) {
        // An empty name has a terminating zero as its first character and so selects the window's
        // own surface; other names select a button.
        if (*c.control)
            MoveOver(btn(c.control), QPoint(5, 5));
        else
            MoveOver(window.get(), QPoint(3, 3));
        EXPECT_EQ(window->statusLine()->text(), QString::fromUtf8(c.status)) << c.control;
    }
    // Lists, labels and EEPROM buttons have no hint: the status line stays.
    ProgressDisplay(*window).setStatus("kept");
    // The event goes to the window itself, but at a point where the list lies. The surface hint
    // must not appear there, and the same holds for the place of the status line.
    MoveOver(window.get(), window->groupList()->geometry().center());
    MoveOver(window->groupList(), QPoint(5, 5));
    MoveOver(window.get(), window->statusLine()->geometry().center());
    EXPECT_EQ(window->statusLine()->text(), "kept");
}

// ---- File dialogs --------------------------------------------------------------------------------

TEST(MainWindowFilters, StoredFiltersBecomeQtFilters)
{
    // The stored form is a row of label|pattern| pairs. A label that shows its pattern in brackets
    // already is taken as it stands, leading blank included, and the separate pattern is dropped.
    EXPECT_EQ(QtFilters("Intel Bin (*.hex)|*.hex| Intel Bin (*.bin)|*.bin| All file (*.*)|*.*|"),
              (QStringList{"Intel Bin (*.hex)", " Intel Bin (*.bin)", " All file (*.*)"}));
    EXPECT_EQ(QtFilters("Intel Bin (*.bin)|*.bin| All file (*.*)|*.*|"),
              (QStringList{"Intel Bin (*.bin)", " All file (*.*)"}));
    // This label has no brackets, so the pattern is added to it, with the semicolon turned into
    // the blank that Qt expects between patterns.
    EXPECT_EQ(QtFilters("Text|*.txt;*.log|"), (QStringList{"Text (*.txt *.log)"}));
    EXPECT_TRUE(QtFilters("").isEmpty());
}

// The filter labels as the dialog's filter list shows them.
QStringList FilterLabels(QFileDialog* dialog)
{
    // "fileTypeCombo" is the name of the filter box inside Qt's own file dialog. Where there is no
    // such box the list stays empty.
    QStringList labels;
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < types->count(); ++i)
            labels << types->itemText(i);
    return labels;
}

TEST_F(MainWindowTest, SaveDialogSettingsAndTheLastNameOfferedAgain)
{
    const QString path = QDir::temp().filePath("corvena_dialog_test.bin");
    QString title;
    QStringList filters;
    QString selectedFilter;
    bool noOverwriteQuestion = false;
    // Starting values differ from the expected ones, so a callback that did not run cannot pass
    // for a dialog with the right settings.
    QString defaultSuffix = "unset";
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = FilterLabels(dialog);
        selectedFilter = dialog->selectedNameFilter();
        noOverwriteQuestion = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        defaultSuffix = dialog->defaultSuffix();
        // The selected filter is read before it is changed here. Entry 1 is " All file (*.*)", and
        // the choice has to come back with the same index, counted from 0.
        dialog->selectNameFilter(filters.value(1));
        ChooseInFileDialog(dialog, path);
    });
    const auto choice = window->askSaveFile();
    // Fatal, because `choice` is dereferenced below.
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(title, "Save file");
    EXPECT_EQ(filters, (QStringList{"Intel Bin (*.bin)", " All file (*.*)", " Intel HEX (*.hex *.ihx *.ihex)"}));
    EXPECT_EQ(selectedFilter, "Intel Bin (*.bin)");
    // The dialog is told not to ask before replacing a file, and the empty suffix means that it
    // adds nothing to a name typed without one.
    EXPECT_TRUE(noOverwriteQuestion);
    EXPECT_TRUE(defaultSuffix.isEmpty());
    EXPECT_EQ(QFileInfo(choice->path).fileName(), "corvena_dialog_test.bin");
    EXPECT_EQ(choice->filterIndex, 1);

    // The open dialog offers the name chosen last; cancel gives no choice.
    QString offered;
    QString openTitle;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        openTitle = dialog->windowTitle();
        offered = dialog->selectedFiles().value(0);
        filters = FilterLabels(dialog);
        selectedFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    // reject() ends the dialog without a choice. What it had offered was read before that, and has
    // to be the name accepted in the save dialog.
    EXPECT_FALSE(window->askOpenFile().has_value());
    EXPECT_EQ(openTitle, "Open file");
    EXPECT_EQ(QFileInfo(offered).fileName(), "corvena_dialog_test.bin");
    EXPECT_EQ(filters, (QStringList{"Intel Bin (*.hex)", " Intel Bin (*.bin)", " All file (*.*)"}));
    EXPECT_EQ(selectedFilter, "Intel Bin (*.hex)");
}

// The save dialog never offers the file just opened: it starts in that
// file's folder with no name, and offers again only a name saved before.
TEST_F(MainWindowTest, TheSaveDialogDoesNotOfferTheFileJustOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("program.hex");
    {
        // The inner block closes the file before the dialog is queued, so it is complete on disk
        // when the dialog is to choose it.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(":00000001FF\r\n");
    }
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ChooseInFileDialog(dialog, program);
    });
    ASSERT_TRUE(window->askOpenFile().has_value());

    QString nameOffered = "unset";
    QString folder;
    const QString saved = dir.filePath("saved.bin");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The name is read from the edit field, since selectedFiles() can give the folder when no
        // name is entered and would not show that the field is empty.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        nameOffered = name->text();
        folder = dialog->directory().absolutePath();
        ChooseInFileDialog(dialog, saved);
    });
    ASSERT_TRUE(window->askSaveFile().has_value());
    EXPECT_EQ(nameOffered, "");
    // The folder does follow the file opened, even though its name is not offered.
    EXPECT_EQ(folder, QFileInfo(program).absolutePath());

    // Opened again, then saved again: the name saved before is offered.
    QTimer::singleShot(0, [&] {
        ChooseInFileDialog(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), program);
    });
    // A second opening comes between the two save dialogs, so the saved name has to be remembered
    // apart from the name last opened. It counts from the moment it was chosen: nothing in this
    // test writes saved.bin.
    ASSERT_TRUE(window->askOpenFile().has_value());
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        nameOffered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    EXPECT_FALSE(window->askSaveFile().has_value());
    EXPECT_EQ(nameOffered, "saved.bin");
}

TEST_F(MainWindowTest, StopWaitingQuestion)
{
    const struct {
        bool stop;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        QString caption, text;
        QTimer::singleShot(0, [&] {
            // This question is a plain QMessageBox, so WhenMessageShown, which looks for a
            // MessageWindow, cannot serve here.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            // The button is found by its caption, which ties the captions to the answers: "Dừng"
            // has to give true and "Chờ tiếp" false. The click also ends the dialog, so that
            // askStopWaiting can return.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.stop ? "Dừng" : "Chờ tiếp"))
                    b->click();
        });
        // The argument is the number of seconds, which has to turn up in the text as "trong 8
        // giây".
        EXPECT_EQ(window->askStopWaiting(8), c.stop);
        EXPECT_EQ(caption, QString::fromUtf8("Bộ nạp không trả lời"));
        EXPECT_TRUE(text.contains(QString::fromUtf8("trong 8 giây"))) << text.toStdString();
    }
}

} // namespace
