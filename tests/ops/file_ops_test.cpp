// button_open_file and button_save_file through a recording main window:
// what lands in the buffer and in files, and what the user is shown.
#include "chips/chip_table.h"
#include "sim/fake_time.h"
#include "buffer/intel_hex_write.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/operations.h"
#include "support/recording_host.h"
#include "support/session_rig.h"
#include "support/recording_port.h"
#include "support/small_disk.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A recorded session with a temporary folder of its own. Destroying the Bench deletes the folder,
// so files a test wants to read back need their Bench still alive.
struct Bench : RecordingSession {
    QTemporaryDir dir;

    // A chip of `chipSize` bytes selected: the catalogue's first one of that
    // size, or else none, with the image size set to it.
    explicit Bench(int chipSize = 4096) : size(chipSize)
    {
        // The index test makes the first match win: once a chip is selected the loops run on but
        // select nothing more.
        for (const GroupRows& group : CatalogueGroups())
            for (const ChipEntry& chip : group.chips)
                if (chip.flashSize == chipSize && selection.selectedChipIndex() < 0)
                    SelectBeforehand(session, host, chip);
        // Set even when a chip was found, so the image size is chipSize either way. Clearing the
        // events afterwards leaves a test with only those its own actions cause.
        selection.setSizeChipCaption(QString::number(chipSize));
        state.flashSize = chipSize;
        host.takeSelectionAsSeen();
        host.events.clear();
    }

    // Selects the chip named (of the same size).
    void pick(const char* name) { SelectBeforehand(session, host, *FindChip(QString::fromLatin1(name))); }

    // The size the Bench was built with; ExpectRefused compares the caption with it after a
    // refused load.
    int size;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Puts a file in the Bench's folder and returns its full path. The checks are EXPECT because
    // an ASSERT returns without a value and is allowed only in void functions.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path(name);
    }

    // Scripts the answer of the open dialog, then runs the operation that asks for it. Filter 0
    // reads Intel HEX; 1 and 2 take the file's bytes as they are, whatever its name.
    void load(const QString& file, int filter)
    {
        host.chooseOpenFile(file, filter);
        LoadProgramFile(ctx);
    }

    // Scripts the save dialog in the same way. Entry 2 gives HEX whatever the name; 0 and 1 give
    // binary unless the name ends in a HEX extension. An existing file also needs an answer in
    // confirmAnswers, since the unscripted answer is no.
    void save(const QString& file, int filter = 0)
    {
        host.chooseSaveFile(file, filter);
        SaveProgramFile(ctx);
    }
};

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// compares equal to an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The first byte is the seed and the next ones step by 13 modulo 256: Pattern(4) is 00 0D 1A 27.
// As 13 is odd, any 256 bytes in a row hold every value once, so shifted or swapped data shows up.
QByteArray Pattern(qsizetype n, int seed = 0)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 13 + seed) & 0xFF);
    return b;
}

// The form the buffer's text has: two upper-case digits for each byte, so its length is twice the
// image's.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// A data record with its checksum, written here on its own.
QByteArray Record(int address, const QByteArray& data, bool lowerCase = false)
{
    QByteArray bytes;
    // The length goes into a single byte and the address into two, so callers must keep to 255
    // bytes of data and addresses up to FFFF.
    bytes += char(data.size());
    bytes += char(address >> 8);
    bytes += char(address & 0xFF);
    bytes += char(0);
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    // The checksum brings the sum of all the bytes to 0 modulo 256. Record(0, Pattern(4)) sums to
    // 82 (52H) and ends in AE. The outer modulo is for a sum that is already a multiple of 256,
    // where 256 has to become 0.
    bytes += char((256 - sum % 256) % 256);
    const QByteArray hex = bytes.toHex();
    return ":" + (lowerCase ? hex : hex.toUpper());
}

// The end record without a line ending, so that tests can add \n or \r\n or leave it as the last
// thing in the file.
const QByteArray kEof = ":00000001FF";

// The status of a successful load; the refusal checks compare against it too, to make sure it was
// not shown.
QString Opened() { return VniToUnicode(texts::kFileOpened); }

// ---- Loading ------------------------------------------------------------------------

