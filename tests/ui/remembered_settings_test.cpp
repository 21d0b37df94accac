// What the main window keeps between runs, the recent files, files dropped on
// the window and the windows in English: through the real widgets, with the
// settings in a file of a temporary folder and the window made anew as a
// restart makes it.
#include "sim/fake_time.h"
#include "support/counting_exit.h"
#include "support/file_dialog_choice.h"
#include "support/recording_port.h"
#include "ui/checksum_line.h"
#include "ui/file_drop.h"
#include "ui/main_window.h"
#include "ui/remembered_settings.h"
#include "ui/window_language.h"
#include "ui/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The window and its settings, as the program starts them.
struct WindowRun {
    // The order matters: the settings are built on the window and the menu takes both, so window,
    // settings and menu are made in that sequence. restore() runs before the constructor returns,
    // so a run made over an existing file already shows the kept choices to the test.
    WindowRun(const QString& file)
    {
        window = std::make_unique<MainWindow>(port, clock, pump);
        window->setExitAction(&programEnd);
        window->connectOperations();
        settings = std::make_unique<RememberedSettings>(*window, file);
        settings->restore();
        menu = new WindowMenu(*window, *settings);
    }
    // The settings were built on the window, so they end first, while it still exists. Tests give
    // a run a block of its own where the end of the block has to act as the program's end.
    ~WindowRun()
    {
        settings.reset();
        window.reset();
    }

    // These four are handed to the window in the constructor and are declared ahead of it: members
    // are destroyed in reverse order, and the window must not outlive its port, clock, pump or
    // exit action.
    CountingExit programEnd;
    FakeClock clock;
    FakeEventPump pump;
    RecordingPort port;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<RememberedSettings> settings;
    WindowMenu* menu = nullptr;
};

// Vietnamese again whatever a test left.
struct VietnameseAfter {
    // The language belongs to the whole process, not to one window, so a test that switches it
    // would change the texts later tests compare. A destructor does the reset even when a failed
    // ASSERT returns early.
    ~VietnameseAfter() { SetWindowLanguage(WindowLanguage::Vietnamese); }
};

class RememberedSettingsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with paths below a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The path lies two folders deep and nothing here creates them, so a test that starts without
    // a file also needs the settings to make the folders.
    QString file() const { return dir.filePath("config/corvena/corvena.conf"); }

    // Makes the missing folders of the path and replaces a file that is already there, so the same
    // name can be written again and again. The file is closed when f goes out of scope, so the
    // bytes are on disk before the caller uses the returned path.
    QString makeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Chooses through the list widgets, as a user does, and the group first, because the chip is
    // then looked up in the chip list. A name that is not found gives a null item, which the last
    // check reports. That ASSERT leaves only this helper; the calling test goes on.
    static void selectChip(MainWindow& window, const QString& group, const QString& chip)
    {
        window.groupList()->setCurrentItem(window.groupList()->findItems(group, Qt::MatchExactly).value(0));
        auto* list = window.chipList()->list();
        list->setCurrentItem(list->findItems(chip, Qt::MatchExactly).value(0));
        ASSERT_EQ(window.session().selection().chipName(), chip);
    }

    QTemporaryDir dir;
};

