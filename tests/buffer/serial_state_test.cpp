#include "buffer/serial_state.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using file_bytes::Read;
using file_bytes::Write;

class SerialStateFile : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

// A number is the taker's once the state is past it: written before it is
// handed out. It is given back only while nobody took one since.
TEST_F(SerialStateFile, ANumberIsWrittenPastBeforeItIsHandedOutAndGivenBackOnlyWhileUntouched)
{
    const QString state = path("serial.state");
    SerialState serial(state, 1000, 5);
    EXPECT_EQ(serial.peek().next, 1000u);
    EXPECT_FALSE(QFile::exists(state));

    EXPECT_EQ(serial.take({}).number, 1000u);
    EXPECT_EQ(Read(state), QByteArray("1005\n"));
    EXPECT_EQ(serial.take({}).number, 1005u);
    EXPECT_EQ(Read(state), QByteArray("1010\n"));

    // The last one, never sent: back, and taken again.
    EXPECT_TRUE(serial.giveBack(1005));
    EXPECT_EQ(Read(state), QByteArray("1005\n"));
    EXPECT_EQ(serial.take({}).number, 1005u);
    // Another program took 1010 meanwhile: 1005 cannot come back, it is skipped.
    EXPECT_EQ(SerialState(state, 1, 5).take({}).number, 1010u);
    EXPECT_FALSE(serial.giveBack(1005));
    EXPECT_EQ(Read(state), QByteArray("1015\n"));
    // Nothing is left beside it but its lock file (the new number went
    // through a file renamed over it).
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("serial.state"), QStringLiteral("serial.state.lock")}));
}

// What the chip cannot take is refused before the state moves; a state
// set up once and gone since is not started afresh.
TEST_F(SerialStateFile, ANumberThatDoesNotFitOrAMissingStateTakesNothing)
{
    const QString state = path("serial.state");
    Write(state, "256\n");
    SerialState serial(state, 1, 1);
    const SerialTake tooBig = serial.take([](quint64 n) { return n > 255 ? QStringLiteral("too big") : QString(); });
    EXPECT_FALSE(tooBig.number);
    EXPECT_EQ(tooBig.error, QStringLiteral("too big"));
    EXPECT_EQ(Read(state), QByteArray("256\n"));

    const SerialTake missing = SerialState(path("gone.state"), std::nullopt, 1).take({});
    EXPECT_FALSE(missing.number);
    EXPECT_TRUE(missing.error.contains(path("gone.state"))) << missing.error.toStdString();
    EXPECT_FALSE(QFile::exists(path("gone.state")));
}

TEST_F(SerialStateFile, GarbageIsRefusedNeverTakenAsAFreshStart)
{
    const QByteArray garbage[] = {
        "", "\n", "abc\n", "12 34\n", "-5\n", "0x10\n", "12\n13\n", "1.5\n",
        "99999999999999999999999\n", QByteArray(100, '1'), QByteArray("7\0", 2),
    };
    for (const QByteArray& bytes : garbage) {
        const QString state = path("garbage.state");
        Write(state, bytes);
        const SerialStateRead read = ReadSerialState(state);
        EXPECT_TRUE(read.exists);
        EXPECT_FALSE(read.next) << bytes.toHex().constData();
        EXPECT_TRUE(read.error.contains(state)) << read.error.toStdString();
        EXPECT_FALSE(SerialState(state, 1, 1).take({}).number) << bytes.toHex().constData();
        EXPECT_EQ(Read(state), bytes);
    }
    // A line end of either kind, or none, is fine.
    for (const QByteArray& bytes : {QByteArray("42"), QByteArray("42\n"), QByteArray("42\r\n")}) {
        Write(path("good.state"), bytes);
        EXPECT_EQ(ReadSerialState(path("good.state")).next, 42u);
    }
}

// A state that cannot be written takes no number: the chip is stopped
// before anything reaches it, and the state is as it was.
TEST_F(SerialStateFile, AStateThatCannotBeWrittenTakesNoNumber)
{
    const QString fifo = path("fifo.state");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ReadSerialState(fifo).next);  // refused at once, never waited on
    EXPECT_FALSE(SerialState(fifo, 1, 1).take({}).number);

    Write(path("target"), "5\n");
    ASSERT_TRUE(QFile::link(path("target"), path("link.state")));
    const SerialTake throughLink = SerialState(path("link.state"), 1, 1).take({});
    EXPECT_FALSE(throughLink.number);
    EXPECT_FALSE(throughLink.error.isEmpty());
    EXPECT_EQ(Read(path("target")), QByteArray("5\n"));

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.state")));
    EXPECT_FALSE(SerialState(path("folder.state"), 1, 1).take({}).number);
}