TEST(LoadFile, CancelOnlyResetsTheSizes)
{
    Bench b;
    // After an EEPROM read the image size was the EEPROM's.
    b.selection.setSizeChipCaption("512");
    b.state.flashSize = 512;
    b.buffer.text = "0102";
    // No file was scripted, so the dialog counts as cancelled. The sizes still go from 512 back to
    // the selected chip's 4096, because the reset comes before the dialog opens; the buffer is
    // left alone.
    LoadProgramFile(b.ctx);
    EXPECT_EQ(b.host.count("setProgressMax:4096"), 1);
    EXPECT_EQ(b.host.openDialogs, 1);
    EXPECT_LT(b.host.indexOf("setProgressMax:4096"), b.host.indexOf("askOpenFile"));
    EXPECT_EQ(b.selection.sizeChipCaption(), "4096");
    EXPECT_EQ(b.state.flashSize, 4096);
    EXPECT_EQ(b.buffer.text, QByteArray("0102"));
    EXPECT_TRUE(b.host.windowEnabled());
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_TRUE(b.host.statuses.empty());
}

// What the user sees when a file is refused: the buffer and the sizes as
// they were, one message naming the file and why.
void ExpectRefused(const Bench& b, const QString& path, const QString& why, const char* what = "")
{
    // Callers must put "0102" in the buffer before loading. It differs from what their files hold,
    // so a partly loaded image would be noticed.
    EXPECT_EQ(b.buffer.text, QByteArray("0102")) << what;
    EXPECT_EQ(b.selection.sizeChipCaption(), QString::number(b.size)) << what;
    EXPECT_TRUE(b.host.windowEnabled()) << what;
    // A failed ASSERT leaves only this helper, not the test that called it; it is here because the
    // next line indexes the list.
    ASSERT_EQ(b.host.messages.size(), 1u) << what;
    EXPECT_EQ(b.host.messages[0].text,
              VniToUnicode(texts::kFileOpenFailed) + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why)
        << what;
    EXPECT_NE(b.host.lastStatus(), Opened()) << what;
    EXPECT_EQ(b.host.lastResult(), VniToUnicode(texts::kFileOpenFailed) + QFileInfo(path).fileName()) << what;
}

TEST(LoadFile, BinaryLongerThanTheChipIsRefused)
{
    // Cut to the chip without a word, the rest of the program was lost and
    // the chip got a program cut short.
    Bench b(4096);
    b.buffer.text = "0102";
    // Several chips may share a size and the constructor takes the first. The message names the
    // chip, so the test picks one it knows.
    b.pick("AT89C51");
    // 4097 bytes is a single byte too many, the smallest excess there is.
    const QString path = b.write("big.bin", Pattern(4097));
    b.load(path, 1);
    ExpectRefused(b, path, VniToUnicode(texts::kFilePastChip).arg(QStringLiteral("4097"), QStringLiteral("4096"),
                                                                  QStringLiteral("AT89C51")));
}

TEST(LoadFile, BinaryShorterThanTheChipShrinksTheImage)
{
    Bench b(4096);
    const QByteArray file = Pattern(100, 7);
    // 100 bytes make an image of 100, not one padded to 4096: the caption, the flash size and the
    // progress maximum all follow the file.
    b.load(b.write("small.bin", file), 2);
    EXPECT_EQ(b.buffer.text, Hex(file));
    EXPECT_EQ(b.selection.sizeChipCaption(), "100");
    EXPECT_EQ(b.state.flashSize, 100);
    // The chip's size from the catalogue first, then the image's.
    EXPECT_EQ(b.host.progressMaxima, (std::vector<double>{4096, 100}));
    EXPECT_TRUE(b.host.windowEnabled());
    // The file's name and the image's size, for the status line to keep.
    EXPECT_EQ(b.host.lastResult(), QString::fromUtf8("Mở file xong: small.bin, 100 byte"));
    // No idle call after a success; a load that fails after the dialog makes exactly one.
    EXPECT_EQ(b.host.progressIdleCalls, 0);
}

TEST(LoadFile, AHugeBinaryIsRefusedWithoutBeingRead)
{
    Bench b(4096);
    b.buffer.text = "0102";
    // The file starts with 4096 bytes that would fill the chip exactly, so only the file's length
    // can be the reason to refuse it.
    const QString path = b.write("huge.bin", Pattern(4096, 3));
    QFile f(path);
    ASSERT_TRUE(f.resize(qint64(200) * 1024 * 1024));   // sparse: 200 MiB
    b.load(path, 1);
    EXPECT_EQ(b.buffer.text, QByteArray("0102"));
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_TRUE(b.host.messages[0].text.contains(QString::number(qint64(200) * 1024 * 1024)));
}

