// A programmer that offers a faster line gets it after the handshake: "U"
// and the rate, "Y", both ends at the new rate, "T" and "OK" there. Either
// end that hears nothing valid goes back to 57600 by itself, the user is told
// once, and the rate is not tried again; transfers then give the same bytes
// and memory as ever. Programmers that offer nothing, and protocol 1 asked
// for, see no "U" at all.
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/line_rate.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

const QByteArray kOffersRates = "{Corvena programmer 1.3;protocol 2;baud 1000000 500000;AVR AT89S 24Cxx 93Cxx}";

enum class Arrival { Whole, Pieces, OneByOne };

EmulatorKnobs RateKnobs(Arrival arrival = Arrival::Whole)
{
    EmulatorKnobs knobs;
    knobs.answerToY = kOffersRates;
    knobs.blocks = true;
    knobs.lineRates = true;
    knobs.splitReplies = arrival == Arrival::Pieces;
    // At the line's pace: a character at a time.
    knobs.throttle = arrival == Arrival::OneByOne;
    return knobs;
}

QString NotHeardText(int tried)
{
    return VniToUnicode(texts::kLineRateNotHeard).arg(tried).arg(57600);
}

int CountWarnings(const RecordingHost& host)
{
    int n = 0;
    for (const RecordingHost::Message& m : host.messages)
        if (m.text.startsWith(NotHeardText(1000000).left(20)))
            ++n;
    return n;
}

// Reads a 24C02 and writes (with verify) an ATMega8: the chip's memory and
// the buffer as at 57600.
void ExpectTransfersWork(Rig& rig)
{
    rig.select("24C02");
    rig.run(ReadChip);
    EXPECT_EQ(rig.ctx.result.end, OperationEnd::Done) << rig.ctx.result.message.toStdString();
    const ChipEntry* eeprom = FindChip(QStringLiteral("24C02"));
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(eeprom->familyCode, eeprom->position, 256)));

    rig.selectWithImage("ATMega8", true, WriteChip);
    const QString image = rig.buffer.text;
    rig.run(WriteChip);
    EXPECT_EQ(rig.ctx.result.end, OperationEnd::Done) << rig.ctx.result.message.toStdString();
    const ChipEntry* avr = FindChip(QStringLiteral("ATMega8"));
    EXPECT_EQ(HexText(rig.emulator().flash(avr->familyCode, avr->position, avr->flashSize)), image);
}

TEST(LineRate, AProgrammerThatOffersAFasterRateGetsIt)
{
    for (const Arrival arrival : {Arrival::Whole, Arrival::Pieces, Arrival::OneByOne}) {
        SCOPED_TRACE(arrival == Arrival::Whole ? "answers whole"
                     : arrival == Arrival::Pieces ? "answers in pieces" : "a character at a time");
        Rig rig(RateKnobs(arrival));
        rig.connect();
        EXPECT_EQ(rig.emulatorPort.baudRate(), 1000000);
        EXPECT_EQ(rig.emulator().baud(), 1000000);
        // After the identification's "Y": the request, then the probe at the new rate.
        const QByteArray all = rig.emulator().received();
        const qsizetype u = all.indexOf(line_rate::Request(1000000));
        ASSERT_GE(u, 0) << all.toStdString();
        EXPECT_EQ(all.left(u).count('Y'), 1);
        EXPECT_EQ(all.mid(u), QByteArray("U0F4240T"));
        EXPECT_EQ(CountWarnings(rig.host), 0);
        ASSERT_FALSE(rig.host.programmerNames.empty());
        EXPECT_TRUE(rig.host.programmerNames.back().contains(QStringLiteral("; 1000000 baud")))
            << rig.host.programmerNames.back().toStdString();
        ExpectTransfersWork(rig);
        EXPECT_EQ(rig.emulatorPort.baudRate(), 1000000);
    }
}

