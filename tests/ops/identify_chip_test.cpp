#include "ops/operations.h"
#include "signature_lock_bench.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace sigbench;

// The Signature button: the chip the reply names offered where the decoding
// did not settle it, and an identification with no chip picked.

namespace {

Bench WithReply(const char* reply)
{
    EmulatorKnobs knobs;
    knobs.signatureReply = reply;
    return Bench(knobs);
}

TEST(IdentifyChip, AChipTheDecodingDoesNotSelectIsOfferedAndTakenOnlyWhenChosen)
{
    // AT89S8252 answers a signature the decoding names without selecting it.
    for (const bool take : {true, false}) {
        Bench b = WithReply("1E8201");
        b.select("AT89S51");
        if (take)
            b.host.chipChoices.push_back(0);
        IdentifyChip(b.ctx);

        ASSERT_EQ(b.host.chipQuestions.size(), 1u);
        EXPECT_EQ(b.host.chipQuestions[0].chips, QStringList{"AT89S8252"});
        EXPECT_TRUE(b.host.chipQuestions[0].text.contains(QStringLiteral("1E8201")));
        EXPECT_TRUE(b.host.chipQuestions[0].text.contains(QStringLiteral("AT89S8252")));
        // Asked after the signature's own message.
        EXPECT_LT(b.host.indexOf("showMessage:"), b.host.indexOf("askChipChoice:AT89S8252"));
        EXPECT_EQ(b.session.selection().chipName(), take ? QStringLiteral("AT89S8252") : QStringLiteral("AT89S51"));
        EXPECT_EQ(b.state.flashSize, take ? 8192.0 : 4096.0);
        // One request on the line, whatever the user takes.
        EXPECT_EQ(b.emulator().commands().size(), 1u);
    }
}

TEST(IdentifyChip, AChipTheDecodingSelectedIsNotAskedAbout)
{
    Bench b = WithReply("1E9403FFFFFFFF");  // ATMega16, ATMega8 picked
    b.select("ATMega8");
    IdentifyChip(b.ctx);
    EXPECT_TRUE(b.host.chipQuestions.empty());
    EXPECT_EQ(b.session.selection().chipName(), QStringLiteral("ATMega16"));
}

// With no chip picked, an AVR group is read through the request of a chip
// every AVR answers, and the chip found is selected.
TEST(IdentifyChip, WithNoChipPickedAnAvrIsReadThroughTheProbeChip)
{
    struct Case {
        const char* reply;
        const char* chip;
        bool configKept;  // the chip is of the probe's family
    };
    const Case cases[] = {
        {"1E9403E1D9FFFF", "ATMega16", true},
        {"1E90076AFFFF", "ATTiny13", false},
    };
    for (const Case& c : cases) {
        Bench b = WithReply(c.reply);
        b.select("ATMega8");
        b.session.selection().clearChip();
        IdentifyChip(b.ctx);

        EXPECT_EQ(b.sent(), Frame('E', 13, 8, 0, 32, 0)) << c.chip;
        EXPECT_EQ(b.session.selection().chipName(), QLatin1String(c.chip));
        EXPECT_TRUE(b.ctx.result.ok());
        EXPECT_EQ(b.config.readFrom.isEmpty(), !c.configKept) << c.chip;
    }
}

TEST(IdentifyChip, WithNoChipPickedNothingFoundLeavesNoChip)
{
    Bench b = WithReply("FFFFFFFFFFFFFF");
    b.select("ATTiny13");
    b.session.selection().clearChip();
    IdentifyChip(b.ctx);
    EXPECT_EQ(b.session.selection().selectedChipIndex(), -1);
    EXPECT_EQ(b.state.flashSize, 1024.0);  // the sizes of before, not the probe's
    EXPECT_EQ(b.session.selection().sizeChipCaption(), QStringLiteral("1024"));
    EXPECT_TRUE(b.host.chipQuestions.empty());
}

// The MCS51 chips are read in ways of their own: nothing is sent until one is picked.
TEST(IdentifyChip, WithNoChipPickedAGroupWithoutAProbeIsRefused)
{
    Bench b = WithReply("1E5106");
    b.select("AT89S51");
    b.session.selection().clearChip();
    IdentifyChip(b.ctx);
    EXPECT_TRUE(b.sent().isEmpty());
    EXPECT_FALSE(b.ctx.result.ok());
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, VniToUnicode(texts::kPickChipFirst));
}

} // namespace