TEST(LoadFile, HexRecordAt0100Gives272Bytes)
{
    Bench b(4096);
    const QByteArray data = Pattern(16, 1);
    b.load(b.write("one.hex", Record(0x0100, data) + "\r\n" + kEof + "\r\n"), 0);
    // The image starts at address 0, not at the first record: 256 zero bytes for the gap below
    // 0100H and then the 16 of data, 272 in all.
    EXPECT_EQ(b.buffer.text, Hex(QByteArray(256, '\0') + data));
    EXPECT_EQ(b.selection.sizeChipCaption(), "272");
    EXPECT_EQ(b.state.flashSize, 272);
    EXPECT_EQ(b.host.lastStatus(), Opened());
    EXPECT_TRUE(b.host.messages.empty());
}

TEST(LoadFile, HexDataBeyondTheChipIsRefusedWithItsLineAndAddress)
{
    Bench b(256);
    b.buffer.text = "0102";
    b.pick("24C02");
    // The chip ends at address 255, so the second record, at 0100H, starts on the first address
    // past it. The message gives that record's line, 2, its address in hex, 100, and the chip's
    // size in decimal, 256.
    const QByteArray text = Record(0x0000, Pattern(16)) + "\n" + Record(0x0100, Pattern(16, 9)) + "\n" + kEof + "\n";
    const QString path = b.write("long.hex", text);
    b.load(path, 0);
    ExpectRefused(b, path, VniToUnicode(texts::kHexPastChip).arg(QStringLiteral("2"), QStringLiteral("100"),
                                                                 QStringLiteral("256"), QStringLiteral("24C02")));
}

TEST(LoadFile, AHexFileThatDoesNotCoverItsImageSaysWhatTheGapsHold)
{
    Bench b(4096);
    // Only 16 of the image's 272 bytes come from the file; the result line has to add that
    // coverage to the usual name and size.
    b.load(b.write("gap.hex", Record(0x0100, Pattern(16, 1)) + "\n" + kEof + "\n"), 0);
    EXPECT_EQ(b.host.lastResult(), QString::fromUtf8("Mở file xong: gap.hex, 272 byte, ") +
                                        VniToUnicode(texts::kFileCoverage).arg(16).arg(272));
}

TEST(LoadFile, LowerCaseHexGivesTheRightBytes)
{
    Bench b(4096);
    const QByteArray data = QByteArray::fromHex("a5b6c7d8e9fa");
    // Both the data digits and the end record's FF are in lower case, so neither the parsing nor
    // the check for the end may depend on the case. The buffer gets upper case all the same.
    b.load(b.write("lower.hex", Record(0x0000, data, true) + "\r\n:00000001ff\r\n"), 0);
    EXPECT_EQ(b.buffer.text, QByteArray("A5B6C7D8E9FA"));
    EXPECT_TRUE(b.host.messages.empty());
}

TEST(LoadFile, AHexFileReadThroughTheOtherEntriesIsRawBytes)
{
    // Through these entries the record is only text: 19 characters and 11 for the end record, each
    // with \r\n, make an image of 34 bytes starting with the code of the colon.
    for (int filter : {1, 2}) {
        Bench b(4096);
        const QByteArray text = Record(0x0000, Pattern(4)) + "\r\n" + kEof + "\r\n";
        b.load(b.write("raw.hex", text), filter);
        EXPECT_EQ(b.buffer.text, Hex(text)) << filter;
        EXPECT_EQ(b.selection.sizeChipCaption(), QString::number(text.size())) << filter;
    }
}

TEST(LoadFile, ADamagedHexFileIsRefusedNamingItsLine)
{
    struct Case {
        const char* what;
        QByteArray text;
        QString why;
    };
    QByteArray bad = Record(0x0010, Pattern(4, 2));
    // Changes the last digit of the checksum to another valid digit, so the line still reads as
    // hex and only the sum is wrong.
    bad[bad.size() - 1] = bad[bad.size() - 1] == '0' ? '1' : '0';
    const QByteArray good = Record(0x0000, Pattern(4));
    const Case cases[] = {
        {"wrong checksum", good + "\n" + bad + "\n" + kEof + "\n",
         VniToUnicode(texts::kHexBadRecord).arg(QStringLiteral("2"), QString::fromLatin1(bad))},
        {"garbage line", good + "\n\ngarbage\n" + kEof + "\n",
         VniToUnicode(texts::kHexBadRecord).arg(QStringLiteral("3"), QStringLiteral("garbage"))},
        {"cut short", good + "\n", VniToUnicode(texts::kHexNoEndRecord)},
        {"unknown record type", good + "\n:00000006FA\n" + kEof + "\n",
         VniToUnicode(texts::kHexUnknownType).arg(QStringLiteral("2"), QStringLiteral("06"))},
    };
    for (const Case& c : cases) {
        Bench b(4096);
        b.buffer.text = "0102";
        const QString path = b.write("bad.hex", c.text);
        b.load(path, 0);
        ExpectRefused(b, path, c.why, c.what);
    }
}