TEST_F(RememberedSettingsTest, SelectionBoxesFoldersAndRecentFilesSurviveARestart)
{
    // One Intel HEX data record of four bytes at address 0000, then the end record. The checksum
    // makes the record sum to zero: 04+01+02+03+04 is 0E, and 0E+F2 is 100, whose low byte is 00.
    // The buffer then holds the data as the text "01020304".
    const QString program = makeFile("programs/blink.hex", ":0400000001020304F2\r\n:00000001FF\r\n");
    const QString savedTo = dir.filePath("saves/out.bin");
    QDir().mkpath(dir.filePath("saves"));
    {
        WindowRun first(file());
        // Start-up's choice while nothing is kept.
        EXPECT_EQ(first.window->session().selection().chipName(), "AT89C1051");
        // Group, chip and both boxes are moved away from what a start without a file gives, so the
        // second window can show them only by having read them. The lock box is first checked to
        // be enabled for this chip.
        selectChip(*first.window, "MCU Atmel AVR", "ATMega8");
        first.window->checkVerify()->setChecked(true);
        ASSERT_TRUE(first.window->checkLock()->isEnabled());
        first.window->checkLock()->setChecked(true);

        // A save dialog answered, then a file loaded through the open button.
        QTimer::singleShot(0, [&] {
            // The answer has to be queued before the dialog opens, because the call that opens it
            // returns only after it is closed. The zero timer fires inside the dialog's own event
            // loop, when the dialog is the active modal widget.
            ChooseInFileDialog(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), savedTo);
        });
        ASSERT_TRUE(first.window->askSaveFile().has_value());
        QTimer::singleShot(0, [&] {
            ChooseInFileDialog(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), program);
        });
        first.window->button(MainButton::OpenFile)->click();
        ASSERT_EQ(first.window->session().buffer().text, "01020304");
        // Only the opened program counts as recent; the name chosen in the save dialog just before
        // does not enter the list.
        EXPECT_EQ(first.settings->recentFiles(), QStringList{program});
    }
    ASSERT_TRUE(QFile::exists(file()));

    WindowRun second(file());
    EXPECT_EQ(second.window->session().selection().selectedGroup(), "MCU Atmel AVR");
    EXPECT_EQ(second.window->session().selection().chipName(), "ATMega8");
    EXPECT_EQ(second.window->session().selection().chipListText(), "ATMega8");
    EXPECT_EQ(second.window->session().selection().sizeChipCaption(), "8192");
    EXPECT_TRUE(second.window->checkVerify()->isChecked());
    EXPECT_TRUE(second.window->checkLock()->isChecked());
    // The two folders are kept apart: opening leads back to "programs" and saving to "saves",
    // although both dialogs were used in the same run.
    EXPECT_EQ(second.window->files().openFolder(), QFileInfo(program).absolutePath());
    EXPECT_EQ(second.window->files().saveFolder(), dir.filePath("saves"));
    EXPECT_EQ(second.settings->recentFiles(), QStringList{program});

    // The save dialog starts in the folder of the last save, with no name.
    QString folder;
    // The expected name is empty, so the variable starts with something else; otherwise the check
    // would also pass if the timer's code had never read the dialog.
    QString name = "unset";
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    EXPECT_FALSE(second.window->askSaveFile().has_value());
    EXPECT_EQ(folder, dir.filePath("saves"));
    EXPECT_EQ(name, "");
}

TEST_F(RememberedSettingsTest, AChipTheCatalogueLacksLeavesTheStartUpChoice)
{
    {
        // The inner block ends the QSettings object, which writes its values to the file, before
        // the window reads it.
        QSettings written(file(), QSettings::IniFormat);
        written.setValue("selection/group", "MCU Atmel AVR");
        written.setValue("selection/chip", "ATNoSuchChip");
        written.setValue("selection/lockAfterWrite", true);
    }
    WindowRun run(file());
    EXPECT_EQ(run.window->session().selection().selectedGroup(), "MCU Atmel AVR");
    // The kept group is still used although its chip is unknown; the choice then falls on the
    // first entry of that group's chip list.
    EXPECT_EQ(run.window->session().selection().chipName(), run.window->chipList()->itemText(0));
    // A serial EEPROM cannot be locked: its box stays clear.
    {
        // Only group and chip are replaced here. lockAfterWrite was set to true above and is not
        // written again, so the clear box expected below has to come from the chip.
        QSettings written(file(), QSettings::IniFormat);
        written.setValue("selection/group", "Serial");
        written.setValue("selection/chip", "24C02");
    }
    WindowRun serial(file());
    EXPECT_EQ(serial.window->session().selection().chipName(), "24C02");
    EXPECT_FALSE(serial.window->checkLock()->isChecked());
}

