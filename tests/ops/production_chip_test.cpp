#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ops/operations.h"
#include "ops/production/production_chip.h"
#include "support/file_bytes.h"
#include "support/sample_images.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace oprig;
using file_bytes::Read;
using file_bytes::Write;

// One chip of a production run through the core both front ends call: what
// may be programmed, what is checked and taken before anything is sent, and
// what the log says.

namespace {

using sample_images::Image16;

// The log's lines after its header, without their CR LF.
QList<QByteArray> LogLines(const QString& path)
{
    QList<QByteArray> lines = Read(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeFirst();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

// The fields of a log line that hold no quotes or commas.
QList<QByteArray> Fields(const QByteArray& line)
{
    return line.split(',');
}

struct ChipRig : Rig {
    explicit ChipRig(const char* chip = "AT89C2051", EmulatorKnobs knobs = {}) : Rig(std::move(knobs))
    {
        select(chip);
        Write(image(), Image16());
        loadImage(Image16());
        connect();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString image() const { return path("fw.bin"); }
    // The buffer as a load of fw.bin leaves it.
    void loadImage(const QByteArray& bytes)
    {
        buffer = DataBuffer(HexText(bytes), ImageOrigin::FromFile(image()));
        selection.setSizeChipCaption(QString::number(bytes.size()));
        state.flashSize = double(bytes.size());
    }
    ProductionPlan plan(std::vector<ProgramStep> steps = {ProgramStep::Write, ProgramStep::Verify}) const
    {
        ProductionPlan p;
        p.steps = std::move(steps);
        p.logPath = path("chips.csv");
        return p;
    }
    static SerialPlan serialAt(const QString& state, qint64 address = 0x10)
    {
        SerialPlan serial;
        serial.place = {address, 2, SerialByteOrder::Little};
        serial.statePath = state;
        return serial;
    }
    // Nothing was sent since connect().
    bool nothingSent() { return emulator().received().size() == startMark; }

    QTemporaryDir dir;
};

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

} // namespace

// A window restarted with a serial number set and no file: the buffer is
// empty, nothing goes to the chip and no number is used.
TEST(ProductionChip, AnEmptyBufferIsNeverProgrammed)
{
    ChipRig rig;
    rig.buffer = DataBuffer();
    ProductionPlan plan = rig.plan();
    plan.serial = ChipRig::serialAt(rig.path("serial.state"));
    ProductionChip chip(rig.session, plan);
    EXPECT_EQ(chip.prepare(), Say(texts::kNoImageToProgram));
    EXPECT_TRUE(rig.nothingSent());
    EXPECT_FALSE(QFile::exists(rig.path("serial.state")));
    EXPECT_FALSE(QFile::exists(rig.path("chips.csv")));
}

// What the log names is what the chip got: a buffer read from a chip or
// edited since the file was loaded goes only when the user says so, and
// then the log says so instead of the file's name.
TEST(ProductionChip, ABufferThatIsNotTheFileGoesOnlyWhenChosenAndTheLogSaysSo)
{
    struct Case {
        ImageOrigin::Kind kind;
        const char* refusal;
        const char* logged;
    };
    const Case cases[] = {
        {ImageOrigin::Kind::ChipRead, texts::kImageIsChipRead, "read from chip"},
        {ImageOrigin::Kind::Edited, texts::kImageIsEdited, "buffer edited"},
    };
    for (const Case& c : cases) {
        ChipRig rig;
        rig.buffer.origin = ImageOrigin::Of(c.kind);
        {
            ProductionChip chip(rig.session, rig.plan());
            EXPECT_EQ(chip.prepare(), Say(c.refusal));
            EXPECT_TRUE(rig.nothingSent());
        }
        ProductionPlan plan = rig.plan();
        plan.bufferAsItIs = true;
        ProductionChip chip(rig.session, plan);
        ASSERT_EQ(chip.prepare(), QString());
        const ProductionChipRun run = chip.run({});
        EXPECT_EQ(run.result, QStringLiteral("passed"));
        const QList<QByteArray> lines = LogLines(rig.path("chips.csv"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(Fields(lines[0])[2], QByteArray(c.logged));
    }
}

// The file loaded (by a relative name) is logged by its absolute path; a
// read afterwards replaces it in the buffer, and the run then refuses what
// it would have logged wrongly.
TEST(ProductionChip, TheLogNamesTheFileLoadedUntilAReadReplacesIt)
{
    ChipRig rig;
    const QString before = QDir::currentPath();
    QDir::setCurrent(rig.dir.path());
    const std::optional<OperationResult> loaded =
        rig.session.run([](OperationContext& ctx) { LoadProgramFileAt(ctx, QStringLiteral("fw.bin")); });
    QDir::setCurrent(before);
    ASSERT_TRUE(loaded && loaded->ok());
    rig.session.settle();
    EXPECT_EQ(rig.buffer.origin.kind, ImageOrigin::Kind::File);
    EXPECT_EQ(rig.buffer.origin.file, rig.image());
    {
        ProductionChip chip(rig.session, rig.plan());
        ASSERT_EQ(chip.prepare(), QString());
        EXPECT_EQ(chip.run({}).result, QStringLiteral("passed"));
    }
    EXPECT_EQ(Fields(LogLines(rig.path("chips.csv")).value(0)).value(2), rig.image().toUtf8());

    ASSERT_TRUE(rig.session.run(ReadChip));
    rig.session.settle();
    EXPECT_EQ(rig.buffer.origin.kind, ImageOrigin::Kind::ChipRead);
    ProductionChip chip(rig.session, rig.plan());
    EXPECT_EQ(chip.prepare(), Say(texts::kImageIsChipRead));
}

// The number is taken from the state (and the state written past it)
// before the chip; one that never reached a chip is given back, one that
// may be in a chip is never given again and its line names it.
TEST(ProductionChip, NumbersAreTakenBeforeTheChipAndGivenBackOnlyWhenNeverSent)
{
    QTemporaryDir shared;
    const QString state = shared.filePath(QStringLiteral("serial.state"));
    Write(state, "7\n");
    const QString log = shared.filePath(QStringLiteral("chips.csv"));
    const auto programOne = [&](ChipRig& rig, std::vector<ProgramStep> steps, quint64 stateBetween) {
        ProductionPlan plan = rig.plan(std::move(steps));
        plan.logPath = log;
        plan.serial = ChipRig::serialAt(state);
        ProductionChip chip(rig.session, plan);
        EXPECT_EQ(chip.prepare(), QString());
        EXPECT_TRUE(rig.nothingSent());
        EXPECT_EQ(Read(state), QByteArray::number(stateBetween) + '\n');  // taken before anything was sent
        return chip.run({});
    };

    // Not blank (the emulator's untouched flash): fails before the write, the number goes back.
    ChipRig notBlank;
    const ProductionChipRun blank = programOne(notBlank, {ProgramStep::BlankCheck, ProgramStep::Write}, 8);
    EXPECT_EQ(blank.result, QStringLiteral("failed: blank"));
    EXPECT_TRUE(blank.serialGivenBack);
    EXPECT_EQ(Read(state), QByteArray("7\n"));

    // A weak cell: the number is in the failed chip, it is skipped.
    EmulatorKnobs weakKnobs;
    weakKnobs.weakAtByte = 3;
    ChipRig weak("AT89C2051", weakKnobs);
    const ProductionChipRun failed = programOne(weak, {ProgramStep::Write, ProgramStep::Verify}, 8);
    EXPECT_EQ(failed.result, QStringLiteral("failed: verify"));
    EXPECT_EQ(failed.serial, 7u);
    EXPECT_EQ(Read(state), QByteArray("8\n"));
    EXPECT_EQ(weak.emulator().flash(0, 1, 18).mid(16), QByteArray("\x07\x00", 2));

    ChipRig good;
    const ProductionChipRun passed = programOne(good, {ProgramStep::Write, ProgramStep::Verify}, 9);
    EXPECT_EQ(passed.result, QStringLiteral("passed"));
    EXPECT_EQ(passed.serial, 8u);
    EXPECT_EQ(good.emulator().flash(0, 1, 18), Image16() + QByteArray("\x08\x00", 2));
    EXPECT_EQ(Read(state), QByteArray("9\n"));

    const QList<QByteArray> lines = LogLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(Fields(lines[0]).mid(4, 2), (QList<QByteArray>{"", "failed: blank"}));
    EXPECT_EQ(Fields(lines[1]).mid(4, 2), (QList<QByteArray>{"7", "failed: verify"}));
    EXPECT_EQ(Fields(lines[2]).mid(4, 2), (QList<QByteArray>{"8", "passed"}));
}

// A state or a log that cannot take what the chip leaves is found before
// anything is sent: nothing reaches the programmer, nothing moves.
TEST(ProductionChip, AStateOrALogThatCannotBeWrittenSendsNothing)
{
    enum class Bad { StateLink, StateFolder, LogLink, LogFolder };
    for (const Bad bad : {Bad::StateLink, Bad::StateFolder, Bad::LogLink, Bad::LogFolder}) {
        ChipRig rig;
        Write(rig.path("target"), "5\n");
        QString state = rig.path("serial.state");
        Write(state, "5\n");
        QString log = rig.path("chips.csv");
        switch (bad) {
        case Bad::StateLink:
            state = rig.path("link.state");
            ASSERT_TRUE(QFile::link(rig.path("target"), state));
            break;
        case Bad::StateFolder:
            state = rig.path("folder.state");
            ASSERT_TRUE(QDir().mkdir(state));
            break;
        case Bad::LogLink:
            log = rig.path("link.csv");
            ASSERT_TRUE(QFile::link(rig.path("target"), log));
            break;
        case Bad::LogFolder:
            log = rig.path("folder.csv");
            ASSERT_TRUE(QDir().mkdir(log));
            break;
        }
        ProductionPlan plan = rig.plan();
        plan.logPath = log;
        plan.serial = ChipRig::serialAt(state);
        ProductionChip chip(rig.session, plan);
        EXPECT_FALSE(chip.prepare().isEmpty()) << int(bad);
        EXPECT_TRUE(rig.nothingSent()) << int(bad);
        EXPECT_EQ(Read(rig.path("target")), QByteArray("5\n")) << int(bad);
        EXPECT_EQ(Read(rig.path("serial.state")), QByteArray("5\n")) << int(bad);
    }
}

// The log, the state and the image are three files, by what they are, not
// by how they are named.
TEST(ProductionChip, TheLogTheStateAndTheImageAreThreeDifferentFiles)
{
    ChipRig rig;
    const QString other = rig.path("other.state");
    const QString hardLink = rig.path("hard.csv");
    ASSERT_EQ(::link(QFile::encodeName(rig.image()).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString sub = rig.path("sub");
    ASSERT_TRUE(QDir().mkdir(sub));
    struct Case {
        QString log;
        QString state;
    };
    const Case cases[] = {
        {rig.image(), other},                                // the log is the image
        {hardLink, other},                                   // another name for the image
        {sub + QStringLiteral("/../fw.bin"), other},         // another path to it
        {rig.path("chips.csv"), rig.image()},                // the state is the image
        {rig.path("chips.csv"), rig.path("chips.csv")},      // the state is the log (neither there yet)
    };
    for (const Case& c : cases) {
        ProductionPlan plan = rig.plan();
        plan.logPath = c.log;
        plan.serial = ChipRig::serialAt(c.state, 0x20);
        ProductionChip chip(rig.session, plan);
        const QString refusal = chip.prepare();
        EXPECT_TRUE(refusal.startsWith(QDir::toNativeSeparators(c.log)) || refusal.startsWith(QDir::toNativeSeparators(c.state)))
            << c.log.toStdString() << " " << refusal.toStdString();
        EXPECT_TRUE(rig.nothingSent());
    }
    EXPECT_EQ(Read(rig.image()), Image16());
    EXPECT_FALSE(QFile::exists(rig.path("chips.csv")));
    EXPECT_FALSE(QFile::exists(other));
}

// The number goes where the image holds nothing, unless the user allows it.
TEST(ProductionChip, ASerialNumberOverTheImagesDataIsRefusedUnlessAllowed)
{
    ChipRig rig;
    ProductionPlan plan = rig.plan();
    plan.serial = ChipRig::serialAt(rig.path("serial.state"), 0x4);
    {
        ProductionChip chip(rig.session, plan);
        const QString refusal = chip.prepare();
        EXPECT_TRUE(refusal.contains(QStringLiteral("0004H"))) << refusal.toStdString();
        EXPECT_EQ(chip.serialOverData(), 4);
        EXPECT_TRUE(rig.nothingSent());
        EXPECT_FALSE(QFile::exists(rig.path("serial.state")));
    }
    plan.serial->mayOverwrite = true;
    ProductionChip chip(rig.session, plan);
    ASSERT_EQ(chip.prepare(), QString());
    EXPECT_EQ(chip.run({}).result, QStringLiteral("passed"));
    EXPECT_EQ(rig.emulator().flash(0, 1, 16).mid(4, 2), QByteArray("\x01\x00", 2));
}

// An AVR lock step writes the bytes chosen once into every chip, with no
// configuration window; the lock-out guard holds at each chip, and the
// bytes go only into the chip they were chosen for.
TEST(ProductionChip, AnAvrLockWritesTheChosenBytesWithoutAWindowPerChip)
{
    const auto lockRun = [](ChipRig& rig, ConfigBytes bytes, bool force) {
        rig.buffer.origin = ImageOrigin::FromFile(rig.image());
        ProductionPlan plan = rig.plan({ProgramStep::Write, ProgramStep::Lock});
        plan.lockBytes = ChosenLockBytes{bytes, force, QStringLiteral("ATMega8")};
        ProductionChip chip(rig.session, plan);
        EXPECT_EQ(chip.prepare(), QString());
        return chip.run({});
    };
    {
        ChipRig rig("ATMega8");
        ProductionChip none(rig.session, rig.plan({ProgramStep::Write, ProgramStep::Lock}));
        EXPECT_EQ(none.prepare(), Say(texts::kLockNeedsBytes).arg(QStringLiteral("ATMega8")));
        // Bytes chosen for another chip are none for this one.
        ProductionPlan other = rig.plan({ProgramStep::Write, ProgramStep::Lock});
        other.lockBytes = ChosenLockBytes{{0xFC, 0xE1, 0xD9, 0xFF}, false, QStringLiteral("ATMega16")};
        ProductionChip forOther(rig.session, other);
        EXPECT_EQ(forOther.prepare(), Say(texts::kLockNeedsBytes).arg(QStringLiteral("ATMega8")));
        EXPECT_TRUE(rig.nothingSent());
        for (int chip = 0; chip < 2; ++chip) {
            EXPECT_EQ(lockRun(rig, {0xFC, 0xE1, 0xD9, 0xFF}, false).result, QStringLiteral("passed")) << chip;
            EXPECT_EQ(rig.emulator().config(13, 8).bytes, (std::array<std::uint8_t, 4>{0xFC, 0xE1, 0xD9, 0xFF}));
            rig.emulator().setConfig(13, 8, {{0xFF, 0xE1, 0xD9, 0xFF}});  // the next chip, unlocked
        }
        EXPECT_TRUE(rig.host.configWindowShown.empty());
        EXPECT_TRUE(rig.host.confirmations.empty());
        EXPECT_EQ(rig.emulator().received().count(Frame('D', {13, 8, 0, 32, 0})), 2);
    }
    {
        // RSTDISBL programmed: refused at the chip unless allowed, with nothing sent for the lock.
        ChipRig rig("ATMega8");
        const ProductionChipRun refused = lockRun(rig, {0xFF, 0xE1, 0x59, 0xFF}, false);
        EXPECT_EQ(refused.result, QStringLiteral("failed: lock"));
        EXPECT_TRUE(refused.outcome.failure.lockoutRefused);
        EXPECT_FALSE(rig.emulator().received().contains(Frame('D', {13, 8, 0, 32, 0})));
        EXPECT_EQ(rig.emulator().config(13, 8).bytes, (std::array<std::uint8_t, 4>{0xFF, 0xE1, 0xD9, 0xFF}));
        EXPECT_EQ(lockRun(rig, {0xFF, 0xE1, 0x59, 0xFF}, true).result, QStringLiteral("passed"));
        EXPECT_EQ(rig.emulator().config(13, 8).bytes, (std::array<std::uint8_t, 4>{0xFF, 0xE1, 0x59, 0xFF}));
    }
    {
        // An ATMega16 in the socket: its signature, and no bytes meant for an ATMega8.
        EmulatorKnobs knobs;
        knobs.signatureReply = "1E9403E1D9FFFF";
        ChipRig rig("ATMega8", knobs);
        const ProductionChipRun other = lockRun(rig, {0xFC, 0xE1, 0xD9, 0xFF}, false);
        EXPECT_EQ(other.result, QStringLiteral("failed: lock"));
        EXPECT_FALSE(rig.emulator().received().contains(Frame('D', {13, 8, 0, 32, 0})));
        EXPECT_EQ(rig.selection.chipName(), QStringLiteral("ATMega8"));
    }
}
