// Every chip operation, with the programmer's answers coming whole, cut at
// random points, one character at a time (the line's own pace), or in lower
// case: the bytes on the line, the image, the chip's memories and what the
// user is told must be the same in every case. A read that counted takes
// instead of characters saved wrong bytes from the first answer that arrived
// in two pieces.
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace oprig;

namespace {

enum class Shape { Whole, Split1, Split2, Split3, OneByOne, LowerCase, LowerCaseSplit };

const char* Name(Shape s)
{
    switch (s) {
    case Shape::Whole: return "whole";
    case Shape::Split1: return "split, seed 1";
    case Shape::Split2: return "split, seed 2";
    case Shape::Split3: return "split, seed 3";
    case Shape::OneByOne: return "one character at a time";
    case Shape::LowerCase: return "lower case";
    case Shape::LowerCaseSplit: return "lower case, split";
    }
    return "?";
}

EmulatorKnobs KnobsFor(Shape s)
{
    EmulatorKnobs k;
    switch (s) {
    case Shape::Whole: break;
    case Shape::Split1: k.splitReplies = true; k.splitSeed = 1; break;
    case Shape::Split2: k.splitReplies = true; k.splitSeed = 2; break;
    case Shape::Split3: k.splitReplies = true; k.splitSeed = 3; k.pieceGap = 0.03; break;
    case Shape::OneByOne: k.throttle = true; break;
    case Shape::LowerCase: k.lowerCaseHex = true; break;
    case Shape::LowerCaseSplit: k.lowerCaseHex = true; k.splitReplies = true; k.splitSeed = 4; break;
    }
    return k;
}

struct Case {
    const char* name;
    const char* chip;
    void (*run)(OperationContext&);
    // The buffer before the operation: nothing, a test image of the flash or
    // of the EEPROM, or the chip's own flash (a verify that must match).
    enum class Image { None, Flash, Eeprom, ChipFlash } image;
    bool verifyTick = false;
};

// An AVR chip's configuration bytes are sent only once an identification
// has read them from that very chip.
void IdentifyThenLock(OperationContext& ctx)
{
    IdentifySignature(ctx);
    LockChip(ctx);
}

const Case kCases[] = {
    {"read MCS-51", "AT89C2051", ReadChip, Case::Image::None},
    {"read AVR", "ATTiny13", ReadChip, Case::Image::None},
    {"read serial EEPROM", "24C02", ReadChip, Case::Image::None},
    {"verify AVR", "ATTiny13", VerifyChip, Case::Image::ChipFlash},
    {"verify MCS-51, different", "AT89C2051", VerifyChip, Case::Image::Flash},
    {"EEPROM read ATMega8", "ATMega8", ReadEeprom, Case::Image::None},
    {"EEPROM read ATTiny13", "ATTiny13", ReadEeprom, Case::Image::None},
    {"identification AVR", "ATMega8", IdentifySignature, Case::Image::None},
    {"identification MCS-51", "AT89S52", IdentifySignature, Case::Image::None},
    {"identification Philips", "P89C51X2", IdentifySignature, Case::Image::None},
    {"write and verify AVR", "ATTiny13", WriteChip, Case::Image::Flash, true},
    {"write and verify MCS-51", "AT89C2051", WriteChip, Case::Image::Flash, true},
    {"write serial EEPROM", "24C02", WriteChip, Case::Image::Flash},
    {"erase serial EEPROM", "24C02", EraseChip, Case::Image::None},
    {"EEPROM write", "ATTiny13", WriteEeprom, Case::Image::Eeprom},
    {"lock MCS-51", "AT89C51", LockChip, Case::Image::None},
    {"lock AVR", "ATTiny13", IdentifyThenLock, Case::Image::None},
    {"configuration Philips", "P89C51X2", ConfigCommand, Case::Image::None},
    {"blank check MCS-51", "AT89C2051", BlankCheck, Case::Image::None},
    {"blank check AVR", "ATTiny13", BlankCheck, Case::Image::None},
};

// What an operation did, as far as the user, the chip and the line can tell.
struct Outcome {
    QByteArray onTheLine;
    QByteArray buffer;
    QByteArray flash;
    QByteArray eeprom;
    QStringList messages;
    QString result;
    ChipConfig config;
};

Outcome RunCase(const Case& c, Shape shape)
{
    Rig rig(KnobsFor(shape));
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
    rig.select(c.chip);
    rig.selection.setVerifyTicked(c.verifyTick);
    switch (c.image) {
    case Case::Image::None: break;
    case Case::Image::Flash: rig.buffer.text = HexText(TestImage(chip->flashSize)); break;
    case Case::Image::Eeprom: rig.buffer.text = HexText(TestImage(chip->eepromSize)); break;
    case Case::Image::ChipFlash:
        rig.buffer.text = HexText(rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize));
        break;
    }
    rig.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection& s) {
        s.byte1 = 0xFC;
        s.byte2 = 0x6A;
        s.byte3 = 0xFF;
        s.accepted = true;
    };
    rig.connect();
    rig.run(c.run);

    Outcome o;
    o.onTheLine = rig.opBytes();
    o.buffer = rig.buffer.text;
    o.flash = rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize);
    if (chip->eepromSize > 0)
        o.eeprom = rig.emulator().eeprom(chip->familyCode, chip->position, chip->eepromSize);
    for (const RecordingHost::Message& m : rig.host.messages)
        o.messages << m.caption + QLatin1Char('|') + m.text;
    o.result = rig.host.lastResult();
    o.config = rig.chipConfig;
    return o;
}