TEST(LoadFile, DataAfterTheEndAndOverlapsLoadWithAWarning)
{
    Bench b(4096);
    // The first record fills addresses 0 to 3 and the second writes 2 and 3 again, giving 00 0D 05
    // 12. The record after the end would stretch the image to 260 bytes if it were loaded.
    const QByteArray text = Record(0x0000, Pattern(4)) + "\n" + Record(0x0002, Pattern(2, 5)) + "\n" + kEof + "\n" +
                            Record(0x0100, Pattern(4)) + "\n";
    b.load(b.write("warn.hex", text), 0);
    // The later record wins; nothing after the end record is loaded.
    EXPECT_EQ(b.buffer.text, Hex(Pattern(4).left(2) + Pattern(2, 5)));
    EXPECT_EQ(b.host.lastStatus(), Opened());
    // Both findings share one message, a line each, so the user has a single window to close.
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, VniToUnicode(texts::kWarningCaption));
    EXPECT_EQ(b.host.messages[0].text, VniToUnicode(texts::kHexAfterEnd).arg(4) + QLatin1Char('\n') +
                                           VniToUnicode(texts::kHexOverlap).arg(QStringLiteral("2"), QStringLiteral("2")));
}

TEST(LoadFile, ABadLineIsQuotedShortAndPrintable)
{
    Bench b(4096);
    // 302 characters, two of them control codes. The quote has to show those as question marks and
    // be cut, or the whole message could not stay below 300 characters.
    const QByteArray line = QByteArray("\x01\x02") + QByteArray(300, 'Z');
    b.load(b.write("ugly.hex", Record(0, Pattern(2)) + "\n" + line + "\n"), 0);
    ASSERT_EQ(b.host.messages.size(), 1u);
    const QString text = b.host.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("??ZZZ")));
    EXPECT_FALSE(text.contains(QChar(1)));
    EXPECT_LT(text.size(), 300);
}

TEST(LoadFile, AFileWithoutBytesKeepsTheImage)
{
    struct Case {
        const char* name;
        QByteArray content;
        int filter;
        QString why;
    };
    const Case cases[] = {
        {"empty.bin", QByteArray(), 1, VniToUnicode(texts::kFileEmpty)},
        {"empty.hex", QByteArray(), 0, VniToUnicode(texts::kHexNoEndRecord)},
        {"eof-only.hex", kEof + "\r\n", 0, VniToUnicode(texts::kFileEmpty)},
        {"nul.hex", QByteArray(100, '\0'), 0,
         VniToUnicode(texts::kHexBadRecord).arg(QStringLiteral("1"), QString(60, QLatin1Char('?')) + QChar(0x2026))},
        {"high.hex", ":020000040001F9\r\n" + Record(0, Pattern(16)) + "\r\n" + kEof + "\r\n", 0,
         VniToUnicode(texts::kHexBeyond64K).arg(QStringLiteral("2"), QStringLiteral("10000"))},
    };
    for (const Case& c : cases) {
        Bench b(4096);
        b.buffer.text = "0102";
        // An out-of-date size, such as an EEPROM read leaves behind. ExpectRefused wants 4096 in
        // the caption, so the reset has to happen even though the load fails.
        b.selection.setSizeChipCaption("512");
        const QString path = b.write(c.name, c.content);
        b.load(path, c.filter);
        // Sizes as the catalogue reset them before the dialog.
        EXPECT_EQ(b.state.flashSize, 4096) << c.name;
        ExpectRefused(b, path, c.why, c.name);
    }
}

TEST(LoadFile, ARealFileWithEverythingAbove64KbIsRefused)
{
    Bench b(65536);
    b.buffer.text = "0102";
    const QString path = QStringLiteral(CORVENA_TEST_DATA "/hex/stk500boot_v2_mega2560.hex");
    b.load(path, 0);
    // 3E000H is 253952, beyond both the selected chip and 64 KB; the 64 KB limit is the reason
    // that must be given.
    ExpectRefused(b, path, VniToUnicode(texts::kHexBeyond64K).arg(QStringLiteral("2"), QStringLiteral("3E000")));
}

