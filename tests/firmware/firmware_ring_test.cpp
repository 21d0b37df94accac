// The ring: every chip of the catalogue the firmware serves, on an Uno and on
// a Nano with an FTDI bridge, through the window's own operations
// (corvena-ring-host): identification, a write with its verification and a
// read back, over the first bytes of the memory (a few pages; the whole
// memory of the small serial EEPROMs), with the modem lines of a real port.
// The table of chips, steps and times goes to the test's output, and to the
// file CORVENA_RING_TABLE names.

#include "firmware_rig.h"

#include "chips/catalogue.h"
#include "chips/chip_table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>

namespace {

using namespace fwrig;
using FirmwareRing = FirmwareTest;

// What the firmware serves: every chip of the catalogue but the parallel
// ones (AT89C, Philips) and the ATmega406 (JTAG and parallel only).
std::vector<const ChipEntry*> ServedChips()
{
    std::vector<const ChipEntry*> out;
    for (const GroupRows& group : CatalogueGroups())
        for (const ChipEntry& chip : group.chips) {
            const int family = chip.familyCode;
            const bool parallel = family == 0 || family == 1 || family == 8;
            if (!parallel && QLatin1String(chip.name) != QLatin1String("ATMega406"))
                out.push_back(&chip);
        }
    return out;
}

// A few pages of every chip (the whole of the small ones): the ring's time
// stays that of the line, not of the big memories.
int RingBytes(const ChipEntry& chip)
{
    return std::min(int(chip.flashSize), 320);
}

QByteArray RingImage(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    std::uint32_t x = 0x9E3779B9u ^ std::uint32_t(seed);
    for (int a = 0; a < size; ++a) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[a] = static_cast<char>(a % 37 == 36 ? 0xFF : x & 0xFF);
    }
    return out;
}

struct Row {
    const ChipEntry* chip = nullptr;
    QString board;
    std::unique_ptr<Rig> rig;
    std::unique_ptr<CliRun> run;
};

QString Field(const QString& out, const QString& step, int index)
{
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(step + QLatin1Char(' ')))
            return line.section(QLatin1Char(' '), index, index);
    return {};
}

// Rows `parallel` at a time: each row's rig starts when its row does and stops when
// its host is done (the rigs keep real time; idle, they cost little).
void RunRows(std::vector<Row>& rows, const QString& dir, std::size_t parallel)
{
    struct Slot {
        Row* row = nullptr;
        std::unique_ptr<QProcess> host;
        QElapsedTimer since;
    };
    std::vector<Slot> lanes(parallel);
    std::size_t next = 0;
    for (bool busy = true; busy;) {
        busy = false;
        for (Slot& s : lanes) {
            if (!s.row && next < rows.size()) {
                Row& row = rows[next++];
                s.row = &row;
                const QString name = QString::fromLatin1(row.chip->name);
                row.rig = std::make_unique<Rig>(dir, name, QStringList{"--board", row.board}, true);
                if (!row.rig->ok()) {
                    row.run->status = -3;
                    s.row = nullptr;
                    continue;
                }
                row.run->args = QStringList{"--port", row.rig->pty(), "--chip", name} + row.run->args;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const QString& e : row.rig->linesEnv())
                    env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
                s.host = std::make_unique<QProcess>();
                s.host->setProcessEnvironment(env);
                s.host->start(QStringLiteral(CORVENA_RING_HOST_BIN), row.run->args);
                s.since.start();
            }
            if (!s.row)
                continue;
            busy = true;
            QProcess& p = *s.host;
            CliRun& run = *s.row->run;
            if (p.waitForFinished(20) || p.state() == QProcess::NotRunning) {
                run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
            } else if (s.since.elapsed() > 120000) {
                p.kill();
                p.waitForFinished(3000);
                run.status = -1;
            } else {
                continue;
            }
            run.milliseconds = s.since.elapsed();
            run.out = QString::fromUtf8(p.readAllStandardOutput());
            run.err = QString::fromUtf8(p.readAllStandardError());
            s.row->rig->stop();
            s.row = nullptr;
            s.host.reset();
        }
    }
}

// Every chip the firmware serves on one board, six rows at a time; the
// table goes to the test's output and, added to, to CORVENA_RING_TABLE.
void RunRing(const QString& dir, const QString& board)
{
    std::vector<Row> rows;
    int seed = board == QLatin1String("uno") ? 0 : 1000;
    for (const ChipEntry* chip : ServedChips()) {
        Row row;
        row.chip = chip;
        row.board = board;
        const QString name = QString::fromLatin1(chip->name);
        const QString image = dir + QStringLiteral("/%1-%2.bin").arg(name, board);
        const int bytes = RingBytes(*chip);
        Write(image, RingImage(bytes, ++seed));
        row.run = std::make_unique<CliRun>(QStringList{"--bytes", QString::number(bytes), "--image", image});
        rows.push_back(std::move(row));
    }
    RunRows(rows, dir, 6);

    QString table = QStringLiteral("| Chip | Board | Bytes | Identify | Write + verify | Read back | Whole row |\n"
                                   "|---|---|---|---|---|---|---|\n");
    for (Row& row : rows) {
        const QString name = QString::fromLatin1(row.chip->name);
        SCOPED_TRACE((name + QLatin1Char(' ') + row.board).toStdString());
        const CliRun& run = *row.run;
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        const QString signature = Field(run.out, QStringLiteral("identify"), 2);
        const bool avr = QLatin1String(row.chip->group) == QLatin1String(kGroupAvr);
        const bool at89s = row.chip->familyCode == 2;
        if (avr || at89s)
            EXPECT_TRUE(signature.startsWith(QStringLiteral("1E"))) << run.out.toStdString();
        else
            EXPECT_TRUE(signature.startsWith(QStringLiteral("FFFFFF"))) << run.out.toStdString();
        EXPECT_EQ(Field(run.out, QStringLiteral("write"), 2), QStringLiteral("ok")) << run.out.toStdString();
        EXPECT_EQ(Field(run.out, QStringLiteral("read"), 2), QStringLiteral("ok")) << run.out.toStdString();
        EXPECT_EQ(Field(run.out, QStringLiteral("programmer"), 1), QStringLiteral("Corvena")) << run.out.toStdString();
        ASSERT_TRUE(row.rig);
        // One reset, when the host opened the port; none from anything it did.
        EXPECT_EQ(row.rig->log().count(QStringLiteral("DTR on: the board resets")), 1);
        const auto seconds = [&](const char* step) {
            return QString::number(Field(run.out, QLatin1String(step), 1).toDouble() / 1000, 'f', 2) + " s";
        };
        table += QStringLiteral("| %1 | %2 | %3 | %4 %5 | %6 | %7 | %8 |\n")
                     .arg(name, row.board, QString::number(RingBytes(*row.chip)), signature.left(6),
                          seconds("identify"), seconds("write"), seconds("read"),
                          QString::number(double(run.milliseconds) / 1000, 'f', 1) + " s");
    }
    std::printf("%s", qPrintable(table));
    const QByteArray out = qgetenv("CORVENA_RING_TABLE");
    if (!out.isEmpty()) {
        QFile f(QString::fromLocal8Bit(out));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(table.toUtf8());
    }
}

TEST_F(FirmwareRing, EveryChipServedOnAnUno)
{
    RunRing(dir_.path(), QStringLiteral("uno"));
}

TEST_F(FirmwareRing, EveryChipServedOnAnFtdiNano)
{
    RunRing(dir_.path(), QStringLiteral("ftdi"));
}

} // namespace
