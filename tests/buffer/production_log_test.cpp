/*
 * Appends entries to production logs on a real file system and reads the files back, either byte
 * for byte or through a small CSV parser. Entry supplies a record whose time, chip, checksum and
 * device are fixed, so a test varies just the file name, serial and result. AppendProductionLog
 * does the whole job in one call, while ProductionLogFile splits it into open and append; both
 * report failure as a non-empty text. The later tests add special files, formula-like names,
 * writers running at once and a full disk.
 */
#include "buffer/production_log.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using file_bytes::Read;

// A CSV text read back field by field as a spreadsheet reads RFC 4180:
// quoted fields may hold commas, doubled quotes and line breaks.
QList<QStringList> ParseCsv(const QByteArray& bytes)
{
    // The text is decoded before it is split, so names with non-ASCII letters compare as whole
    // characters.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first quote of a
            // pair would end the field. The extra step of i skips the second quote, so "" yields a
            // single quote mark.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // Only CR LF outside quotes ends a row; a lone LF there would stay in the field and
            // make a comparison fail.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A finished line leaves both field and row empty, so anything left over is text after the
    // last CR LF.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last line has no CR LF";
    return rows;
}

ProductionLogEntry Entry(const QString& file, std::optional<quint64> serial, const QString& result)
{
    ProductionLogEntry e;
    // The offset is given in seconds, 7 * 3600 for +07:00, so the expected time does not depend on
    // the time zone of the machine.
    e.time = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(7 * 3600));
    e.chip = QStringLiteral("ATMega8");
    e.file = file;
    // The leading zeros check that the log writes all eight digits, 0012ABCD.
    e.crc32 = 0x0012ABCD;
    e.serial = serial;
    e.result = result;
    e.device = QStringLiteral("/dev/ttyUSB0");
    return e;
}

TEST(ProductionLog, LinesReadBackFieldByFieldWhateverTheFileIsCalled)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    const QString names[] = {
        QStringLiteral("/tmp/plain.hex"),
        QStringLiteral("/tmp/a,b.hex"),
        QStringLiteral("/tmp/say \"hi\".hex"),
        QStringLiteral("/tmp/two\nlines.hex"),
        QString::fromUtf8("/tmp/chương trình.bin"),
    };
    for (const QString& name : names)
        ASSERT_EQ(AppendProductionLog(log, Entry(name, 1234, QStringLiteral("passed"))), QString());
    ASSERT_EQ(AppendProductionLog(log, Entry(QStringLiteral("x.hex"), std::nullopt, QStringLiteral("failed: verify"))), QString());

    const QList<QStringList> rows = ParseCsv(Read(log));
    // One header, five names and the entry without a serial. Each append was a separate call, so
    // this also shows that the header is not repeated.
    ASSERT_EQ(rows.size(), 1 + 5 + 1);
    // The device came after the others: readers of the first six keep working.
    EXPECT_EQ(rows[0], (QStringList{"time", "chip", "file", "crc32", "serial", "result", "device"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[1 + i], (QStringList{"2024-03-05T14:07:09+07:00", "ATMega8", names[i], "0012ABCD", "1234", "passed", "/dev/ttyUSB0"}))
            << i;
    }
    // A missing serial leaves its field empty rather than dropping it, so the result and device
    // keep their columns.
    EXPECT_EQ(rows[6], (QStringList{"2024-03-05T14:07:09+07:00", "ATMega8", "x.hex", "0012ABCD", "", "failed: verify", "/dev/ttyUSB0"}));
}

TEST(ProductionLog, AppendsToAnExistingLogWithoutAHeaderAndNeverCutsIt)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("old.csv"));
    // This header has six columns and no device. It must stay as it is, even though the appended
    // line has seven fields.
    const QByteArray before = "time,chip,file,crc32,serial,result\r\nearlier,line,kept,0,1,passed\r\n";
    {
        // The inner block closes the file, which flushes its text to disk before the log appends
        // to it.
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    ASSERT_EQ(AppendProductionLog(log, Entry(QStringLiteral("f.hex"), 7, QStringLiteral("passed"))), QString());
    const QByteArray after = Read(log);
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.mid(before.size()), QByteArray("2024-03-05T14:07:09+07:00,ATMega8,f.hex,0012ABCD,7,passed,/dev/ttyUSB0\r\n"));
}