TEST(LineRate, NothingIsAskedOfAProgrammerThatOffersNoRateOrWithProtocol1)
{
    struct Case {
        const char* name;
        QByteArray answerToY;
        bool classic;
    };
    const Case cases[] = {
        {"no identification", QByteArray(), false},
        {"protocol 2, no rates", "{Corvena programmer 1.2;protocol 2;AVR AT89S 24Cxx 93Cxx}", false},
        {"rates, protocol 1 asked for", kOffersRates, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorKnobs knobs = RateKnobs();
        knobs.answerToY = c.answerToY;
        Rig rig(knobs);
        rig.link.setClassicProtocol(c.classic);
        rig.connect();
        EXPECT_FALSE(rig.emulator().received().contains('U'));
        EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
        EXPECT_EQ(CountWarnings(rig.host), 0);
        ExpectTransfersWork(rig);
    }
}

// A rate either way of the line cannot carry, or the programmer's "Y" to
// the request lost on the way (it went to the new rate, the host heard
// nothing: no other rate is asked over it, its hex digits would reach the
// programmer as commands at 57600): both ends back at 57600, the user told
// once, no rate tried again at the next handshake.
TEST(LineRate, ARateNotHeardLeavesBothEndsAt57600AndIsToldOnce)
{
    enum class Fault { Deaf, Mute, AnswerLost };
    for (const Fault fault : {Fault::Deaf, Fault::Mute, Fault::AnswerLost}) {
        SCOPED_TRACE(fault == Fault::Deaf   ? "the programmer hears garbage"
                     : fault == Fault::Mute ? "the host hears garbage"
                                            : "the answer to the request lost");
        EmulatorKnobs knobs = RateKnobs();
        knobs.deafWhenFast = fault == Fault::Deaf;
        knobs.muteWhenFast = fault == Fault::Mute;
        knobs.rateAnswerLost = fault == Fault::AnswerLost;
        Rig rig(knobs);
        rig.connect();
        EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
        EXPECT_EQ(rig.emulator().baud(), 57600);
        EXPECT_EQ(CountWarnings(rig.host), 1);
        ASSERT_FALSE(rig.host.messages.empty());
        EXPECT_EQ(rig.host.messages.back().text, NotHeardText(1000000));
        // Told, and no other rate tried after it.
        EXPECT_EQ(rig.emulator().received().count(line_rate::Request(1000000)), 1);
        EXPECT_EQ(rig.emulator().received().count(line_rate::Request(500000)), 0);
        ExpectTransfersWork(rig);

        rig.connect();
        EXPECT_EQ(rig.emulator().received().count(line_rate::Request(1000000)), 1);
        EXPECT_EQ(rig.emulator().received().count(line_rate::Request(500000)), 0);
        EXPECT_EQ(CountWarnings(rig.host), 1);
        EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
        ExpectTransfersWork(rig);
    }
}

// A programmer that cannot run the rate asked says "N": the next rate is
// asked, and nobody is warned when none is taken.
TEST(LineRate, ARateRefusedIsNoFailure)
{
    EmulatorKnobs knobs = RateKnobs();
    knobs.lineRates = false;
    Rig rig(knobs);
    rig.connect();
    const QByteArray all = rig.emulator().received();
    EXPECT_TRUE(all.endsWith(line_rate::Request(1000000) + line_rate::Request(500000))) << all.toStdString();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
    EXPECT_EQ(CountWarnings(rig.host), 0);
    ExpectTransfersWork(rig);
}

// The port opened afresh (the program started again, a programmer without a
// reset from DTR): the host starts at 57600 while the programmer is still at
// the rate agreed. The first probe brings it back, the handshake goes on and
// the rate is agreed again.
TEST(LineRate, AProgrammerLeftAtAFasterRateIsFoundAgain)
{
    Rig rig(RateKnobs());
    rig.connect();
    ASSERT_EQ(rig.emulator().baud(), 1000000);
    rig.emulatorPort.close();
    rig.emulatorPort.open(1);
    EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
    rig.connect();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 1000000);
    EXPECT_EQ(rig.emulator().baud(), 1000000);
    EXPECT_EQ(CountWarnings(rig.host), 0);
    ExpectTransfersWork(rig);
}

// A handshake while both ends are at the agreed rate (after an operation)
// probes at that rate and keeps it; a programmer that went back to 57600
// meanwhile is found there after two probes.
TEST(LineRate, AHandshakeAtTheAgreedRateKeepsIt)
{
    Rig rig(RateKnobs());
    rig.connect();
    const qsizetype before = rig.emulator().received().size();
    rig.connect();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 1000000);
    EXPECT_FALSE(rig.emulator().received().mid(before).contains('U'));
    ExpectTransfersWork(rig);

    // A character that is no command puts the programmer back at 57600.
    rig.emulatorPort.send(QByteArray(1, '\x01'));
    ASSERT_EQ(rig.emulator().baud(), 57600);
    rig.connect();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 1000000);
    EXPECT_EQ(rig.emulator().baud(), 1000000);
    EXPECT_EQ(CountWarnings(rig.host), 0);
    ExpectTransfersWork(rig);
}

} // namespace

namespace {

// Protocol 1 asked for after a rate was agreed puts both ends back at 57600
// at the next handshake; a lower fastest rate is agreed instead of the
// fastest offered.
TEST(LineRate, Protocol1OrALowerCeilingIsFollowedAtTheNextHandshake)
{
    Rig rig(RateKnobs());
    rig.connect();
    ASSERT_EQ(rig.emulatorPort.baudRate(), 1000000);
    rig.link.setClassicProtocol(true);
    rig.connect();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 57600);
    EXPECT_EQ(rig.emulator().baud(), 57600);
    EXPECT_TRUE(rig.emulator().received().contains(line_rate::Request(57600)));
    ExpectTransfersWork(rig);
    EXPECT_EQ(rig.emulator().baud(), 57600);

    rig.link.setClassicProtocol(false);
    rig.link.setMaxBaud(500000);
    rig.connect();
    EXPECT_EQ(rig.emulatorPort.baudRate(), 500000);
    EXPECT_EQ(rig.emulator().baud(), 500000);
    EXPECT_EQ(rig.emulator().received().count(line_rate::Request(1000000)), 1);
    EXPECT_EQ(rig.emulator().received().count(line_rate::Request(500000) + "T"), 1);
    ExpectTransfersWork(rig);
    EXPECT_EQ(CountWarnings(rig.host), 0);
}

} // namespace
