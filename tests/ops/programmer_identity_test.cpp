// A programmer that names itself in answer to "Y": its identification is
// read (whole or in pieces, early or late) and never taken for a reply, it
// is shown, and from then on the modem lines are left as the port's opening
// left them (a board that resets from DTR would reset). A programmer that
// says nothing, or something else, gets the same bytes and line changes as
// ever, and is not slowed past the first change of a line.
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

const QByteArray kIdentity = "{Corvena programmer 1.1;protocol 1;AVR AT89S 24Cxx 93Cxx}";
// Shown with the way transfers go (byte by byte with protocol 1) and the
// line's rate.
const QString kShown = QStringLiteral("Corvena programmer 1.1; protocol 1; AVR AT89S 24Cxx 93Cxx; ")
                       + VniToUnicode(texts::kTransfersByByte) + QStringLiteral("; 57600 baud");

struct OpCase {
    const char* name;
    const char* chip;
    void (*op)(OperationContext&);
    bool image;
};

const OpCase kOps[] = {
    {"WriteAvr", "ATMega8", WriteChip, true},
    {"WriteSerialEeprom", "24C02", WriteChip, true},
    {"Read", "ATMega8", ReadChip, false},
    {"Verify", "AT89C51", VerifyChip, true},
    {"Signature", "ATMega8", IdentifySignature, false},
    {"LockMcs51", "AT89S52", LockChip, false},
    {"EepromWrite", "ATTiny13", WriteEeprom, true},
};

struct Outcome {
    QByteArray opBytes;
    int lineChangesAfterConnect = 0;
    QByteArray flash;
    QString buffer;
    std::vector<QString> programmers;
    bool stopAsked = false;
    double seconds = 0;
};

Outcome RunWith(const OpCase& c, const QByteArray& answerToY, double answerDelay = 0, bool pieces = false)
{
    EmulatorKnobs knobs;
    knobs.answerToY = answerToY;
    knobs.answerDelay = answerDelay;
    knobs.splitReplies = pieces;
    Rig rig(knobs);
    rig.selectWithImage(c.chip, c.image, c.op);
    rig.connect();
    const std::size_t linesBefore = rig.emulatorPort.lineChanges().size();
    const double start = rig.clock.now();
    rig.session.run(c.op);
    Outcome out;
    out.seconds = rig.clock.now() - start;
    out.opBytes = rig.opBytes();
    out.lineChangesAfterConnect = int(rig.emulatorPort.lineChanges().size() - linesBefore);
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
    out.flash = rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize);
    out.buffer = rig.buffer.text;
    out.programmers = rig.host.programmerNames;
    out.stopAsked = !rig.host.stopQuestions.empty();
    return out;
}

// The same bytes for the operation, the same chip and buffer; no line moved
// once the programmer named itself, however its identification came.
TEST(ProgrammerIdentity, ANamedProgrammerKeepsItsLinesAndGetsTheSameBytes)
{
    struct Arrival {
        const char* name;
        double delay;
        bool pieces;
    };
    const Arrival arrivals[] = {{"at once", 0, false}, {"late", 0.02, false}, {"in pieces", 0.004, true}};
    for (const OpCase& c : kOps) {
        const Outcome unnamed = RunWith(c, {});
        EXPECT_GT(unnamed.lineChangesAfterConnect, 0) << c.name;
        for (const Arrival& a : arrivals) {
            SCOPED_TRACE(std::string(c.name) + ", identification " + a.name);
            const Outcome named = RunWith(c, kIdentity, a.delay, a.pieces);
            EXPECT_EQ(named.lineChangesAfterConnect, 0);
            EXPECT_EQ(named.opBytes, RunWith(c, {}, a.delay, a.pieces).opBytes);
            EXPECT_EQ(named.flash, unnamed.flash);
            EXPECT_EQ(named.buffer, unnamed.buffer);
            EXPECT_FALSE(named.stopAsked);
            EXPECT_EQ(named.programmers, std::vector<QString>{kShown});
        }
    }
}

// What is no identification leaves the programmer unnamed: its lines change
// as they always did, and the identification's limit bounds what is kept.
TEST(ProgrammerIdentity, AnythingElseIsNoIdentification)
{
    const OpCase& write = kOps[0];
    const QByteArray answers[] = {
        "READY",
        "{",
        "{}",
        "{Corvena\x01programmer}",
        "{" + QByteArray(200, 'A') + "}",
        "Y",
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.left(20).toStdString());
        const Outcome out = RunWith(write, answer);
        EXPECT_GT(out.lineChangesAfterConnect, 0);
        EXPECT_TRUE(out.programmers.empty() || out.programmers == std::vector<QString>{QString()});
    }
}

// A programmer that says nothing to "Y" costs the first change of a line
// the identification's window at most, and nothing after it.
TEST(ProgrammerIdentity, ASilentProgrammerIsWaitedForOnceAtMost)
{
    const OpCase& read = kOps[2];
    EmulatorKnobs knobs;
    Rig rig(knobs);
    rig.select(read.chip);
    rig.connect();
    const double first = rig.clock.now();
    rig.run(ReadChip);
    const double firstTook = rig.clock.now() - first;
    rig.connect();
    const double second = rig.clock.now();
    rig.run(ReadChip);
    const double secondTook = rig.clock.now() - second;
    EXPECT_LE(firstTook - secondTook, Link::kIdentityWindow + 0.005);
    EXPECT_GE(firstTook - secondTook, 0.0);
    // Later reads are not held up at all: the answer is known.
    rig.connect();
    const double third = rig.clock.now();
    rig.run(ReadChip);
    EXPECT_NEAR(rig.clock.now() - third, secondTook, 0.002);
}

} // namespace
