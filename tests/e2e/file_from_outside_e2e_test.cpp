// A program file that comes from outside the open dialog: named on the
// command line, or handed over by a second start. It is loaded as the open
// button loads a file, once the window is idle. Through the real main
// window, QSerialPort and corvena-sim.

#include "base/texts.h"
#include "chips/size_display.h"
#include "ops/op_texts.h"
#include "ops/operation_runner.h"
#include "ui/buffer_window.h"
#include "ui/single_instance.h"
#include "support/local_socket_send.h"
#include "window_rig.h"

#include "ui/changed_file_watch.h"

#include <QDir>
#include <QMessageBox>

namespace {

using namespace e2e;

const QString kHexPath = QStringLiteral(CORVENA_TEST_DATA "/hex/8051Clock_Clock.hex");

class FileFromOutside : public WindowRig {
protected:
    void SetUp() override
    {
        WindowRig::SetUp();
        if (HasFatalFailure())
            return;
        image = PlainHexImage(kHexPath).toHex().toUpper();
        ASSERT_EQ(image.size(), 2 * 4096);
        window->groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(kGroupMcs51))));
        window->chipList()->setCurrentIndex(3);
        ASSERT_EQ(window->session().selection().chipName(), QStringLiteral("AT89C51"));
    }

    bool loaded() const { return window->session().buffer().text == image; }
    bool waitLoaded() { return QTest::qWaitFor([&] { return loaded() && window->windowEnabled(); }, 10000); }

    QByteArray image;
};

// As the port search hands the window over: Timer1 runs the handshake. The
// file waits for it, then fills the buffer and tells it as the open button
// does (had it loaded first, the connected text would be on the status line).
TEST_F(FileFromOutside, AHexFileLoadsOnceTheHandshakeHasConnected)
{
    window->session().reconnection().later();
    window->openFileWhenIdle(kHexPath);
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(window->statusLine()->text(), VniToUnicode(texts::kFileOpened));
    EXPECT_EQ(window->lastResult(), SizedResult(texts::kResultFileLoaded, QStringLiteral("8051Clock_Clock.hex"), 4096));
    EXPECT_EQ(window->sizeLabel()->text(), SizeDisplayText(QStringLiteral("4096")));
    EXPECT_TRUE(window->pendingFile().isEmpty());

    // A file without a known extension is read as HEX by its content.
    const QString copy = dir.filePath(QStringLiteral("clock-image"));
    ASSERT_TRUE(QFile::copy(kHexPath, copy));
    window->session().buffer().text = "AA";
    window->openFileWhenIdle(copy);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(window->lastResult(), SizedResult(texts::kResultFileLoaded, QStringLiteral("clock-image"), 4096));
}

// Neither an operation nor a modal window over the main window is ever
// interrupted: the file waits until they end.
TEST_F(FileFromOutside, TheLoadWaitsForARunningOperationAndForTheBufferWindow)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());

    QByteArray duringOperation = "not run";
    window->setOperation(MainButton::Read, [&](OperationContext& ctx) {
        window->openFileWhenIdle(kHexPath);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        duringOperation = ctx.buffer.text;
        ReconnectNow(ctx);
    });
    window->button(MainButton::Read)->click();
    EXPECT_EQ(duringOperation, QByteArray());
    ASSERT_TRUE(waitLoaded());

    ModalDriver driver;
    QByteArray whileOpen = "not run";
    driver.expect([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<BufferWindow*>(modal), nullptr) << modal->metaObject()->className();
        window->session().buffer().text = "AA";
        window->openFileWhenIdle(kHexPath);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        whileOpen = window->session().buffer().text;
        modal->close();
    });
    window->button(MainButton::Buffer)->click();
    EXPECT_EQ(whileOpen, QByteArray("AA"));
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(QLatin1Char('\n')).toStdString();
}

