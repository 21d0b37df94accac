/*
 * Drives the fuse and lock bit window through its widgets and checks what reaches the caller's
 * FuseSelection. The window turns four bytes into check boxes, a tick standing for a 0 bit, and OK
 * turns the boxes back into bytes; leaving by Cancel or the close box writes nothing. Before bits
 * are offered, the bytes must come from the chip the window is opened for, and byte 1 must be 255;
 * otherwise a notice is given during construction and OK is disabled. For the ATMega8 a list of
 * clock presets sets several boxes at once.
 */
#include "ui/configuration_window.h"

#include "ops/user_questions.h"
#include "support/recording_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// Both notices are compared in full with the recorded messages, so a change of wording in the
// window has to be made here too.
const QString kLockedNotice = QStringLiteral("Hiện thời Chip này đang ở trạng thái Lock");
const QString kUnknownNotice = QStringLiteral("Chưa biết cấu hình của chip này: chưa đọc chữ ký chip. "
                                              "Xin nhận dạng chip (đọc chữ ký) trước khi đặt cấu hình.");

// A window opened the way the lock opens it, with the main window's messages recorded.
struct Opened {
    // The window writes to selection when OK is pressed. Members are destroyed in reverse order,
    // so selection, main and questions, declared before window, outlive it.
    FuseSelection selection;
    RecordingHost main;
    UserQuestions questions{main};
    QStringList notices;
    std::unique_ptr<ConfigurationWindow> window;

    // The bytes as an identification of `chip` left them, unless `readFrom`
    // names another chip ("" for none read since start-up).
    Opened(const ChipConfig& config, const QString& chip, FuseSelection start = {},
           std::optional<QString> readFrom = std::nullopt)
        : selection(start)
    {
        // Set before the window is built, because the notices come up during its construction. The
        // callback captures this, so an Opened has to stay where it was created.
        main.onShowMessage = [this](const RecordingHost::Message& m) { notices << m.text; };
        ChipConfig read = config;
        // Replaces whatever readFrom the given config carries. Without the last argument the bytes
        // count as read from this very chip; an empty string passed there is kept and does not
        // fall back to chip.
        read.readFrom = readFrom.value_or(chip);
        window = std::make_unique<ConfigurationWindow>(read, chip, selection, questions);
    }
    QCheckBox* box(int i) const { return window->box(i); }
    // Finds a box by its caption, which depends on the chip's layout. Boxes without a bit to offer
    // share the caption "0", so a real name has to match exactly one box; otherwise the
    // expectation fails and the first match, or null, comes back.
    QCheckBox* named(const char* name) const
    {
        std::vector<QCheckBox*> found;
        for (int i = 0; i < kFuseBoxCount; ++i)
            if (box(i)->text() == QLatin1String(name))
                found.push_back(box(i));
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? nullptr : found.front();
    }
    // Names of the ticked boxes of byte k, bit 0 first.
    QStringList tickedIn(int byteNumber) const
    {
        QStringList names;
        for (int j = 0; j < 8; ++j)
            if (box(FuseBoxIndex(byteNumber, j))->isChecked())
                names << box(FuseBoxIndex(byteNumber, j))->text();
        return names;
    }
};