TEST(ProductionLog, RefusesALinkAndAFifo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.csv"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(target, link));  // dangling: the append must not create its target
    EXPECT_FALSE(AppendProductionLog(link, Entry(QStringLiteral("f"), 1, QStringLiteral("passed"))).isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    // Opening a FIFO for writing normally blocks until someone opens it for reading, so a missing
    // check would show up as a test that hangs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Refused at once, never waited on (nobody reads the FIFO).
    EXPECT_FALSE(AppendProductionLog(fifo, Entry(QStringLiteral("f"), 1, QStringLiteral("passed"))).isEmpty());
}

TEST(ProductionLog, AFolderIsRefusedWhenOpenedBeforeTheChip)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("log.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // No entry is passed here: open() alone has to find the fault, so that the caller learns of it
    // before any chip is touched.
    ProductionLogFile log(folder);
    EXPECT_FALSE(log.open().isEmpty());
}

// A file name a spreadsheet would run as a formula is written as text.
TEST(ProductionLog, NamesThatLookLikeFormulasAreWrittenAsText)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.csv"));
    // The first five begin with a character that can start a formula, or with a tab. The last has
    // its '=' further in and must stay unchanged.
    const QString names[] = {
        QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("+1+1"), QStringLiteral("-2+3"),
        QStringLiteral("@SUM(A1)"), QStringLiteral("\tcmd"), QStringLiteral("safe=1.hex"),
    };
    for (const QString& name : names)
        ASSERT_EQ(AppendProductionLog(log, Entry(name, 1, QStringLiteral("passed"))), QString());
    const QList<QStringList> rows = ParseCsv(Read(log));
    ASSERT_EQ(rows.size(), 1 + 6);
    // ParseCsv has already removed the CSV quoting, so this compares the cell as a spreadsheet
    // would see it, with one apostrophe in front.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[1 + i][2], QLatin1Char('\'') + names[i]) << i;
    EXPECT_EQ(rows[6][2], names[5]);
}

// Several programs logging at once: every line whole, none inside another.
TEST(ProductionLog, LinesFromManyWritersAtOnceStayWhole)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("shared.csv"));
    constexpr int kWriters = 4;
    constexpr int kLines = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&log, w] {
            // A long name makes a line that no single small write could carry.
            const QString name = QStringLiteral("/writer%1/").arg(w) + QString(5000, QLatin1Char('a' + w));
            for (int k = 0; k < kLines; ++k)
                EXPECT_EQ(AppendProductionLog(log, Entry(name, quint64(w * 1000 + k), QStringLiteral("passed"))), QString());
        });
    // All writers must be done before the log is read. The threads also hold a reference to log,
    // which has to outlive them.
    for (std::thread& writer : writers)
        writer.join();
    const QList<QStringList> rows = ParseCsv(Read(log));
    ASSERT_EQ(rows.size(), 1 + kWriters * kLines);
    EXPECT_EQ(rows[0][0], QStringLiteral("time"));  // one header, first
    QSet<QString> serials;
    for (int i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 7) << i;
        // The serial carries its writer: 3149 / 1000 = 3. This holds as long as kLines stays at
        // 1000 or below.
        const int w = rows[i][4].toInt() / 1000;
        // Name and serial must come from the same writer, so a piece of another line inside the
        // 5000 letters would be noticed.
        EXPECT_EQ(rows[i][2], QStringLiteral("/writer%1/").arg(w) + QString(5000, QLatin1Char('a' + w))) << i;
        serials.insert(rows[i][4]);
    }
    // The set drops duplicates, so 4 * 150 = 600 different serials mean that no line was lost or
    // written twice.
    EXPECT_EQ(serials.size(), kWriters * kLines);
}

// Room for the chip's line is set aside when the log is opened, before the
// chip: a disk that fills up meanwhile still takes the line whole, and a
// disk already full is found then, with nothing of a line written.
TEST(ProductionLog, RoomForTheLineIsSetAsideBeforeTheChip)
{
    SmallDisk disk(16);
    if (!disk.ok())
        GTEST_SKIP() << disk.why();
    const QString path = disk.path(QStringLiteral("run.csv"));
    // This first append creates the log with its header, so the handle opened below has only the
    // entry's line to add.
    ASSERT_EQ(AppendProductionLog(path, Entry(QStringLiteral("f.hex"), 1, QStringLiteral("passed"))), QString());
    const QByteArray before = Read(path);
    ProductionLogFile opened(path);
    ASSERT_EQ(opened.open(), QString());

    QFile filler(disk.path(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // QFile buffers its writes, so without the flush a write could report 512 bytes although the
    // disk had no room for them.
    while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {
    }
    filler.close();

    const ProductionLogEntry entry = Entry(QString(3000, QLatin1Char('n')), 2, QStringLiteral("passed"));
    EXPECT_EQ(opened.append(entry), QString());
    const QByteArray after = Read(path);
    // The comparison is exact: the room set aside may leave no padding behind the line.
    EXPECT_EQ(after, before + ProductionLogLine(entry));

    // Another log on the full disk: refused at once, holding nothing.
    const QString other = disk.path(QStringLiteral("other.csv"));
    ProductionLogFile full(other);
    EXPECT_FALSE(full.open().isEmpty());
    // An append after a failed open must fail as well and leave the file empty, without even a
    // header.
    EXPECT_FALSE(full.append(entry).isEmpty());
    EXPECT_EQ(Read(other), QByteArray());
    EXPECT_EQ(Read(path), after);
}

} // namespace