TEST(LoadFile, ARealFileLoads)
{
    Bench b(4096);
    b.load(QStringLiteral(CORVENA_TEST_DATA "/hex/8051Clock_Clock.hex"), 0);
    // Two digits per byte, so the file fills the whole 4096-byte chip.
    ASSERT_EQ(b.buffer.text.size(), 2 * 4096);
    EXPECT_TRUE(b.buffer.text.startsWith("0207C44D"));
    EXPECT_EQ(b.selection.sizeChipCaption(), "4096");
    EXPECT_TRUE(b.host.messages.empty());
    // Window events were processed while the lines were read.
    EXPECT_GT(b.pump.passes, 0);
}

TEST(LoadFile, AFailureAfterTheDialogIsToldAndLeavesTheWindowUsable)
{
    struct Case {
        const char* what;
        // A function rather than a fixed path, because the file has to be made in the folder of a
        // Bench that exists only inside the loop.
        std::function<QString(Bench&)> make;
        int filter;
        const char* reasonStored;   // nullptr: the system's reason
    };
    // The fifo and the device must be recognised before anything is read: opening a fifo for
    // reading can block until someone writes to it, and /dev/zero never ends. The large HEX file
    // is one byte over 16 MiB.
    const Case cases[] = {
        {"missing hex", [](Bench& b) { return b.path("nothing.hex"); }, 0, nullptr},
        {"missing bin", [](Bench& b) { return b.path("nothing.bin"); }, 1, nullptr},
        {"folder", [](Bench& b) { QDir(b.dir.path()).mkdir("sub"); return b.path("sub"); }, 0, texts::kNotAFile},
        {"fifo", [](Bench& b) { ::mkfifo(QFile::encodeName(b.path("pipe.hex")).constData(), 0600); return b.path("pipe.hex"); }, 0,
         texts::kNotAFile},
        {"device", [](Bench&) { return QStringLiteral("/dev/zero"); }, 1, texts::kNotAFile},
        {"huge hex",
         [](Bench& b) {
             const QString p = b.write("huge.hex", kEof);
             QFile f(p);
             f.resize(qint64(16) * 1024 * 1024 + 1);
             return p;
         },
         0, nullptr},
    };
    for (const Case& c : cases) {
        Bench b(4096);
        b.buffer.text = "0102";
        const QString path = c.make(b);
        b.load(path, c.filter);
        EXPECT_EQ(b.buffer.text, QByteArray("0102")) << c.what;
        EXPECT_TRUE(b.host.windowEnabled()) << c.what;
        ASSERT_EQ(b.host.messages.size(), 1u) << c.what;
        const QString text = b.host.messages[0].text;
        EXPECT_TRUE(text.startsWith(VniToUnicode(texts::kFileOpenFailed) + QDir::toNativeSeparators(path))) << c.what;
        // The system's own wording can differ between machines, so without a stored reason only
        // the start of the message is checked.
        if (c.reasonStored) {
            EXPECT_TRUE(text.endsWith(VniToUnicode(c.reasonStored))) << c.what;
        }
        EXPECT_EQ(b.selection.sizeChipCaption(), "4096") << c.what;
        EXPECT_NE(b.host.lastStatus(), Opened()) << c.what;
        EXPECT_EQ(b.host.lastResult(), VniToUnicode(texts::kFileOpenFailed) + QFileInfo(path).fileName()) << c.what;
        EXPECT_EQ(b.host.progressIdleCalls, 1) << c.what;
    }
}

TEST(LoadFile, TooLargeHexNamesTheLimit)
{
    Bench b(4096);
    const QString p = b.write("huge.hex", kEof);
    QFile f(p);
    // One byte past 16 MiB, the smallest size that must be refused. Resizing adds no real data, so
    // the test stays quick.
    ASSERT_TRUE(f.resize(qint64(16) * 1024 * 1024 + 1));
    b.load(p, 0);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_TRUE(b.host.messages[0].text.endsWith(VniToUnicode(texts::kFileTooLarge).arg(16)));
}

// ---- Saving ----------------------------------------------------------------------------