TEST_F(SerialStateFile, AFullDiskTakesNoNumber)
{
    SmallDisk disk(8);
    if (!disk.ok())
        GTEST_SKIP() << disk.why();
    const QString state = disk.path(QStringLiteral("serial.state"));
    Write(state, "77\n");
    // Fill the disk to the last byte.
    QFile filler(disk.path(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {
    }
    filler.close();
    const SerialTake taken = SerialState(state, 1, 1).take({});
    EXPECT_FALSE(taken.number);
    EXPECT_FALSE(taken.error.isEmpty());
    EXPECT_EQ(Read(state), QByteArray("77\n"));
}

TEST_F(SerialStateFile, TheNextNumberTypedNeverGoesBack)
{
    const QString state = path("serial.state");
    SerialState serial(state, 1, 1);
    EXPECT_EQ(serial.setNext(500), QString());
    EXPECT_EQ(Read(state), QByteArray("500\n"));
    EXPECT_EQ(serial.setNext(800), QString());
    const QString back = serial.setNext(799);
    EXPECT_TRUE(back.contains(QStringLiteral("800"))) << back.toStdString();
    EXPECT_EQ(Read(state), QByteArray("800\n"));
    EXPECT_EQ(serial.setNext(800), QString());
}

// Several programs on one state file, killed at random moments and started
// again: every number that reached a chip is in one chip only, and the
// state is past every one of them.
TEST_F(SerialStateFile, ProgramsKilledAtRandomNeverHandOutANumberTwice)
{
    const QString state = path("serial.state");
    constexpr int kTakers = 4;
    constexpr int kWanted = 200;  // numbers in chips, in all
    QRandomGenerator random(20261214);
    std::vector<std::unique_ptr<QProcess>> takers;
    int started = 0;
    const auto start = [&](int k) {
        auto process = std::make_unique<QProcess>();
        // Every third taker gives every fifth number back.
        QStringList args{state, path("chips") + QString::number(k), QStringLiteral("60")};
        if (k % 3 == 0)
            args << QStringLiteral("5");
        process->start(QStringLiteral(SERIAL_TAKER_BIN), args);
        ++started;
        return process;
    };
    const auto chipsTaken = [&] {
        int lines = 0;
        for (int k = 0; k < kTakers; ++k)
            lines += int(Read(path("chips") + QString::number(k)).count('\n'));
        return lines;
    };
    for (int k = 0; k < kTakers; ++k)
        takers.push_back(start(k));
    int kills = 0;
    while (chipsTaken() < kWanted) {
        QThread::msleep(random.bounded(10, 40));
        const int k = int(random.bounded(kTakers));
        if (takers[size_t(k)]->state() == QProcess::Running && random.bounded(4) == 0) {
            ::kill(pid_t(takers[size_t(k)]->processId()), SIGKILL);
            takers[size_t(k)]->waitForFinished(2000);
            ++kills;
        }
        for (int j = 0; j < kTakers; ++j) {
            if (takers[size_t(j)]->state() == QProcess::NotRunning || takers[size_t(j)]->waitForFinished(0)) {
                EXPECT_TRUE(takers[size_t(j)]->exitStatus() == QProcess::CrashExit || takers[size_t(j)]->exitCode() == 0)
                    << takers[size_t(j)]->readAllStandardError().constData();
                takers[size_t(j)] = start(j);
            }
        }
        ASSERT_LT(started, 400) << "the takers make no headway";
    }
    for (auto& taker : takers) {
        taker->kill();
        taker->waitForFinished(5000);
    }
    QSet<quint64> seen;
    quint64 highest = 0;
    for (int k = 0; k < kTakers; ++k)
        for (const QByteArray& line : Read(path("chips") + QString::number(k)).split('\n')) {
            if (line.isEmpty())
                continue;
            const quint64 number = line.toULongLong();
            EXPECT_FALSE(seen.contains(number)) << "number " << number << " is in two chips";
            seen.insert(number);
            highest = std::max(highest, number);
        }
    EXPECT_GE(seen.size(), kWanted);
    EXPECT_GT(kills, 0);
    const SerialStateRead last = ReadSerialState(state);
    ASSERT_TRUE(last.next) << last.error.toStdString();
    EXPECT_GT(*last.next, highest);
}

} // namespace
