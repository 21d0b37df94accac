// Identify, configure and lock an ATMega8 through the real main window, the
// real configuration window and QSerialPort, with corvena-sim on a
// pseudo-terminal as the programmer.

#include "window_rig.h"

#include <QMessageBox>

namespace {

using namespace e2e;

class LockEndToEnd : public WindowRig {};

// The box of the configuration window with this caption; none when no box has it.
QCheckBox* BoxCaptioned(ConfigurationWindow* config, const QString& caption)
{
    const auto captions = config->captions();
    const auto it = std::find(captions.begin(), captions.end(), caption);
    return it == captions.end() ? nullptr : config->box(int(it - captions.begin()));
}

TEST_F(LockEndToEnd, IdentifyConfigureLockAndIdentifyAgain)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());

    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("ATMega8"));
    const QString atmel = VniToUnicode(" Ha4ng sa3n xua61t Atmel ");

    // 1. Identification: the chip's configuration comes with its signature.
    ModalDriver driver;
    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->button(MainButton::Signature)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(messages[0].text, QStringLiteral("1E9307E1D9FFFF\r%1\rFlash 8kb\rATMega8").arg(atmel));
    EXPECT_EQ(window->session().chipConfig(), (ChipConfig{255, 225, 217, 255}));
    EXPECT_EQ(window->chipList()->currentIndex(), 8);

    // 2. Lock: tick CKSEL0 (bit 0 of byte 2) in the configuration window, OK.
    bool ckselWasTicked = true;
    driver.expect([&](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        QCheckBox* box = BoxCaptioned(config, QStringLiteral("CKSEL0"));
        ASSERT_NE(box, nullptr);
        ckselWasTicked = box->isChecked();
        box->setChecked(true);
        config->okButton()->click();
    });
    // A clock bit changes: the lock-out question, answered yes.
    QString question;
    driver.expect([&](QWidget* modal) {
        auto* confirm = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        question = confirm->text();
        confirm->button(QMessageBox::Yes)->click();
    });
    driver.expect(TakeMessage(messages));  // the lock's result
    driver.expect(TakeMessage(messages));  // the identification after it
    window->button(MainButton::Lock)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    EXPECT_FALSE(ckselWasTicked);  // E1: CKSEL0 unprogrammed
    EXPECT_TRUE(question.contains(QStringLiteral("CKSEL0 (byte 2, bit 0): 1 -> 0"))) << question.toStdString();

    const FuseSelection& chosen = window->session().fuses();
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.byte1, 0xFF);
    EXPECT_EQ(chosen.byte2, 0xE0);
    EXPECT_EQ(chosen.byte3, 0xD9);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].caption, QStringLiteral("Successful Lock bit !"));
    // Only a clock bit changed, no lock bit: the chip is not called locked.
    EXPECT_EQ(messages[1].text, QStringLiteral(u"Đã ghi các byte cấu hình vào ATMega8 !"));
    // 3. The next identification shows the configuration the lock wrote.
    EXPECT_EQ(messages[2].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(messages[2].text, QStringLiteral("1E9307E0D9FFFF\r%1\rFlash 8kb\rATMega8").arg(atmel));
    EXPECT_EQ(window->session().chipConfig(), (ChipConfig{255, 224, 217, 255}));

    // The programmer received "D", the frame (size in bytes) and exactly the
    // three bytes chosen, then the handshake of the Timer1 tick in the pause
    // ("T" until "OK", then "Y"), then the signature command.
    const QByteArray line = received();
    const QByteArray lock = Frame('D', {13, 8, 0, 32, 0});
    ASSERT_EQ(line.count(lock), 1) << line.toHex().constData();
    const qsizetype at = line.indexOf(lock);
    EXPECT_EQ(line.mid(at + lock.size(), 3), QByteArray::fromHex("FFE0D9"));
    const QByteArray after = line.mid(at + lock.size() + 3);
    const QByteArray identify = Frame('E', {13, 8, 0, 32, 0});
    ASSERT_TRUE(after.contains(identify)) << after.toHex().constData();
    const QByteArray between = after.left(after.indexOf(identify));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T+Y$")).match(QString::fromLatin1(between)).hasMatch())
        << after.toHex().constData();
    EXPECT_EQ(line.count(identify), 2);
}

TEST_F(LockEndToEnd, ALockOutIsSentOnlyAfterYesAndNoIsTheDefault)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);

    ModalDriver driver;
    std::vector<Shown> messages;
    driver.expect(TakeMessage(messages));
    window->button(MainButton::Signature)->click();
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(window->session().chipConfig(), (ChipConfig{255, 225, 217, 255}));

    // RSTDISBL ticked (programmed), OK; the question comes with No as its
    // default, and Enter answers it.
    QString question;
    bool noIsDefault = false;
    driver.expect([&](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        QCheckBox* box = BoxCaptioned(config, QStringLiteral("RSTDISBL"));
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        config->okButton()->click();
    });
    driver.expect([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        question = box->text();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().endsWith('Y'); }, 5000));
    const qsizetype before = received().size();
    window->button(MainButton::Lock)->click();
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(question.contains(QStringLiteral("RSTDISBL (byte 3, bit 7): 1 -> 0"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Cũ: FF E1 D9\nMới: FF E1 59"))) << question.toStdString();
    // No is a cancel: nothing went to the programmer, the window is usable.
    EXPECT_TRUE(window->windowEnabled());
    EXPECT_FALSE(window->session().fuses().accepted);
    EXPECT_EQ(received().mid(before), QByteArray()) << received().mid(before).toHex().constData();
}

TEST_F(LockEndToEnd, CancelSendsNothingAndLeavesTheWindowUsable)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupAvr))));
    window->chipList()->setCurrentIndex(8);
    window->session().chipConfig() = ChipConfig{255, 225, 217, 255, QStringLiteral("ATMega8")};
    // The handshake's "Y" reaches the programmer's log a moment after the
    // window is enabled; it belongs before the mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().endsWith('Y'); }, 5000));

    ModalDriver driver;
    driver.expect([](QWidget* modal) {
        auto* config = qobject_cast<ConfigurationWindow*>(modal);
        ASSERT_NE(config, nullptr) << modal->metaObject()->className();
        config->box(FuseBoxIndex(2, 0))->setChecked(true);
        config->cancelButton()->click();
    });
    const qsizetype before = received().size();
    window->button(MainButton::Lock)->click();
    ASSERT_TRUE(driver.done());
    // Usable at once: enabled, no Timer1, nothing sent.
    EXPECT_TRUE(window->windowEnabled());
    EXPECT_FALSE(window->session().reconnectPending());
    EXPECT_FALSE(window->session().fuses().accepted);
    // What went out since: only the probes of the next handshake.
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    // Its "Y", too, reaches the log a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() > before && received().endsWith('Y'); }, 5000));
    const QByteArray since = received().mid(before);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T+Y?$")).match(QString::fromLatin1(since)).hasMatch())
        << since.toHex().constData();
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(" | ").toStdString();
}

} // namespace