class ReplyPieces : public ::testing::TestWithParam<Case> {};

TEST_P(ReplyPieces, EveryShapeOfTheAnswersGivesTheSameOutcome)
{
    const Case& c = GetParam();
    const Outcome whole = RunCase(c, Shape::Whole);
    // The whole case itself did what it should.
    EXPECT_FALSE(whole.onTheLine.isEmpty());
    EXPECT_NE(whole.result, VniToUnicode(texts::kResultFailed));
    if (c.run == ReadChip) {
        EXPECT_EQ(whole.buffer, HexText(whole.flash));
    }
    if (c.run == ReadEeprom) {
        EXPECT_EQ(whole.buffer, HexText(whole.eeprom));
    }
    if (c.run == WriteChip) {
        EXPECT_EQ(HexText(whole.flash), whole.buffer.left(whole.flash.size() * 2));
    }

    for (const Shape shape : {Shape::Split1, Shape::Split2, Shape::Split3, Shape::OneByOne, Shape::LowerCase,
                              Shape::LowerCaseSplit}) {
        SCOPED_TRACE(Name(shape));
        const Outcome got = RunCase(c, shape);
        EXPECT_EQ(got.onTheLine, whole.onTheLine);
        EXPECT_EQ(got.buffer, whole.buffer);
        EXPECT_EQ(got.flash, whole.flash);
        EXPECT_EQ(got.eeprom, whole.eeprom);
        EXPECT_EQ(got.messages, whole.messages);
        EXPECT_EQ(got.result, whole.result);
        EXPECT_EQ(got.config, whole.config);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ReplyPieces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(ReplyPieces, TheEmulatorReallyCutsItsAnswers)
{
    // The knob the table relies on: one read unit arrives in more than one take.
    Rig rig(KnobsFor(Shape::Split1));
    rig.select("ATTiny13");
    rig.connect();
    int takes = 0;
    rig.port.onTake = [&takes](QByteArray got) {
        if (!got.isEmpty())
            ++takes;
        return got;
    };
    rig.run(ReadChip);
    // 513 units of four characters; whole, that is about one take a unit.
    EXPECT_GT(takes, 513 * 2);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(11, 0, 1024)));
}

} // namespace