TEST(SaveFile, CancelDoesNothing)
{
    Bench b(4096);
    b.buffer.text = "0102";
    // With no file scripted the save dialog is cancelled. The folder is listed as well, to show
    // that nothing was created.
    SaveProgramFile(b.ctx);
    EXPECT_EQ(b.host.saveDialogs, 1);
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_TRUE(b.host.plainMessages.empty());
    EXPECT_TRUE(QDir(b.dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SaveFile, WritesTheImageSizeOfALongerBuffer)
{
    Bench b(4096);
    const QByteArray image = Pattern(8192, 5);
    b.buffer.text = Hex(image);
    b.save(b.path("out.bin"));
    // The buffer holds 8192 bytes but the image size is 4096, and the size decides: the file gets
    // the first half only.
    EXPECT_EQ(ReadFile(b.path("out.bin")), image.left(4096));
    // Success is told through plainMessages and failure through messages, so the save tests check
    // both lists.
    EXPECT_EQ(b.host.plainMessages, std::vector<QString>{QStringLiteral("Saved file !")});
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(b.host.lastResult(), QString::fromUtf8("Lưu file xong: out.bin, 4 KB"));
    EXPECT_EQ(b.buffer.text, Hex(image));   // the buffer is not changed
    EXPECT_TRUE(b.host.windowEnabled());
}

TEST(SaveFile, AfterLoadingAHundredBytesTheFileHasAHundredBytes)
{
    Bench b(4096);
    const QByteArray file = Pattern(100, 11);
    // Loading sets the image size to 100 and the save then goes by it. Going by the chip's size
    // would give a file of 4096 bytes.
    b.load(b.write("in.bin", file), 1);
    b.save(b.path("again.bin"), 1);
    EXPECT_EQ(ReadFile(b.path("again.bin")), file);
}

TEST(SaveFile, AnEmptyBufferGivesZeros)
{
    Bench b(64);
    b.save(b.path("zeros.bin"));
    // Bytes the buffer does not have are written as 00 up to the image size, and the save still
    // counts as a success.
    EXPECT_EQ(ReadFile(b.path("zeros.bin")), QByteArray(64, '\0'));
    EXPECT_EQ(b.host.plainMessages.size(), 1u);
}

TEST(SaveFile, ATypedNameWithoutExtensionIsKept)
{
    Bench b(16);
    b.buffer.text = Hex(Pattern(16));
    // Neither entry may add an extension: the file must have the typed name, and no second one
    // ending in .bin may appear.
    for (int filter : {0, 1}) {
        const QString name = QStringLiteral("image%1").arg(filter);
        b.save(b.path(name), filter);
        EXPECT_EQ(ReadFile(b.path(name)), Pattern(16)) << filter;
        EXPECT_FALSE(QFile::exists(b.path(name + ".bin"))) << filter;
    }
}

// The format follows the entry chosen; "All file" goes by the name; a name
// ending in .hex (or .ihx, .ihex) never receives binary bytes. Every HEX file
// saved reads back through the loader byte for byte.
TEST(SaveFile, TheFormatFollowsTheEntryAndAHexNameNeverHoldsBinary)
{
    struct Case {
        const char* name;
        int entry;
        bool hex;
    };
    const Case cases[] = {
        {"a.bin", 0, false}, {"b.hex", 0, true},  {"c", 0, false},     {"d.HEX", 0, true},
        {"e.bin", 1, false}, {"f.hex", 1, true},  {"g.ihx", 1, true},  {"h.dat", 1, false},
        {"i.hex", 2, true},  {"j", 2, true},      {"k.bin", 2, true},  {"l.ihex", 2, true},
    };
    for (const Case& c : cases) {
        Bench b(4096);
        // Every byte value, FF and 00 among them, and an image that ends in
        // the middle of a record.
        const QByteArray image = Pattern(4000, 3);
        b.buffer.text = Hex(image);
        // Only the caption is changed, while state.flashSize keeps the chip's 4096. The save takes
        // its length from the caption, so 4000 bytes are expected.
        b.selection.setSizeChipCaption(QStringLiteral("4000"));
        b.save(b.path(c.name), c.entry);
        const QByteArray file = ReadFile(b.path(c.name));
        if (!c.hex) {
            EXPECT_EQ(file, image) << c.name << " " << c.entry;
            continue;
        }
        // The first record holds 16 bytes (10H) at address 0000 with type 00. Image bytes written
        // as binary would not start with a colon.
        EXPECT_TRUE(file.startsWith(":10000000")) << c.name << " " << c.entry;
        EXPECT_TRUE(file.endsWith(":00000001FF\r\n")) << c.name << " " << c.entry;
        // Back through the open dialog's HEX entry, into a fresh buffer.
        Bench back(4096);
        back.load(b.path(c.name), 0);
        EXPECT_EQ(back.buffer.text, Hex(image)) << c.name << " " << c.entry;
        EXPECT_EQ(back.selection.sizeChipCaption(), QStringLiteral("4000")) << c.name << " " << c.entry;
        EXPECT_TRUE(back.host.messages.empty()) << c.name << " " << c.entry;
    }
}

TEST(SaveFile, TheLargestChipRoundTripsThroughHex)
{
    Bench b(65536);
    // The full 64 KB: the last 16-byte record starts at FFF0H, which still fits a record's 16-bit
    // address.
    const QByteArray image = Pattern(65536, 9);
    b.buffer.text = Hex(image);
    b.save(b.path("mega64.hex"), 2);
    Bench back(65536);
    back.load(b.path("mega64.hex"), 0);
    EXPECT_EQ(back.buffer.text, Hex(image));
    EXPECT_EQ(back.selection.sizeChipCaption(), QStringLiteral("65536"));
}

TEST(SaveFile, ReplacingALongerFileLeavesExactlyTheImage)
{
    Bench b(100);
    b.buffer.text = Hex(Pattern(100, 4));
    // The old file is 50 times longer than the image and filled with one value, so any old bytes
    // left behind the new ones would show.
    const QString path = b.write("old.bin", QByteArray(5000, '\x77'));
    b.host.confirmAnswers = {true};
    b.save(path);
    EXPECT_EQ(ReadFile(path), Pattern(100, 4));
    // The listing also shows that no helper file stays next to the result.
    EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::Files), QStringList{"old.bin"});
}

