/*
 * Runs whole operations against the emulated programmer and checks the OperationResult that
 * RunOperation returns. A table drives reads, verifies, writes and file dialogs through success,
 * difference, failure, stop and cancel, each on its own Rig; a second test covers the signature
 * read. The order is the same throughout: select a chip, connect, set up the condition under test,
 * then run the operation.
 */
#include "op_rig.h"

#include "chips/catalogue.h"

#include <gtest/gtest.h>
#include <optional>

using namespace oprig;

// How each operation ends, as the front ends read it: the result the runner
// returns, never the messages shown on the way.

namespace {

// One row of the table: prepare puts the rig into the wanted condition, and the remaining fields
// are the expected result.
struct ResultCase {
    const char* name;
    const char* chip;
    void (*op)(OperationContext&);
    std::function<void(Rig&)> prepare;
    OperationEnd end;
    // Compared only when the end is Done or Differs; the 0 in the other rows is a filler that no
    // check reads.
    qint64 bytes;
    // Three states: true or false after a completed comparison, and nullopt when none was made, as
    // in a write without the verify tick.
    std::optional<bool> verifiedSame;
    std::optional<qint64> firstDifference;
};

// Inverting all bits guarantees a different value whatever the byte was. The image is taken by
// value, so the caller's copy stays intact; the position must lie inside it.
QByteArray WithByteChanged(QByteArray image, int at)
{
    image[at] = char(~image[at]);
    return image;
}

} // namespace

TEST(HowOperationsEnd, EachOperationTellsHowItEnded)
{
    const QByteArray image = TestImage(4096);
    // The inner lambda copies the bytes, because it runs later from the table, when a temporary
    // such as the result of WithByteChanged is already gone.
    const auto chipHolds = [](const QByteArray& bytes) { return [bytes](Rig& r) { r.emulator().setFlash(1, 3, bytes); }; };
    const auto bufferHolds = [](const QByteArray& bytes) { return [bytes](Rig& r) { r.buffer.text = HexText(bytes); }; };
    const auto both = [](std::function<void(Rig&)> a, std::function<void(Rig&)> b) {
        return [a, b](Rig& r) { a(r); b(r); };
    };
    // Rows that capture by reference rely on image outliving the loop. In the row with one byte
    // changed at 4000, the expected count is still 4096: the verify covers the whole image and
    // does not end at the first difference. The oversized image has 4097 bytes, one more than the
    // 4096 that the other rows write to the same chip.
    const ResultCase cases[] = {
        {"read", "AT89C51", ReadChip, chipHolds(image), OperationEnd::Done, 4096, std::nullopt, std::nullopt},
        {"verify, same", "AT89C51", VerifyChip, both(chipHolds(image), bufferHolds(image)), OperationEnd::Done, 4096,
         true, std::nullopt},
        {"verify, one byte differs", "AT89C51", VerifyChip, both(chipHolds(WithByteChanged(image, 4000)), bufferHolds(image)),
         OperationEnd::Differs, 4096, false, 4000},
        {"verify, empty buffer", "AT89C51", VerifyChip, [](Rig&) {}, OperationEnd::Failed, 0, std::nullopt, std::nullopt},
        {"write and verify", "AT89C51", WriteChip,
         [&](Rig& r) { r.buffer.text = HexText(image); r.selection.setVerifyTicked(true); },
         OperationEnd::Done, 4096, true, std::nullopt},
        {"write without verify", "AT89C51", WriteChip, bufferHolds(image), OperationEnd::Done, 4096, std::nullopt,
         std::nullopt},
        {"write, a byte refused", "AT89C51", WriteChip,
         [&](Rig& r) { r.buffer.text = HexText(image); r.emulator().knobs().failAtByte = 10; },
         OperationEnd::Failed, 0, std::nullopt, std::nullopt},
        {"write, the erase fails", "AT89C51", WriteChip,
         [&](Rig& r) { r.buffer.text = HexText(image); r.emulator().knobs().eraseFails = true; },
         OperationEnd::Failed, 0, std::nullopt, std::nullopt},
        {"write, image larger than the chip", "AT89C51", WriteChip, bufferHolds(TestImage(4097)), OperationEnd::Failed, 0,
         std::nullopt, std::nullopt},
        {"read, silent programmer, the user stops", "AT89C51", ReadChip,
         [](Rig& r) { r.emulator().knobs().silent = true; }, OperationEnd::Stopped, 0, std::nullopt, std::nullopt},
        {"read, no chip selected", "AT89C51", ReadChip, [](Rig& r) { r.selection.clearChip(); }, OperationEnd::Failed, 0,
         std::nullopt, std::nullopt},
        {"open, cancelled", "AT89C51", LoadProgramFile, [](Rig& r) { r.host.openChoices.push_back(std::nullopt); },
         OperationEnd::Cancelled, 0, std::nullopt, std::nullopt},
        {"save, cancelled", "AT89C51", SaveProgramFile,
         [&](Rig& r) { r.buffer.text = HexText(image); r.host.saveChoices.push_back(std::nullopt); },
         OperationEnd::Cancelled, 0, std::nullopt, std::nullopt},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, so knobs, queued dialog answers and buffer contents cannot leak
        // into the next one.
        Rig rig;
        rig.select(c.chip);
        rig.connect();
        // Must follow select() and connect(): a programmer silenced earlier could not answer the
        // handshake, and a chip cleared earlier would be selected again.
        c.prepare(rig);
        const OperationResult result = RunOperation(rig.ctx, c.op);
        EXPECT_EQ(int(result.end), int(c.end));
        // ok() holds for Done alone, so a verify that finds a difference is not ok, although it
        // ran to its end.
        EXPECT_EQ(result.ok(), c.end == OperationEnd::Done);
        if (c.end == OperationEnd::Done || c.end == OperationEnd::Differs) {
            EXPECT_EQ(result.bytes, c.bytes);
        }
        // Comparing the optionals themselves also proves absence: a result holding false does not
        // equal nullopt.
        EXPECT_EQ(result.verifiedSame, c.verifiedSame);
        EXPECT_EQ(result.firstDifference, c.firstDifference);
        // The outcome the window keeps is the result's message.
        if (c.end != OperationEnd::Cancelled) {
            // Guards lastResult() against an empty list. A cancelled operation is left out of this
            // check. A failure here ends the whole test, so later rows do not run.
            ASSERT_FALSE(rig.host.results.empty());
            EXPECT_EQ(result.message, rig.host.lastResult());
        }
        // The context keeps what the runner returned.
        EXPECT_EQ(int(rig.ctx.result.end), int(result.end));
    }
}

