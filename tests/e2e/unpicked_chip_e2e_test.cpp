// A chip name typed into the chip list's edit field: the exact name of a chip
// of the group picks that chip; any other text picks none, and then nothing
// that needs a chip reaches the programmer.

#include "window_rig.h"

#include "base/texts.h"

#include <QLineEdit>

namespace {

using namespace e2e;

class UnpickedChip : public WindowRig {
protected:
    void type(const QString& text)
    {
        QLineEdit* edit = window->chipList()->edit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(UnpickedChip, TypedTextThatNamesNoChipLetsNoOperationSendAnything)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATTiny13"));
    window->session().chipConfig() = ChipConfig{255, 0x6A, 0xFF, 0};
    window->session().buffer().text = QByteArray(64, 'A');

    type(QStringLiteral("ATMega8 "));
    ASSERT_EQ(window->session().selection().selectedChipIndex(), -1);

    // (The signature identifies the chip with none picked: below.)
    const MainButton needChip[] = {MainButton::Read, MainButton::Write,      MainButton::Verify,
                                   MainButton::Lock, MainButton::ReadEeprom, MainButton::WriteEeprom};
    const QString pickAChip = VniToUnicode(texts::kNoChipSelected);
    for (MainButton b : needChip) {
        SCOPED_TRACE(window->button(b)->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return received().endsWith('Y'); }, 5000));
        const qsizetype before = received().size();
        ModalDriver driver;
        std::vector<Shown> messages;
        driver.expect(TakeMessage(messages));
        window->button(b)->click();
        ASSERT_TRUE(waitConnected());
        ASSERT_TRUE(driver.done());
        EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(pickAChip)) << messages[0].text.toStdString();
        // At most the handshake that follows the refusal, never a command.
        QTest::qWait(100);
        const QByteArray since = received().mid(before);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(T+Y)*$")).match(QString::fromLatin1(since)).hasMatch())
            << since.toHex().constData();
        EXPECT_EQ(window->session().selection().selectedChipIndex(), -1);
    }
}

// With no chip picked the signature is read through the request of a chip
// every AVR answers, and the chip it names is picked; in the MCS51 group,
// whose chips answer in ways of their own, nothing is sent.
TEST_F(UnpickedChip, TheSignatureFindsTheChipWhereTheGroupAllowsIt)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    struct Case {
        const char* group;
        bool sent;
    };
    for (const Case c : {Case{kGroupAvr, true}, Case{kGroupMcs51, false}}) {
        SCOPED_TRACE(c.group);
        window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(c.group))));
        type(QStringLiteral("?"));
        ASSERT_EQ(window->session().selection().selectedChipIndex(), -1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received().endsWith('Y'); }, 5000));
        const qsizetype before = received().size();
        ModalDriver driver;
        std::vector<Shown> messages;
        driver.expect(TakeMessage(messages));
        window->button(MainButton::Signature)->click();
        ASSERT_TRUE(waitConnected());
        ASSERT_TRUE(driver.done());
        EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
        QTest::qWait(100);
        const QByteArray since = received().mid(before);
        EXPECT_EQ(since.contains('E'), c.sent) << since.toHex().constData();
        if (c.sent) {
            // The emulator answers as the chip the request names: ATMega8.
            EXPECT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, VniToUnicode(texts::kPickChipFirst));
            EXPECT_EQ(window->session().selection().selectedChipIndex(), -1);
        }
    }
}

TEST_F(UnpickedChip, TheExactNameOfAChipPicksItForTheFrameAndTheFuseWindowAlike)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATTiny13"));
    window->session().chipConfig() = ChipConfig{255, 225, 217, 255, QStringLiteral("ATMega8")};

    type(QStringLiteral("ATMega8"));
    EXPECT_EQ(window->session().selection().selectedChipIndex(), 8);
    EXPECT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));
    EXPECT_EQ(window->session().state().familyCode, 13);

    QStringList captions;
    ModalDriver driver;
    driver.expect([&](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        for (const QString& c : config->captions())
            captions << c;
        config->cancelButton()->click();
    });
    window->button(MainButton::Lock)->click();
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(captions.contains(QStringLiteral("RSTDISBL")));
    EXPECT_EQ(captions.indexOf(QStringLiteral("RSTDISBL")), 23);  // byte 3, bit 7 on an ATMega8
}

} // namespace