TEST(SaveFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    // The HEX file just opened is the name the save dialog offers next.
    Bench b(4096);
    QByteArray hex;
    // 256 records of 16 bytes that cover the chip without gaps. The seed is the address, and
    // Pattern keeps only its low eight bits.
    for (int a = 0; a < 4096; a += 16)
        hex += Record(a, Pattern(16, a)) + "\r\n";
    hex += kEof + "\r\n";
    const QString source = b.write("firmware.hex", hex);
    b.load(source, 0);
    ASSERT_EQ(b.host.lastStatus(), Opened());

    const QString asked = VniToUnicode("%1 d9a4 co1.\nBa5n co1 muo61n thay the61 kho6ng ?").arg(QDir::toNativeSeparators(source));
    // No (and the default, unscripted answer): the source stays as it was.
    for (const std::deque<bool>& answers : {std::deque<bool>{false}, std::deque<bool>{}}) {
        b.host.confirmAnswers = answers;
        // The same Bench serves both rounds, so the recorded questions are cleared to let the
        // count of one hold for each.
        b.host.confirmations.clear();
        b.save(source);
        ASSERT_EQ(b.host.confirmations.size(), 1u);
        EXPECT_EQ(b.host.confirmations[0].caption, QStringLiteral("Lưu file"));
        EXPECT_EQ(b.host.confirmations[0].text, asked);
        EXPECT_EQ(ReadFile(source), hex);
        EXPECT_TRUE(b.host.plainMessages.empty());
        EXPECT_TRUE(b.host.messages.empty());
    }
    // Hidden files are listed too, so a temporary file under a dotted name would not go unnoticed.
    EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"firmware.hex"});

    // Yes: replaced by the image, as Intel HEX under its .hex name (never binary).
    QByteArray image;
    // Builds the bytes again from the pattern instead of taking them from the buffer, so the
    // expected file does not depend on what the load did.
    for (int a = 0; a < 4096; a += 16)
        image += Pattern(16, a);
    b.host.confirmAnswers = {true};
    b.save(source);
    EXPECT_EQ(ReadFile(source), IntelHexText(image));
    EXPECT_EQ(b.host.plainMessages.size(), 1u);

    // A new name is written without a question.
    b.host.confirmations.clear();
    b.save(b.path("new.bin"));
    EXPECT_TRUE(b.host.confirmations.empty());
    EXPECT_EQ(ReadFile(b.path("new.bin")).size(), 4096);
}

void ExpectSaveFailureTold(const Bench& b, const QString& path)
{
    // Expects exactly one message in total, so a test that saves several times with one Bench has
    // to clear the list in between.
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_TRUE(b.host.messages[0].text.startsWith(VniToUnicode(texts::kFileSaveFailed) + QDir::toNativeSeparators(path)));
    EXPECT_TRUE(b.host.plainMessages.empty());
}