// The signature's result carries the reply, its decoding and the chip it
// selected; the lock of an AVR chip keeps the identification that follows it.
TEST(HowOperationsEnd, TheSignatureReadIsInTheResult)
{
    Rig rig;
    rig.select("ATMega8");
    rig.connect();
    const OperationResult result = RunOperation(rig.ctx, IdentifySignature);
    EXPECT_TRUE(result.ok());
    // The expected reply is asked of the emulator for the family and chip now selected, so no
    // signature bytes are written out here.
    const QByteArray expected = rig.emulator().signatureOf(rig.state.familyCode, rig.selection.selectedChipIndex());
    EXPECT_EQ(result.signature, expected);
    ASSERT_FALSE(result.signatureLines.isEmpty());
    EXPECT_EQ(result.signatureLines.first(), QString::fromLatin1(expected));
    EXPECT_TRUE(result.signatureLines.contains(QStringLiteral("ATMega8")));
    // Stops the test before the dereference below if no chip was identified.
    ASSERT_TRUE(result.identifiedPosition);
    EXPECT_EQ(*result.identifiedPosition, FindChip(QStringLiteral("ATMega8"))->position);

    // A programmer that never answers the signature: failed, and nothing decoded.
    Rig silent;
    silent.select("ATMega8");
    silent.connect();
    // Set after connect(), so the handshake succeeds and only the signature request goes
    // unanswered.
    silent.emulator().knobs().signatureSilent = true;
    const OperationResult none = RunOperation(silent.ctx, IdentifySignature);
    EXPECT_EQ(int(none.end), int(OperationEnd::Failed));
    EXPECT_TRUE(none.signature.isEmpty());
    EXPECT_FALSE(none.identifiedPosition);
}