// A file that cannot be loaded is told as the open button tells it; the
// buffer keeps what it held.
TEST_F(FileFromOutside, AFileThatCannotBeLoadedIsToldAndTheBufferKept)
{
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.hex")), QStringLiteral("No such file or directory")},
        {dir.path(), VniToUnicode(texts::kNotAFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        window->session().buffer().text = "AA";
        ModalDriver driver;
        std::vector<Shown> messages;
        driver.expect(TakeMessage(messages));
        window->openFileWhenIdle(c.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && window->windowEnabled(); }, 10000));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, VniToUnicode(texts::kFileOpenFailed) + c.path + QLatin1Char('\n') + c.reason);
        EXPECT_EQ(window->lastResult(), VniToUnicode(texts::kFileOpenFailed) + QFileInfo(c.path).fileName());
        EXPECT_EQ(window->session().buffer().text, QByteArray("AA"));
    }
}

// The hand-over of a second start, as main() wires it: only an absolute path
// to a regular file reaches the window.
TEST_F(FileFromOutside, AFileHandedOverBySecondStartLoadsAndNothingElseDoes)
{
    const QByteArray runtimeBefore = qgetenv("CORVENA_RUNTIME_DIR");
    qputenv("CORVENA_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toLocal8Bit());
    {
        SingleInstance holder;
        ASSERT_TRUE(holder.acquired());
        int requests = 0;
        holder.setOnOpenRequested([&](const QString& path) {
            ++requests;
            window->openFileWhenIdle(path);
        });
        window->session().connect();
        ASSERT_TRUE(waitConnected());
        window->session().buffer().text = "AA";

        const QString relative = QDir::current().relativeFilePath(kHexPath);
        for (const QByteArray& request : {"open " + relative.toUtf8() + "\n", "open " + QByteArray(CORVENA_TEST_DATA) + "\n"}) {
            ASSERT_TRUE(SendAndWaitForClose(holder.socketPath(), request));
            QCoreApplication::processEvents();
            EXPECT_EQ(requests, 0) << request.toStdString();
            EXPECT_EQ(window->session().buffer().text, QByteArray("AA"));
        }

        SingleInstance second;
        ASSERT_FALSE(second.acquired());
        ASSERT_TRUE(second.askRunningToOpen(kHexPath));
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(window->statusLine()->text(), VniToUnicode(texts::kFileOpened));
    }
    qputenv("CORVENA_RUNTIME_DIR", runtimeBefore);
}

// The file loaded changes on disk (a rebuild writes it anew): the window
// asks whether to load it again, and loads it only when the user says yes.
TEST_F(FileFromOutside, AFileThatChangesOnDiskIsOfferedAgain)
{
    const QString program = dir.filePath(QStringLiteral("program.hex"));
    ASSERT_TRUE(QFile::copy(kHexPath, program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
    window->session().connect();
    ASSERT_TRUE(waitConnected());
    window->openFileWhenIdle(program);
    ASSERT_TRUE(waitLoaded());

    // Each rewrite is answered by `answer`; what was asked is kept.
    const auto rewrite = [&](const QByteArray& bytes, QMessageBox::StandardButton answer, QString& asked) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("confirmation"))
                return;
            asked = box->text();
            box->button(answer)->click();
        });
        poll.start(20);
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 10000)) << "the question was not asked";
    };

    // Said no: the buffer keeps the image loaded before.
    QString askedFirst;
    rewrite(":0400000001020304F2\n:00000001FF\n", QMessageBox::No, askedFirst);
    EXPECT_EQ(askedFirst, VniToUnicode(texts::kFileChangedQuestion).arg(QDir::toNativeSeparators(program)));
    QTest::qWait(2 * ChangedFileWatch::kSettleMs);
    EXPECT_TRUE(loaded());

    // Said yes: the new content, loaded as the open button loads a file.
    QString askedSecond;
    rewrite(":0400000005060708E2\n:00000001FF\n", QMessageBox::Yes, askedSecond);
    ASSERT_FALSE(askedSecond.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->session().buffer().text == QByteArray("05060708"); }, 10000));
    EXPECT_EQ(window->lastResult(), SizedResult(texts::kResultFileLoaded, QStringLiteral("program.hex"), 4));
}

} // namespace