TEST(SaveFile, AFailedWriteLeavesTheOldFileAndNoPartialFile)
{
    // Small images go out through the file's buffer, large ones straight.
    for (int size : {4096, 65536}) {
        Bench b(size);
        b.buffer.text = Hex(Pattern(size, 8));
        const QByteArray old = Pattern(3000, 1);
        const QString path = b.write("keep.bin", old);

        // Files may not grow past 1000 bytes while saving: the write fails
        // midway, whoever runs the test.
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error, which is the case to be tested.
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        // Only the soft limit is lowered. The hard one stays, so the old value can be put back
        // without special rights.
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        b.host.confirmAnswers = {true};
        b.save(path);
        // The limit and the signal handler belong to the whole process, so both are restored
        // before the checks and before other tests write files.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(ReadFile(path), old) << size;
        EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.bin"}) << size;
        ExpectSaveFailureTold(b, path);
    }
}

TEST(SaveFile, AFolderThatCannotBeWrittenIsTold)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    Bench b(16);
    b.buffer.text = Hex(Pattern(16));
    QDir(b.dir.path()).mkdir("locked");
    const QString path = b.dir.filePath("locked/keep.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    // The folder can be entered and listed but nothing in it can be created, renamed or removed.
    // The file's own permissions are unchanged, so the refusal comes from the folder.
    ASSERT_TRUE(QFile::setPermissions(b.dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    // No answer is scripted, and an unscripted question counts as no, which ends a save without a
    // message. The message expected below therefore cannot depend on the user agreeing to replace
    // the file.
    b.save(path);
    // The folder has to be writable again, or the temporary folder could not be deleted with its
    // contents.
    QFile::setPermissions(b.dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
    ExpectSaveFailureTold(b, path);
}

TEST(SaveFile, AMissingFolderIsTold)
{
    Bench b(16);
    b.buffer.text = Hex(Pattern(16));
    const QString path = b.dir.filePath("no/such/folder/out.bin");
    b.save(path);
    // The save must not create the missing folders, only report the failure. The message has the
    // full path, the result line just the file's name.
    EXPECT_FALSE(QFile::exists(path));
    ExpectSaveFailureTold(b, path);
    EXPECT_EQ(b.host.lastResult(), VniToUnicode(texts::kFileSaveFailed) + "out.bin");
}

// The window saving onto a link: refused before any question, whether the
// link points at a file (which would be replaced) or at nothing (which
// would be created).
TEST(SaveFile, ALinkIsRefusedWithoutAQuestion)
{
    Bench b(16);
    b.buffer.text = Hex(Pattern(16));
    const QString precious = b.write("precious.cfg", "the user's own");
    const QString toFile = b.path("image.bin");
    const QString toNothing = b.path("dangling.bin");
    // QFile::link takes the target first and the new link second, so image.bin points at
    // precious.cfg. The second link's target is never created.
    ASSERT_TRUE(QFile::link(precious, toFile));
    ASSERT_TRUE(QFile::link(b.path("made-by-the-save"), toNothing));
    for (const QString& link : {toFile, toNothing}) {
        SCOPED_TRACE(link.toStdString());
        b.host.messages.clear();
        // A yes stands ready, so if the question were asked the save would go on and the link's
        // target would be written.
        b.host.confirmAnswers = {true};
        b.host.confirmations.clear();
        b.save(link);
        EXPECT_TRUE(b.host.confirmations.empty());
        ExpectSaveFailureTold(b, link);
        EXPECT_TRUE(b.host.messages[0].text.endsWith(VniToUnicode(texts::kFileIsLink))) << b.host.messages[0].text.toStdString();
        // The link itself must survive as well: replacing it with an ordinary file would spare the
        // target but still change the user's folder.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(ReadFile(precious), QByteArray("the user's own"));
    EXPECT_FALSE(QFileInfo::exists(b.path("made-by-the-save")));
}

TEST(SaveFile, AFullDiskIsTold)
{
    SmallDisk disk(32);
    if (!disk.ok())
        GTEST_SKIP() << disk.why();
    // The image has to be larger than the space on the small disk, so the write runs out of room.
    Bench b(65536);
    b.buffer.text = Hex(Pattern(65536, 3));
    const QString path = disk.path(QStringLiteral("full.bin"));
    b.save(path);
    ExpectSaveFailureTold(b, path);
    // The reason is looked for on a new line anywhere in the message, so other text may follow it.
    EXPECT_TRUE(b.host.messages[0].text.contains(QLatin1Char('\n') + VniToUnicode(texts::kDiskFull)))
        << b.host.messages[0].text.toStdString();
    // There was no file before, so none may be there after the failure, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