TEST_F(RememberedSettingsTest, RecentFilesLatestFirstWithoutRepeatsAndOpenedFromTheMenu)
{
    WindowRun run(file());
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << makeFile(QStringLiteral("f%1.bin").arg(i), QByteArray(16, char(i)));
    for (const QString& p : paths)
        emit run.window->fileLoaded(p);
    // The signal is emitted by hand, so the list is tested without loading anything. After files 0
    // to 9 the newest is 9; sending 3 again moves it to the front, which gives 3, 9, 8, 7 and so
    // on, with 3 listed once.
    emit run.window->fileLoaded(paths[3]);
    const QStringList recent = run.settings->recentFiles();
    ASSERT_EQ(recent.size(), RememberedSettings::kRecentCount);
    EXPECT_EQ(recent.first(), paths[3]);
    EXPECT_EQ(recent.mid(1, 3), (QStringList{paths[9], paths[8], paths[7]}));
    EXPECT_EQ(recent.count(paths[3]), 1);

    // The menu lists them; a file that is gone cannot be chosen.
    QFile::remove(paths[8]);
    // The signal that Qt sends before showing a menu is emitted without a popup. It comes after
    // the removal, so the entries are judged by what is on disk now: entry 0 is file 3, entry 1 is
    // file 9, and entry 2 is the removed file 8.
    emit run.menu->recentMenu()->aboutToShow();
    const QList<QAction*> actions = run.menu->recentMenu()->actions();
    ASSERT_EQ(actions.size(), RememberedSettings::kRecentCount);
    EXPECT_EQ(actions[0]->text(), paths[3]);
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[1]->trigger();
    // Loaded as `corvena FILE` loads one, once the window is idle.
    EXPECT_EQ(run.window->pendingFile(), paths[9]);
}

TEST_F(RememberedSettingsTest, AFileDroppedOnTheWindowIsOpenedAsTheCommandLineOpensIt)
{
    WindowRun run(file());
    const QString path = makeFile("dropped.hex", ":00000001FF\r\n");
    auto* target = run.window->findChild<FileDrop*>("file_drop");
    ASSERT_NE(target, nullptr);
    // Hands the URLs straight to the event filter and returns whether the event was accepted. The
    // filter's own result is a separate matter: it must be true for each of these events, refused
    // ones included, so the event goes no further.
    auto drop = [&, target](const QList<QUrl>& urls, QEvent::Type type) {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        // As the toolkit hands a drag to the window (the offscreen platform has no drags).
        EXPECT_TRUE(target->eventFilter(run.window.get(), &event));
        return event.isAccepted();
    };
    EXPECT_TRUE(run.window->acceptDrops());
    EXPECT_FALSE(drop({QUrl("https://example.org/a.hex")}, QEvent::DragMove));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(dir.path())}, QEvent::Drop));  // a folder
    EXPECT_TRUE(run.window->pendingFile().isEmpty());
    // One local file in the list is enough: the web address beside it does not spoil the drag,
    // while the same address alone was refused above.
    EXPECT_TRUE(drop({QUrl("https://example.org/a.hex"), QUrl::fromLocalFile(path)}, QEvent::DragMove));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(path)}, QEvent::Drop));
    EXPECT_EQ(run.window->pendingFile(), QFileInfo(path).absoluteFilePath());

    // Not while the window takes no input (here: a reconnect pending).
    run.window->openFileWhenIdle(QString());
    run.window->session().reconnection().later();
    EXPECT_FALSE(run.window->windowEnabled());
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path)}, QEvent::Drop));
    EXPECT_TRUE(run.window->pendingFile().isEmpty());
    run.window->session().reconnection().cancel();
    EXPECT_TRUE(run.window->windowEnabled());
}

TEST_F(RememberedSettingsTest, EnglishFromTheMenuOnTheRealWidgetsAndRemembered)
{
    // Declared before the run and so destroyed after it: the window is gone by the time the
    // language goes back.
    VietnameseAfter restore;
    WindowRun run(file());
    EXPECT_EQ(run.window->checkVerify()->text(), QString::fromUtf8("Tự động kiểm tra lại"));
    EXPECT_EQ(run.menu->recentMenu()->title(), QString::fromUtf8("File mở gần đây"));
    EXPECT_TRUE(run.menu->vietnameseAction()->isChecked());

    run.menu->englishAction()->trigger();
    EXPECT_EQ(CurrentWindowLanguage(), WindowLanguage::English);
    EXPECT_TRUE(run.menu->englishAction()->isChecked());
    EXPECT_EQ(run.window->checkVerify()->text(), "Verify after writing");
    EXPECT_EQ(run.window->checkLock()->text(), "Lock after writing");
    EXPECT_EQ(run.window->button(MainButton::Write)->toolTip(), "Write the program into the chip");
    EXPECT_EQ(run.menu->recentMenu()->title(), "Recent files");
    // Read from the file while the window is still open, so the choice has to be stored when the
    // menu entry is triggered, not at the program's end.
    EXPECT_EQ(RememberedSettings::LanguageIn(file()), WindowLanguage::English);

    // A window opened now speaks English: the buffer window's buttons.
    QString sample, clear;
    // The click below returns only when the buffer window closes, so its button texts are copied
    // from a queued call, which then closes it.
    QTimer::singleShot(0, [&] {
        auto* buffer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(buffer, nullptr);
        sample = buffer->findChild<QPushButton*>("test_inc_data")->text();
        clear = buffer->findChild<QPushButton*>("Clear_buffer")->text();
        buffer->close();
    });
    run.window->button(MainButton::Buffer)->click();
    EXPECT_EQ(sample, "Sample data");
    EXPECT_EQ(clear, "Clear the buffer");

    // The checksum line too, once there is an image.
    run.window->session().buffer().text = "0102";
    // The text was put into the buffer directly, so the line is refreshed by hand. The hex digits
    // 0102 are the bytes 01 and 02: their sum is 0003 and they lie at 0000 to 0001.
    run.window->retranslate();
    EXPECT_TRUE(run.window->checksumLine()->text().contains("16-bit sum 0003 (0000-0001H)"))
        << run.window->checksumLine()->text().toStdString();

    // Back to Vietnamese, remembered as well.
    run.menu->vietnameseAction()->trigger();
    EXPECT_EQ(run.window->checkVerify()->text(), QString::fromUtf8("Tự động kiểm tra lại"));
    EXPECT_EQ(RememberedSettings::LanguageIn(file()), WindowLanguage::Vietnamese);
}