TEST(ConfigurationWindow, WidgetsCarryTheirNamesTextsAndPlaces)
{
    Opened o(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"));
    ConfigurationWindow& w = *o.window;
    EXPECT_EQ(w.objectName(), QStringLiteral("Configuration_bits_AVR"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Configuration and Security bits"));

    for (int f = 0; f < 4; ++f) {
        auto* frame = w.findChild<QGroupBox*>(QStringLiteral("Frame1(%1)").arg(f));
        ASSERT_NE(frame, nullptr) << f;
        EXPECT_EQ(frame->title(), QStringLiteral("Byte %1").arg(f + 1));
        const int lefts[4] = {8, 136, 264, 392};
        EXPECT_EQ(frame->geometry(), QRect(lefts[f], 8, 121, 217));
    }
    for (int i = 0; i < kFuseBoxCount; ++i) {
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("Check1(%1)").arg(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box, w.box(i));
        EXPECT_EQ(box->parentWidget()->objectName(), QStringLiteral("Frame1(%1)").arg(i / 8));
        // Boxes in the first frame are indented by 16, those in the others by 8. The geometry is
        // relative to the frame: box 9 belongs to Frame1(1) and is second from the top, at 16 + 24
        // * 1 = 40.
        const int left = i < 8 ? 16 : 8;
        EXPECT_EQ(box->geometry(), QRect(left, 16 + 24 * (i % 8), 97, 17)) << i;
    }

    auto* cancel = w.findChild<QPushButton*>(QStringLiteral("button_cancel"));
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("button_ok"));
    auto* hint = w.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* clock = w.findChild<QComboBox*>(QStringLiteral("easy_Clock"));
    ASSERT_TRUE(cancel && ok && hint && clock);
    EXPECT_EQ(cancel->text(), QString::fromUtf8("Bỏ qua"));
    EXPECT_EQ(ok->text(), QString::fromUtf8("Đồng ý"));
    EXPECT_EQ(hint->text(), QString::fromUtf8("Đánh dấu chọn tương đương gán giá trị 0 cho bit"));
    EXPECT_EQ(cancel->geometry(), QRect(8, 232, 89, 33));
    EXPECT_EQ(ok->geometry(), QRect(96, 232, 89, 33));
    EXPECT_EQ(hint->geometry(), QRect(192, 232, 313, 33));
    // Under the buttons, in a window grown by the list's height: in sight.
    EXPECT_EQ(clock->geometry(), QRect(8, 272, 497, 25));
    EXPECT_EQ(w.size(), QSize(520, 305));
    // QRect::bottom() is top + height - 1, here 272 + 25 - 1 = 296, inside the height of 305.
    EXPECT_LE(clock->geometry().bottom(), w.height());
    EXPECT_FALSE(clock->isHidden());
    EXPECT_FALSE(clock->isEditable());
}

TEST(ConfigurationWindow, WithoutAPresetListTheWindowKeepsItsSizeAndTheListIsOutOfReach)
{
    // A name that is no chip's gets the same treatment as a chip without presets: the smaller
    // window, with the list hidden but still there.
    for (const char* chip : {"ATTiny13", "ATMega16", "AT90S2313", "NoSuchChip"}) {
        Opened o(ChipConfig{255, 225, 217, 255}, QString::fromLatin1(chip));
        EXPECT_EQ(o.window->size(), QSize(520, 274)) << chip;  // 7800 x 4110 twips
        EXPECT_TRUE(o.window->clockList()->isHidden()) << chip;
        o.window->show();
        o.window->okButton()->setFocus();
        // Tab from OK goes round to the first box, never to the hidden list.
        QTest::keyClick(o.window->okButton(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), o.window->clockList()) << chip;
    }
}

TEST(ConfigurationWindow, UnknownBytesOfferNothingToSend)
{
    // Here readFrom is the chip the bytes came from. The window compares it with the chip it is
    // opened for and, if they differ, offers nothing, whatever the bytes hold.
    struct Case {
        const char* what;
        ChipConfig config;
        QString readFrom;
    };
    // The first case has a lock byte of 0 as well, yet gets the unknown notice alone: the origin
    // of the bytes is judged before the lock byte. The other two have 255 there and would pass the
    // lock check, so it is their origin that stops them.
    const Case cases[] = {
        {"no signature read since start-up", ChipConfig{0, 0, 0, 0}, QString()},
        {"all ones, but never read", ChipConfig{255, 255, 255, 255}, QString()},
        {"the bytes of another chip", ChipConfig{255, 225, 217, 255}, QStringLiteral("ATTiny13")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start values differ from each other and from the config, so a write to the selection
        // would show.
        Opened o(c.config, QStringLiteral("ATMega8"), FuseSelection{1, 2, 3, 4, false}, c.readFrom);
        EXPECT_EQ(o.notices, QStringList{kUnknownNotice});
        EXPECT_TRUE(o.main.messages.front().caption.isEmpty());
        for (int i = 0; i < kFuseBoxCount; ++i) {
            EXPECT_FALSE(o.box(i)->isEnabled()) << i;
            EXPECT_FALSE(o.box(i)->isChecked()) << i;
        }
        EXPECT_FALSE(o.window->okButton()->isEnabled());
        EXPECT_TRUE(o.window->cancelButton()->isEnabled());
        EXPECT_TRUE(o.window->clockList()->isHidden());
        // OK cannot be pressed, by mouse or by keys: nothing is accepted.
        o.window->show();
        QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
        QTest::keyClick(o.window.get(), Qt::Key_Return);
        EXPECT_FALSE(o.selection.accepted);
        EXPECT_EQ(o.selection.byte1, 1);
    }
}

TEST(ConfigurationWindow, LockedChipOffersNothingToSend)
{
    // The bytes count as read from this chip, so byte 1 decides, and 0 means locked. Zero bits
    // would normally tick their boxes; in the locked state the boxes stay empty instead, because
    // the zeros say nothing about the chip's real settings.
    Opened o(ChipConfig{0, 0, 0, 0}, QStringLiteral("ATMega8"));
    ASSERT_EQ(o.notices.size(), 1);
    EXPECT_EQ(o.notices.front(), kLockedNotice);
    // A plain message: the "Error" caption, no exit button.
    EXPECT_TRUE(o.main.messages.front().caption.isEmpty());
    EXPECT_FALSE(o.main.messages.front().exitButton);
    for (int i = 0; i < kFuseBoxCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(o.box(i)->isEnabled());
        EXPECT_FALSE(o.box(i)->isChecked());
        EXPECT_EQ(o.box(i)->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(o.window->clockList()->count(), 0);
    EXPECT_FALSE(o.window->okButton()->isEnabled());
}

TEST(ConfigurationWindow, AnyLockByteButAllOnesGivesTheNotice)
{
    // The whole number is compared with 255, not its low eight bits: -1 has all of those set and
    // still counts as locked.
    const int lockBytes[] = {0, 1, 127, 254, 256, -1};
    for (int lock : lockBytes) {
        SCOPED_TRACE(lock);
        Opened o(ChipConfig{lock, 0, 0, 0}, QStringLiteral("ATTiny13"));
        EXPECT_EQ(o.notices, QStringList{kLockedNotice});
        EXPECT_EQ(o.tickedIn(2), QStringList());
        EXPECT_FALSE(o.box(FuseBoxIndex(2, 0))->isEnabled());
    }
    // With byte 1 at 255 there is no notice, even though the other three bytes are 0.
    Opened open(ChipConfig{255, 0, 0, 0}, QStringLiteral("ATTiny13"));
    EXPECT_TRUE(open.notices.isEmpty());
}

TEST(ConfigurationWindow, LockedStateSendsNothing)
{
    // The four bytes of all-empty boxes (255 each) were once accepted here,
    // bytes the user could neither see nor change.
    Opened o(ChipConfig{0, 12, 34, 56}, QStringLiteral("ATMega8"), FuseSelection{1, 2, 3, 4, false});
    o.window->show();
    QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
    EXPECT_EQ(o.selection.byte1, 1);
    EXPECT_EQ(o.selection.byte4, 4);
    EXPECT_FALSE(o.selection.accepted);
    o.window->cancelButton()->click();
    EXPECT_EQ(o.window->result(), QDialog::Rejected);
}

TEST(ConfigurationWindow, Atmega8TicksFromTheBytesRead)
{
    // 225 is 1110 0001, with zeros at bits 1 to 4, which gives ticks on three CKSEL boxes and
    // SUT0. 217 is 1101 1001, with zeros at bits 1, 2 and 5. 255 has no zeros and ticks nothing.
    Opened o(ChipConfig{255, 225, 217, 0}, QStringLiteral("ATMega8"));
    EXPECT_TRUE(o.notices.isEmpty());
    EXPECT_EQ(o.tickedIn(1), QStringList());
    EXPECT_EQ(o.tickedIn(2), (QStringList{"CKSEL1", "CKSEL2", "CKSEL3", "SUT0"}));
    EXPECT_EQ(o.tickedIn(3), (QStringList{"BOOTSZ0", "BOOTSZ1", "SPIEN"}));
    for (int j = 0; j < 8; ++j) {
        EXPECT_FALSE(o.box(FuseBoxIndex(4, j))->isEnabled()) << j;
        EXPECT_EQ(o.box(FuseBoxIndex(4, j))->text(), QStringLiteral("0"));
    }
    // Lock byte: bits 0 to 5 enabled, 6 and 7 not.
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(o.box(FuseBoxIndex(1, j))->isEnabled(), j < 6) << j;
}

TEST(ConfigurationWindow, Attiny15EnablesOnlyItsBits)
{
    Opened o(ChipConfig{255, 255, 255, 255}, QStringLiteral("ATTiny15"));
    // Collected in a set, so the order of the boxes does not matter. All eight names come from
    // bytes 1 and 2, since the loop further down finds each box of bytes 3 and 4 disabled.
    std::set<QString> enabled;
    for (int i = 0; i < kFuseBoxCount; ++i)
        if (o.box(i)->isEnabled())
            enabled.insert(o.box(i)->text());
    EXPECT_EQ(enabled, (std::set<QString>{"LB1", "LB2", "CKSEL0", "CKSEL1", "RSTDISBL", "SPIEN", "BODEN",
                                          "BODLEVEL"}));
    for (int i = FuseBoxIndex(3, 0); i < kFuseBoxCount; ++i) {
        EXPECT_FALSE(o.box(i)->isEnabled()) << i;
        EXPECT_EQ(o.box(i)->text(), QStringLiteral("0")) << i;
    }
}

TEST(ConfigurationWindow, At90s1200AndAt90s2313DifferOnlyInOneCaption)
{
    // 0xDE is 1101 1110, with zeros at bits 0 and 5, so in byte 2 the box whose caption differs
    // and the SPIEN box are both ticked. The comparison therefore covers ticked and empty boxes.
    Opened a(ChipConfig{255, 0xDE, 0xAD, 0xBE}, QStringLiteral("AT90S1200"));
    Opened b(ChipConfig{255, 0xDE, 0xAD, 0xBE}, QStringLiteral("AT90S2313"));
    for (int i = 0; i < kFuseBoxCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.box(i)->isEnabled(), b.box(i)->isEnabled());
        EXPECT_EQ(a.box(i)->isChecked(), b.box(i)->isChecked());
        if (i != FuseBoxIndex(2, 0)) {
            EXPECT_EQ(a.box(i)->text(), b.box(i)->text());
        }
    }
    EXPECT_EQ(a.box(FuseBoxIndex(2, 0))->text(), QStringLiteral("RCEN"));
    EXPECT_EQ(b.box(FuseBoxIndex(2, 0))->text(), QStringLiteral("FSTRT"));
    EXPECT_EQ(a.box(FuseBoxIndex(2, 5))->text(), QStringLiteral("SPIEN"));
}

TEST(ConfigurationWindow, ChipWithoutLayoutKeepsTicksButNoNames)
{
    // Chip names are matched with their case: "atmega8" finds no layout although "ATMega8" has
    // one. The ticks still follow the bytes, so 0x0F ticks bits 4 to 7 of byte 2 and 0xF0 ticks
    // bits 0 to 3 of byte 3.
    Opened o(ChipConfig{255, 0x0F, 0xF0, 0x00}, QStringLiteral("atmega8"));
    EXPECT_TRUE(o.notices.isEmpty());
    for (int i = 0; i < kFuseBoxCount; ++i) {
        EXPECT_FALSE(o.box(i)->isEnabled()) << i;
        EXPECT_EQ(o.box(i)->text(), QStringLiteral("0")) << i;
    }
    EXPECT_EQ(o.window->ticks(), TicksFromConfig(ChipConfig{255, 0x0F, 0xF0, 0x00}));
    EXPECT_EQ(o.window->clockList()->count(), 0);
}

TEST(ConfigurationWindow, DisabledBoxKeepsTheChipsBit)
{
    // ATMega8: byte 4 has no bits to offer; its bits are 0000 1111 on the chip.
    Opened o(ChipConfig{255, 225, 217, 0x0F}, QStringLiteral("ATMega8"));
    QCheckBox* bit7 = o.box(FuseBoxIndex(4, 7));
    ASSERT_FALSE(bit7->isEnabled());
    EXPECT_TRUE(bit7->isChecked());
    // A mouse click and the Space key are the user's two ways to toggle a box; a disabled box must
    // ignore both.
    QTest::mouseClick(bit7, Qt::LeftButton);
    QTest::keyClick(bit7, Qt::Key_Space);
    EXPECT_TRUE(bit7->isChecked());
    QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
    // OK builds the byte from all eight boxes, disabled ones included: the ticks on bits 4 to 7
    // become zeros, which gives 0x0F. If disabled boxes were left empty, the byte would come out
    // as 255 and change bits the user was not offered.
    EXPECT_EQ(o.selection.byte4, 0x0F);
}

TEST(ConfigurationWindow, OkWithoutChangesReproducesTheBytes)
{
    // Byte 1 is 255 throughout, because with another value OK would be disabled. The other bytes
    // cover all ones, all zeros and mixed patterns, so that a bit lost between byte and box shows
    // up, whether or not its box is enabled.
    const ChipConfig configs[] = {{255, 225, 217, 255}, {255, 225, 217, 0}, {255, 0, 0, 0}, {255, 0x5A, 0xA5, 0x3C}};
    const char* chips[] = {"ATMega8", "ATTiny13", "ATTiny15", "ATMega644", "AT89C51"};
    for (const char* chip : chips) {
        for (const ChipConfig& config : configs) {
            SCOPED_TRACE(testing::Message() << chip << " " << config.byte2 << " " << config.byte4);
            Opened o(config, QString::fromLatin1(chip));
            QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
            EXPECT_EQ(o.selection.byte1, config.byte1);
            EXPECT_EQ(o.selection.byte2, config.byte2);
            EXPECT_EQ(o.selection.byte3, config.byte3);
            EXPECT_EQ(o.selection.byte4, config.byte4);
            EXPECT_TRUE(o.selection.accepted);
        }
    }
}

TEST(ConfigurationWindow, TickingCksel0ChangesByte2From225To224)
{
    Opened o(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"));
    QCheckBox* cksel0 = o.named("CKSEL0");
    ASSERT_NE(cksel0, nullptr);
    ASSERT_FALSE(cksel0->isChecked());
    // The new tick turns bit 0 from 1 to 0, so byte 2 goes from 225 to 225 - 1 = 224, while the
    // other three bytes come back as they were read.
    QTest::mouseClick(cksel0, Qt::LeftButton);
    ASSERT_TRUE(cksel0->isChecked());
    QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
    EXPECT_EQ(o.selection.byte1, 255);
    EXPECT_EQ(o.selection.byte2, 224);
    EXPECT_EQ(o.selection.byte3, 217);
    EXPECT_EQ(o.selection.byte4, 255);
    EXPECT_TRUE(o.selection.accepted);
}

TEST(ConfigurationWindow, CancelAndCloseBoxLeaveTheSelectionAlone)
{
    // Both start values of accepted are tried. Leaving without OK does not clear an earlier true,
    // so a caller that reuses a selection has to reset the flag before it opens the window.
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        {
            Opened o(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"), FuseSelection{11, 22, 33, 44, accepted});
            QTest::mouseClick(o.named("CKSEL0"), Qt::LeftButton);
            QTest::mouseClick(o.window->cancelButton(), Qt::LeftButton);
            EXPECT_EQ(o.window->result(), QDialog::Rejected);
            EXPECT_EQ(o.selection.byte1, 11);
            EXPECT_EQ(o.selection.byte2, 22);
            EXPECT_EQ(o.selection.byte3, 33);
            EXPECT_EQ(o.selection.byte4, 44);
            EXPECT_EQ(o.selection.accepted, accepted);
        }
        {
            Opened o(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"), FuseSelection{11, 22, 33, 44, accepted});
            // Shown first, so that close() acts on a visible window as the close box does.
            o.window->show();
            QTest::mouseClick(o.named("CKSEL0"), Qt::LeftButton);
            EXPECT_TRUE(o.window->close());
            EXPECT_FALSE(o.window->isVisible());
            EXPECT_EQ(o.selection.byte2, 22);
            EXPECT_EQ(o.selection.accepted, accepted);
        }
    }
}

TEST(ConfigurationWindow, ClockListOnlyForAtmega8AndUnselectedAtFirst)
{
    Opened mega8(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"));
    EXPECT_EQ(mega8.window->clockList()->count(), 13);
    // Index -1 means that no entry is selected, so opening the window applies no preset and the
    // ticks stay those of the bytes read.
    EXPECT_EQ(mega8.window->clockList()->currentIndex(), -1);
    EXPECT_EQ(mega8.window->clockList()->itemText(5), QStringLiteral("Ext RCosc , Frequency ~100Khz"));
    EXPECT_EQ(mega8.window->windowTitle(), QStringLiteral("Configuration and Security bits"));
    // Filling the list changed no box.
    EXPECT_EQ(mega8.window->ticks(), TicksFromConfig(ChipConfig{255, 225, 217, 255}));

    // ATMega88 and ATMega8515 begin with "ATMega8", so comparing just the start of the name would
    // give them a list of presets that is not theirs.
    for (const char* chip : {"ATMega16", "ATMega88", "ATTiny13", "ATMega8515"}) {
        Opened other(ChipConfig{255, 225, 217, 255}, QString::fromLatin1(chip));
        EXPECT_EQ(other.window->clockList()->count(), 0) << chip;
    }
}

// Ticks of the byte-2 boxes of an ATMega8 window, bit 7 first ("x" tick, "." empty).
QString Byte2(const Opened& o)
{
    QString text;
    for (int j = 7; j >= 0; --j)
        text += o.box(FuseBoxIndex(2, j))->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
    return text;
}

TEST(ConfigurationWindow, PresetsSetTheClockBoxesAndKeepTheCaption)
{
    struct Case {
        int index;
        int byte2;          // before
        const char* after;  // byte 2 after, bit 7 first
        bool ckoptEmptied = false;  // CKOPT (byte 3 bit 4, programmed in 0xC9) unprogrammed
    };
    // Bit 7 comes first in the patterns: BODLEVEL, BODEN, SUT1, SUT0, then CKSEL3 down to CKSEL0.
    // Entry 1 from 0x00 shows that a preset empties boxes as well as ticking them: bits 7 and 6
    // keep their ticks, SUT 10 empties bit 5, and CKSEL 0001 empties bit 0, which leaves
    // "xx.xxxx.". Entries 0 and 9 set CKSEL alone and keep SUT, so they are tried from different
    // SUT values.
    const Case cases[] = {
        {1, 0xFF, "...xxxx."},   // SUT 10, CKSEL 0001
        {1, 0x00, "xx.xxxx."},
        {0, 0xEF, "...xxxxx"},   // SUT kept (10), CKSEL 0000
        {0, 0xDF, "..x.xxxx"},   // SUT kept (01)
        {9, 0xEF, "...x.xx."},   // SUT kept, CKSEL 1001
        {9, 0x10, "xxx..xx."},
        {10, 0xA5, ".xxx.x..", true},  // SUT 00, CKSEL 1011: resonator 0.4-0.9 MHz
        {11, 0xA5, ".x....x.", true},  // SUT 11, CKSEL 1101: crystal 0.9-3 MHz
        {12, 0x5A, "x.......", true},  // SUT 11, CKSEL 1111: crystal 3-8 MHz
        {8, 0xFF, "..xx.xxx"},
        {5, 0xFF, "..xxx.x."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.index << " from " << c.byte2);
        // 0xC9 is 1100 1001. Its bit 4 is 0, so CKOPT starts ticked and a preset that empties it
        // can be told from one that leaves it alone.
        Opened o(ChipConfig{255, c.byte2, 0xC9, 255}, QStringLiteral("ATMega8"));
        const FuseTicks before = o.window->ticks();
        ASSERT_TRUE(o.named("CKOPT")->isChecked());
        // The index moves away from -1, so the combo box reports a change of index and the preset
        // is applied without any user action.
        o.window->clockList()->setCurrentIndex(c.index);
        EXPECT_EQ(o.window->windowTitle(), QStringLiteral("Configuration and Security bits"));
        EXPECT_EQ(Byte2(o), QString::fromLatin1(c.after));
        EXPECT_EQ(o.named("CKOPT")->isChecked(), !c.ckoptEmptied);
        // Boxes of the other bytes are untouched, but for CKOPT.
        const FuseTicks after = o.window->ticks();
        for (int i = 0; i < kFuseBoxCount; ++i) {
            // i / 8 is 1 for the boxes of byte 2, which were compared as a whole above. CKOPT is
            // picked out by its caption because it lies in byte 3 and has its own check.
            if (i / 8 != 1 && o.box(i)->text() != QLatin1String("CKOPT")) {
                EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
            }
        }
    }
}

TEST(ConfigurationWindow, PresetThenUserEditThenOk)
{
    Opened o(ChipConfig{255, 0xFF, 217, 255}, QStringLiteral("ATMega8"));
    o.window->clockList()->setCurrentIndex(4);  // CKSEL 0100, SUT 10
    EXPECT_EQ(Byte2(o), QStringLiteral("...xx.xx"));
    // The preset leaves 1110 0100, 0xE4. Ticking BODEN clears bit 6 and gives 0xA4; CKSEL0 was
    // ticked by the preset, so the click empties it and sets bit 0, which gives 0xA5. Edits made
    // after a preset are thus kept by OK.
    QTest::mouseClick(o.named("BODEN"), Qt::LeftButton);
    QTest::mouseClick(o.named("CKSEL0"), Qt::LeftButton);
    QTest::mouseClick(o.window->okButton(), Qt::LeftButton);
    EXPECT_EQ(o.selection.byte2, 0xA5);  // 1010 0101
    EXPECT_EQ(o.selection.byte3, 217);
    EXPECT_TRUE(o.selection.accepted);
}

TEST(ConfigurationWindow, ChoosingTheShownEntryAgainReappliesIt)
{
    Opened o(ChipConfig{255, 0xFF, 217, 255}, QStringLiteral("ATMega8"));
    QComboBox* clock = o.window->clockList();
    clock->setCurrentIndex(2);
    EXPECT_EQ(Byte2(o), QStringLiteral("...xxx.x"));
    QTest::mouseClick(o.named("CKSEL1"), Qt::LeftButton);
    EXPECT_EQ(Byte2(o), QStringLiteral("...xxxxx"));
    // Setting index 2 once more would report nothing, as the index does not change. The activated
    // signal is sent even for the entry already shown, so the window has to act on it too, or the
    // edit of CKSEL1 could not be undone from the list.
    emit clock->activated(2);  // the user picks the entry already shown
    EXPECT_EQ(Byte2(o), QStringLiteral("...xxx.x"));
}

TEST(ConfigurationWindow, KeyboardChoiceAppliesTheEntry)
{
    Opened o(ChipConfig{255, 0xFF, 217, 255}, QStringLiteral("ATMega8"));
    QComboBox* clock = o.window->clockList();
    clock->setCurrentIndex(2);
    // Entry 2 has CKSEL 0010 and entry 3 has 0011, so the key press empties the box of bit 0 and
    // leaves the others as they were.
    QTest::keyClick(clock, Qt::Key_Down);
    EXPECT_EQ(clock->currentIndex(), 3);
    EXPECT_EQ(o.window->windowTitle(), QStringLiteral("Configuration and Security bits"));
    EXPECT_EQ(Byte2(o), QStringLiteral("...xxx.."));
}

TEST(ConfigurationWindow, FocusGoesFromButtonOkToTheClockList)
{
    Opened o(ChipConfig{255, 225, 217, 255}, QStringLiteral("ATMega8"));
    // The next widget in the focus chain that takes focus by the Tab key.
    auto nextTabStop = [](QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(nextTabStop(o.window->cancelButton()), o.window->okButton());
    EXPECT_EQ(nextTabStop(o.window->okButton()), o.window->clockList());
}

TEST(ConfigurationWindow, RunShowsTheWindowModallyAndOkWritesTheSelection)
{
    FuseSelection selection{};
    QStringList notices;
    // Queued before Run is called, because Run blocks until the window closes; the timer fires
    // inside the window's event loop, and the click on OK is what ends it.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<ConfigurationWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->box(FuseBoxIndex(3, 3)), Qt::LeftButton);  // EESAVE
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    RecordingHost main;
    UserQuestions questions{main};
    main.onShowMessage = [&](const RecordingHost::Message& m) { notices << m.text; };
    // The fifth field names the chip the bytes were read from. It has to equal the chip argument,
    // or the window would give its unknown notice and keep OK disabled.
    ConfigurationWindow::Run(nullptr, ChipConfig{255, 225, 217, 255, QStringLiteral("ATMega8")}, QStringLiteral("ATMega8"), selection, questions);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(selection.accepted);
    // 217 has bit 3 set, worth 8; ticking its box makes the bit 0 and the byte 209.
    EXPECT_EQ(selection.byte3, 217 - 8);
    EXPECT_EQ(selection.byte2, 225);
}

TEST(ConfigurationWindow, RunShowsTheLockedNoticeBeforeTheWindow)
{
    FuseSelection selection{5, 6, 7, 8, false};
    QStringList notices;
    // Starts as true, so the check at the end also fails if no notice is given at all. The
    // callback sets it to false and then looks for a visible window of that name among the
    // top-level widgets.
    bool windowVisibleDuringNotice = true;
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<ConfigurationWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    });
    RecordingHost main;
    UserQuestions questions{main};
    main.onShowMessage = [&](const RecordingHost::Message& m) {
        notices << m.text;
        windowVisibleDuringNotice = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Configuration_bits_AVR") && w->isVisible())
                windowVisibleDuringNotice = true;
    };
    ConfigurationWindow::Run(nullptr, ChipConfig{0, 0, 0, 0, QStringLiteral("ATMega8")}, QStringLiteral("ATMega8"), selection, questions);
    EXPECT_EQ(notices, QStringList{kLockedNotice});
    EXPECT_FALSE(windowVisibleDuringNotice);
    EXPECT_FALSE(selection.accepted);
    EXPECT_EQ(selection.byte1, 5);
}

TEST(ConfigurationWindow, BackgroundPictureFillsTheWindow)
{
    QPixmap picture(4, 4);
    picture.fill(Qt::darkCyan);
    FuseSelection selection;
    RecordingHost main;
    UserQuestions questions{main};
    ConfigurationWindow w(ChipConfig{255, 255, 255, 255}, QStringLiteral("ATMega8"), selection, questions, picture);
    EXPECT_TRUE(w.autoFillBackground());
    // The picture is held as the texture of the palette's Window brush. It has a single colour, so
    // comparing one pixel is enough.
    EXPECT_EQ(w.palette().brush(QPalette::Window).texture().toImage().pixelColor(1, 1), QColor(Qt::darkCyan));
}

} // namespace