// The program sequence's choice read back as kept; values edited by hand
// that do not parse or are out of range are named with their text, never
// replaced by a default that would write somewhere else.
TEST_F(RememberedSettingsTest, TheProgramSequenceSurvivesARestartAndBadValuesAreNamed)
{
    {
        WindowRun run(file());
        ProductionSetup setup;
        setup.chosen = true;
        setup.steps = {ProgramStep::BlankCheck, ProgramStep::Write, ProgramStep::Lock};
        setup.reloadFile = true;
        setup.serialOn = true;
        setup.place = {0x1FFC, 3, SerialByteOrder::Big};
        setup.increment = 7;
        setup.statePath = dir.filePath("numbers.state");
        setup.serialOverwrite = true;
        // The comma and the space are deliberate: an INI value with a bare comma is read by
        // QSettings as a list, so the path has to come back as one string.
        setup.logPath = dir.filePath("log, first.csv");
        setup.lockBytes = ConfigBytes{0xFC, 0xE1, 0xD9, 0xFF};
        setup.lockChip = QStringLiteral("ATMega8");
        setup.lockForce = true;
        ASSERT_TRUE(run.settings->setProduction(setup));
    }
    {
        WindowRun run(file());
        const ProductionSetup kept = run.settings->production();
        EXPECT_TRUE(kept.chosen);
        // bad maps a settings key to the text that could not be used, and is empty when everything
        // parsed. firstKey() is evaluated only if the check fails, which is when the map has an
        // entry.
        EXPECT_TRUE(kept.bad.isEmpty()) << kept.bad.firstKey().toStdString();
        EXPECT_EQ(kept.steps, (std::vector<ProgramStep>{ProgramStep::BlankCheck, ProgramStep::Write, ProgramStep::Lock}));
        EXPECT_TRUE(kept.reloadFile);
        EXPECT_TRUE(kept.serialOn);
        EXPECT_EQ(kept.place.address, 0x1FFC);
        EXPECT_EQ(kept.place.length, 3);
        EXPECT_EQ(kept.place.order, SerialByteOrder::Big);
        EXPECT_EQ(kept.increment, 7u);
        EXPECT_EQ(kept.statePath, dir.filePath("numbers.state"));
        EXPECT_TRUE(kept.serialOverwrite);
        EXPECT_EQ(kept.logPath, dir.filePath("log, first.csv"));
        EXPECT_EQ(kept.lockBytes, (ConfigBytes{0xFC, 0xE1, 0xD9, 0xFF}));
        EXPECT_EQ(kept.lockChip, QStringLiteral("ATMega8"));
        EXPECT_TRUE(kept.lockForce);
    }
    // Each row gives the line put into the file, the full key it has to be reported under, and the
    // text expected there. In "write,format,verify" one unknown step is enough for the whole list
    // to be named, commas included.
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"serialAddress=99999999999", "production/serialAddress", "99999999999"},
        {"serialAddress=0xZZ", "production/serialAddress", "0xZZ"},
        {"serialLength=9", "production/serialLength", "9"},
        {"serialIncrement=0", "production/serialIncrement", "0"},
        {"serial=maybe", "production/serial", "maybe"},
        {"steps=write,format,verify", "production/steps", "write,format,verify"},
        {"steps=format", "production/steps", "format"},
        {"lockBytes=FC,E1,GG", "production/lockBytes", "FC,E1,GG"},
    };
    for (const auto& c : cases) {
        // The file is rewritten for each row, so one bad value cannot show up in the next.
        // chosen=true is needed, because without it bad values are not reported, as the end of
        // this test shows.
        makeFile("config/corvena/corvena.conf", QByteArray("[production]\nchosen=true\n") + c.line + '\n');
        WindowRun run(file());
        const ProductionSetup edited = run.settings->production();
        EXPECT_EQ(edited.bad.value(QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.line;
    }
    // Nothing chosen yet: nothing to ask about.
    makeFile("config/corvena/corvena.conf", "[production]\nserialLength=9\n");
    // The same serialLength=9 that was named above gives no entry here, since the file has no
    // chosen key.
    WindowRun fresh(file());
    EXPECT_FALSE(fresh.settings->production().chosen);
    EXPECT_TRUE(fresh.settings->production().bad.isEmpty());
}

TEST(WindowLanguage, FromTheEnvironmentAsGettextReadsIt)
{
    // The order of the names is the order of the four columns in the table below; values[i] is put
    // into names[i].
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = qgetenv(names[i]);
    struct Case {
        const char* values[4];
        WindowLanguage language;
    };
    // An empty string counts as not set. The later rows set variables against each other: "vi:en"
    // in LANGUAGE wins over an English LANG by its first entry, LC_ALL wins over LC_MESSAGES and
    // LANG, and LC_MESSAGES wins over LANG. "C.UTF-8" gives the same language as no setting.
    const Case cases[] = {
        {{"", "", "", ""}, WindowLanguage::Vietnamese},
        {{"", "", "", "en_US.UTF-8"}, WindowLanguage::English},
        {{"", "", "", "vi_VN.UTF-8"}, WindowLanguage::Vietnamese},
        {{"", "", "", "C.UTF-8"}, WindowLanguage::Vietnamese},
        {{"en_GB:vi", "", "", "vi_VN.UTF-8"}, WindowLanguage::English},
        {{"vi:en", "", "", "en_US.UTF-8"}, WindowLanguage::Vietnamese},
        {{"", "en_US.UTF-8", "", "vi_VN.UTF-8"}, WindowLanguage::English},
        {{"", "", "en", "vi_VN"}, WindowLanguage::English},
        {{"", "vi_VN", "en", "en"}, WindowLanguage::Vietnamese},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            qputenv(names[i], c.values[i]);
        EXPECT_EQ(LanguageFromEnvironment(), c.language)
            << c.values[0] << "|" << c.values[1] << "|" << c.values[2] << "|" << c.values[3];
    }
    // The loop above uses EXPECT, which does not return on failure, so this step is reached even
    // when a row fails.
    for (int i = 0; i < 4; ++i)
        qputenv(names[i], saved[i]);
}

} // namespace

// The window's way to protocol 1: off by default, on from the menu for the
// session's link at once, and kept for the next start.
TEST(ClassicProtocolSetting, FromTheMenuToTheLinkAndKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("corvena.conf");
    {
        WindowRun run(file);
        auto* action = run.menu->findChild<QAction*>(QStringLiteral("classic_protocol"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_FALSE(action->isChecked());
        EXPECT_FALSE(run.window->session().link().classicProtocol());
        // trigger() flips a checkable action, so this turns the setting on, and the same call in
        // the second run turns it off again. The link is asked right after it, with no reconnect
        // or restart between.
        action->trigger();
        EXPECT_TRUE(run.window->session().link().classicProtocol());
    }
    {
        WindowRun run(file);
        auto* action = run.menu->findChild<QAction*>(QStringLiteral("classic_protocol"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isChecked());
        EXPECT_TRUE(run.window->session().link().classicProtocol());
        action->trigger();
        EXPECT_FALSE(run.window->session().link().classicProtocol());
    }
    // Read with a fresh QSettings after the run has ended. Switching off leaves the key in the
    // file with the value false, and the INI format keeps it as text, so it is compared as a
    // string.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("programmer/classic_protocol").toString(), "false");
}
