/*
 * Checks what DecodeSignature makes of a signature reply, a text of hex digits read two at a time
 * as numbered pairs: a message text, an optional list position to select and four configuration
 * bytes. The early pairs identify the chip, while pairs 4 to 7 can supply the configuration; bytes
 * that a rule does not touch keep their earlier value. The tests call it mostly through Decode and
 * build the expected message with Joined. One table of Atmel rows drives two tests, one for the
 * full result and one that compares the selected position with the catalogue. The positions are
 * plain indexes into ChipsOfGroup, so reordering the catalogue breaks expectations here.
 */
#include "chips/catalogue.h"
#include "chips/signature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The texts the message window should show, written out in Unicode.
const QString kAtmelLine = QString::fromUtf8(" Hãng sản xuất Atmel ");
// The blanks at both ends of the two maker lines belong to the expected text, since messages are
// compared whole.
const QString kPhilipsLine = QString::fromUtf8(" Hãng sản xuất Philips ");
const QString kIspLine = QString::fromUtf8("Nạp theo chuẩn ISP");
const QString kNotIdentifiedLine = QString::fromUtf8("Không nhận dạng được chip");

// The group constants are converted once here because DecodeSignature and ChipsOfGroup are called
// with QString groups throughout.
const QString kAvr = QString::fromLatin1(kGroupAvr);
const QString kMcs51 = QString::fromLatin1(kGroupMcs51);
const QString kPhilips = QString::fromLatin1(kGroupPhilips);

// Hands one chip name to both name parameters of DecodeSignature. Tests that check configuration
// bytes pass their own earlier bytes instead of relying on the default.
SignatureResult Decode(const QByteArray& reply, const QString& group = kAvr,
                       const QString& chip = QStringLiteral("ATMega8"),
                       const ChipConfig& before = ChipConfig{7, 8, 9, 10})
{
    return DecodeSignature(reply, group, chip, chip, before);
}

// The message text the reply and the lines should give: lines joined by a
// carriage return (character 13).
QString Joined(const QString& reply, const QStringList& lines)
{
    QString text = reply;
    // The separator goes in front of each line, so the text never ends with an added one, and an
    // empty list gives back the bare reply.
    for (const QString& line : lines)
        text += QChar(13) + line;
    return text;
}

// The reply identifies an AT89S51, yet the caption must keep the name passed in, AT89C1051.
TEST(Signature, CaptionNamesTheChipShownWhenTheCommandWasSent)
{
    const SignatureResult r =
        DecodeSignature("1E5106", kMcs51, QStringLiteral("AT89C1051"), QStringLiteral("AT89C1051"), {});
    EXPECT_EQ(r.caption, QStringLiteral("Signature of AT89C1051"));
}

// Pair 2 is 51 and pair 3 is 06, which together mean AT89S51; other values of pair 3 after 51 give
// AT89C51 and no ISP line, as the rows 5100 and 51FF below show.
TEST(Signature, At89S51HasMakerNameAndIspLinesAndSelectsPosition9)
{
    const SignatureResult r = Decode("1E5106", kMcs51, QStringLiteral("AT89C1051"));
    EXPECT_EQ(r.messageText, Joined("1E5106", {kAtmelLine, "AT89S51", kIspLine}));
    // The assertion ends the test here when there is no position, because dereferencing an empty
    // optional on the next line would be undefined.
    ASSERT_TRUE(r.selectPosition.has_value());
    EXPECT_EQ(*r.selectPosition, 9);
}

TEST(Signature, LinesAreSeparatedByCarriageReturnOnly)
{
    const SignatureResult r = Decode("1E5106", kMcs51);
    // One separator each for the maker, name and ISP lines; the reply itself comes first and has
    // none before it.
    EXPECT_EQ(r.messageText.count(QChar(13)), 3);
    EXPECT_FALSE(r.messageText.contains(QChar(10)));
}

// Order A puts pair 6 in byte 1, pair 4 in byte 2, pair 5 in byte 3 and pair 7 in byte 4. Here
// pairs 4 to 7 are E1, D9, FF, FF, which gives 255, 225, 217, 255. The chip passed in is ATTiny13,
// so the result also shows that the reply decides, not the earlier selection.
TEST(Signature, Atmega8ReplyFillsConfigInOrderA)
{
    const SignatureResult r = Decode("1E9307E1D9FFFF", kAvr, QStringLiteral("ATTiny13"), ChipConfig{0, 0, 0, 0});
    EXPECT_EQ(r.messageText, Joined("1E9307E1D9FFFF", {kAtmelLine, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(r.selectPosition, std::optional<int>(8));
    EXPECT_EQ(r.config, (ChipConfig{255, 225, 217, 255}));
}

// The chip text serves twice: as the last message line and as the name expected at that index of
// the AVR catalogue.
struct SelectCase {
    const char* reply;
    const char* flashLine;
    const char* chip;
    int position;
};

TEST(Signature, AvrChipsSelectTheirCataloguePositions)
{
    const SelectCase cases[] = {
        {"1E9502", "Flash 32kb", "ATMega32", 11},
        {"1E9404", "Flash 16kb", "ATMega162", 14},
        {"1E9602", "Flash 64kb", "ATMega64", 12},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.reply);
        const SignatureResult r = Decode(c.reply);
        EXPECT_EQ(r.messageText, Joined(c.reply, {kAtmelLine, c.flashLine, c.chip}));
        EXPECT_EQ(r.selectPosition, std::optional<int>(c.position));
        // Ties the number to the catalogue itself, so an entry inserted before this one makes the
        // test fail even if the decoder is unchanged.
        EXPECT_EQ(QString::fromLatin1(ChipsOfGroup(kAvr)[std::size_t(c.position)].name), QString::fromLatin1(c.chip));
    }
}

// A chip can be recognised by name and still have no position to select; the empty optional tells
// the caller to leave the list alone.
TEST(Signature, NamedChipsOutsideTheListLeaveTheSelection)
{
    const SignatureResult s8252 = Decode("1E8201", kMcs51, QStringLiteral("AT89C51"));
    EXPECT_EQ(s8252.messageText, Joined("1E8201", {kAtmelLine, "AT89S8252"}));
    EXPECT_FALSE(s8252.selectPosition.has_value());

    const SignatureResult s8535 = Decode("1E9303");
    EXPECT_EQ(s8535.messageText, Joined("1E9303", {kAtmelLine, "Flash 8kb", "AT90S8535"}));
    EXPECT_FALSE(s8535.selectPosition.has_value());
}

// Pairs 91 06 match no named chip, but the 2 kb family fills the configuration anyway. Order B is
// the plain one: pairs 4, 5, 6, 7 go to bytes 1, 2, 3, 4.
TEST(Signature, Unknown2kbChipStillFillsConfigInOrderB)
{
    const SignatureResult r = Decode("1E910611223344", kAvr, QStringLiteral("ATMega8"), ChipConfig{9, 9, 9, 9});
    EXPECT_EQ(r.messageText, Joined("1E910611223344", {kAtmelLine, "Flash 2kb"}));
    EXPECT_FALSE(r.selectPosition.has_value());
    EXPECT_EQ(r.config, (ChipConfig{0x11, 0x22, 0x33, 0x44}));

    // Without configuration pairs every byte of order B becomes 0.
    const SignatureResult shortReply = Decode("1E9106", kAvr, QStringLiteral("ATMega8"), ChipConfig{9, 9, 9, 9});
    EXPECT_EQ(shortReply.config, (ChipConfig{0, 0, 0, 0}));
}

TEST(Signature, NoChipWithAvrGroupFillsConfigAndSaysNotIdentified)
{
    // Fourteen characters make seven pairs of FF, so pairs 4 to 7 are present and each reads as
    // 255. The earlier bytes 1 to 4 differ from that, which shows that all four were replaced.
    const QByteArray reply(14, 'F');
    const SignatureResult r = Decode(reply, kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(r.messageText, Joined(QString::fromLatin1(reply), {kNotIdentifiedLine}));
    EXPECT_FALSE(r.messageText.contains(kAtmelLine));
    EXPECT_FALSE(r.selectPosition.has_value());
    EXPECT_EQ(r.config, (ChipConfig{255, 255, 255, 255}));
}

// When the first pair is not 1E, the chip name passed in chooses the byte order within the AVR
// group. The four small chips take pairs 4 and 5 into bytes 1 and 2 and keep bytes 3 and 4; the
// other names tried use order A, so pair 6, here 33, lands in byte 1.
TEST(Signature, NonAtmelReplyInAvrGroupUsesOrderAOrThePairsOfTheSmallChips)
{
    struct Case {
        const char* chip;
        ChipConfig expected;
    };
    // Pairs 4 to 7: 11, 22, 33, 44; before: 5, 6, 7, 8.
    const Case cases[] = {
        {"ATTiny13", {0x11, 0x22, 7, 8}},
        {"ATTiny15", {0x11, 0x22, 7, 8}},
        {"AT90S1200", {0x11, 0x22, 7, 8}},
        {"AT90S2313", {0x11, 0x22, 7, 8}},
        {"ATTiny2313", {0x33, 0x11, 0x22, 0x44}},
        {"ATMega8", {0x33, 0x11, 0x22, 0x44}},
        {"attiny13", {0x33, 0x11, 0x22, 0x44}},  // names match case-sensitively
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        const SignatureResult r = Decode("00000011223344", kAvr, QString::fromLatin1(c.chip), ChipConfig{5, 6, 7, 8});
        EXPECT_EQ(r.config, c.expected);
        EXPECT_EQ(r.messageText, QStringLiteral("00000011223344"));  // no line
        EXPECT_FALSE(r.selectPosition.has_value());
    }
}

// The same reply as in the AVR test above, but under MCS51 the pairs are not used: bytes 1 and 2
// become 0, and bytes 3 and 4 keep their earlier 3 and 4.
TEST(Signature, NonAtmelReplyOutsideAvrGroupOnlyClearsTheFirstTwoBytes)
{
    const QByteArray reply(14, 'F');
    const SignatureResult r = Decode(reply, kMcs51, QStringLiteral("AT89C51"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(r.config, (ChipConfig{0, 0, 3, 4}));
    EXPECT_EQ(r.messageText, Joined(QString::fromLatin1(reply), {kNotIdentifiedLine}));
}

// Pair 1 is 15 for Philips. Pair 3, FD, gives the name and position 2, pair 4, 00, the lock line,
// and pair 5, 72, the clock line. The configuration is not read from the reply; its first two
// bytes are cleared.
TEST(Signature, PhilipsReplyShowsNameLockAndClockAndSelectsBySize)
{
    const SignatureResult r = Decode("15A7FD0072", kPhilips, QStringLiteral("P89C51X2"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(r.messageText,
              Joined("15A7FD0072", {kPhilipsLine, QString::fromUtf8("Tên chip : P89C54BX"), "Not Lock bit",
                                    "Bit config wasn't programmed : 12 clk "}));
    EXPECT_EQ(r.selectPosition, std::optional<int>(2));
    EXPECT_EQ(r.config, (ChipConfig{0, 0, 3, 4}));
}

// Pairs 3, 4 and 5 are judged separately, and a pair that matches nothing just leaves out its
// line. With FB, 00, FA there is no name and no position, but the lock and clock lines still
// appear. In these rows the 12 clk line comes with 72, 76, 7A and 7F, the 6 clk line with F2, F6
// and FA, and 73 gives neither.
TEST(Signature, PhilipsRulesTable)
{
    struct Case {
        const char* pair3;
        const char* pair4;
        const char* pair5;
        std::vector<QString> lines;  // after the maker line
        std::optional<int> position;
    };
    const QString p58 = QString::fromUtf8("Tên chip : P89C58BX");
    const QString p54 = QString::fromUtf8("Tên chip : P89C54BX");
    const QString p52 = QString::fromUtf8("Tên chip : P89C52BX");
    const QString p51 = QString::fromUtf8("Tên chip : P89C51BX");
    const QString clk12 = QStringLiteral("Bit config wasn't programmed : 12 clk ");
    const QString clk6 = QStringLiteral("Bit config was programmed : 6 clk");
    const Case cases[] = {
        {"F8", "01", "76", {p58, "LOCK BIT 1", clk12}, 3},
        {"FE", "02", "7A", {p58, "LOCK BIT 2", clk12}, 3},
        {"FD", "03", "7F", {p54, "LOCK BIT 3", clk12}, 2},
        {"FC", "00", "F2", {p52, "Not Lock bit", clk6}, 1},
        {"FA", "04", "F6", {p51, clk6}, 0},
        {"FB", "00", "FA", {"Not Lock bit", clk6}, std::nullopt},
        {"fd", "0f", "7f", {}, std::nullopt},  // lower case matches nothing
        {"F9", "FF", "73", {}, std::nullopt},
        {"FA", "00", "72", {p51, "Not Lock bit", clk12}, 0},
    };
    for (const Case& c : cases) {
        // Pair 2 stays 00 here, whereas the test above has A7 there and gets the same name for FD.
        const QByteArray reply = QByteArray("1500") + c.pair3 + c.pair4 + c.pair5;
        SCOPED_TRACE(reply.constData());
        const SignatureResult r = Decode(reply, kPhilips, QStringLiteral("P89C58X2"));
        QStringList lines{kPhilipsLine};
        for (const QString& line : c.lines)
            lines << line;
        EXPECT_EQ(r.messageText, Joined(QString::fromLatin1(reply), lines));
        EXPECT_EQ(r.selectPosition, c.position);
    }
}

// The message names a BX chip while the list holds X2 entries, so the position can't be checked
// against the message text; the expected entry is written out for each value of pair 3.
TEST(Signature, PhilipsPositionsNameTheEntryOfTheSameSize)
{
    const struct {
        const char* pair3;
        const char* entry;
    } cases[] = {{"F8", "P89C58X2"}, {"FE", "P89C58X2"}, {"FD", "P89C54X2"}, {"FC", "P89C52X2"}, {"FA", "P89C51X2"}};
    for (const auto& c : cases) {
        // The reply ends after pair 3, so the position must not depend on the lock and clock
        // pairs.
        const SignatureResult r = Decode(QByteArray("1500") + c.pair3, kPhilips, QStringLiteral("P89C51X2"));
        ASSERT_TRUE(r.selectPosition.has_value()) << c.pair3;
        EXPECT_EQ(QString::fromLatin1(ChipsOfGroup(kPhilips)[std::size_t(*r.selectPosition)].name),
                  QString::fromLatin1(c.entry));
    }
}

// Pair 4 goes to byte 1, pair 6 to byte 2 and pair 5 to byte 3, so A1, B2, C3 become A1, C3, B2.
// Pair 7, D4, is not used and byte 4 keeps its 4.
TEST(Signature, Attiny13RowReadsPairs4To6)
{
    const SignatureResult r = Decode("1E9007A1B2C3D4", kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(r.messageText, Joined("1E9007A1B2C3D4", {kAtmelLine, "Flash 1kb", "ATTiny13"}));
    EXPECT_EQ(r.selectPosition, std::optional<int>(0));
    EXPECT_EQ(r.config, (ChipConfig{0xA1, 0xC3, 0xB2, 4}));
}

// Every row of the Atmel table, with configuration pairs 10, 20, 30, 40 and
// the earlier bytes 1, 2, 3, 4.
enum class Fill { None, A, B, Small, Tiny13 };

// A null pointer in lines stands for kIspLine, whose Vietnamese letters do not fit the Latin-1
// text that the other entries are read as.
struct AtmelCase {
    const char* pairs23;
    std::vector<const char*> lines;  // after the maker line
    int position;                    // -1: no change
    Fill fill;
};

// The results are written out for pairs 10, 20, 30, 40 and earlier bytes 1, 2, 3, 4, so
// EveryAtmelRow must keep using exactly those inputs.
ChipConfig Expected(Fill fill)
{
    switch (fill) {
    case Fill::None: return {0, 0, 3, 4};
    case Fill::A: return {0x30, 0x10, 0x20, 0x40};
    case Fill::B: return {0x10, 0x20, 0x30, 0x40};
    case Fill::Small: return {0x10, 0x20, 3, 4};
    case Fill::Tiny13: return {0x10, 0x30, 0x20, 4};
    }
    // Reached only by a value outside the enumerators; it gives the function a return on every
    // path.
    return {};
}

// Besides the named chips, the rows pin down what happens when pair 3 is unknown, and this differs
// by family. 9002 and 9207 show the flash size but read no configuration, while 9301, 9407 and
// 9603 do the same and fill it in order A. 9503 fills it without any flash line, and 9700 gives
// the maker line alone. The row 910a shows that a lower-case digit misses the ATTiny2313 entry but
// still counts as the 2 kb family.
const AtmelCase kAtmelCases[] = {
    {"5106", {"AT89S51", nullptr}, 9, Fill::None},
    {"5100", {"AT89C51"}, 3, Fill::None},
    {"51FF", {"AT89C51"}, 3, Fill::None},
    {"5206", {"AT89S52", nullptr}, 10, Fill::None},
    {"5201", {"AT89C52"}, 4, Fill::None},
    {"1100", {"AT89C1051"}, 0, Fill::None},
    {"11AB", {"AT89C1051"}, 0, Fill::None},
    {"2106", {"AT89C2051"}, 1, Fill::None},
    {"4155", {"AT89C4051"}, 2, Fill::None},
    {"6100", {"AT89LV51"}, 6, Fill::None},
    {"6200", {"AT89LV52"}, 7, Fill::None},
    {"6500", {"AT89LV55"}, 8, Fill::None},
    {"8201", {"AT89S8252"}, -1, Fill::None},
    {"9001", {"Flash 1kb", "AT90S1200"}, 2, Fill::Small},
    {"9006", {"Flash 1kb", "ATTiny15"}, 1, Fill::Small},
    {"9007", {"Flash 1kb", "ATTiny13"}, 0, Fill::Tiny13},
    {"9002", {"Flash 1kb"}, -1, Fill::None},
    {"9101", {"Flash 2kb", "AT90S2313"}, 3, Fill::B},
    {"910A", {"Flash 2kb", "ATTiny2313"}, 4, Fill::B},
    {"910a", {"Flash 2kb"}, -1, Fill::B},
    {"9205", {"Flash 4kb", "ATMega48"}, 7, Fill::A},
    {"9207", {"Flash 4kb"}, -1, Fill::None},
    {"9307", {"Flash 8kb", "ATMega8"}, 8, Fill::A},
    {"9308", {"Flash 8kb", "ATMega8535"}, 6, Fill::A},
    {"9303", {"Flash 8kb", "AT90S8535"}, -1, Fill::A},
    {"9306", {"Flash 8kb", "ATMega8515"}, 5, Fill::A},
    {"930A", {"Flash 8kb", "ATMega88"}, 9, Fill::A},
    {"9301", {"Flash 8kb"}, -1, Fill::A},
    {"9403", {"Flash 16kb", "ATMega16"}, 10, Fill::A},
    {"9404", {"Flash 16kb", "ATMega162"}, 14, Fill::A},
    {"9405", {"Flash 16kb", "ATMega165"}, 15, Fill::A},
    {"9410", {"Flash 16kb", "ATMega165"}, 15, Fill::A},
    {"9406", {"Flash 16kb", "ATMega168"}, 16, Fill::A},
    {"9407", {"Flash 16kb"}, -1, Fill::A},
    {"9502", {"Flash 32kb", "ATMega32"}, 11, Fill::A},
    {"9507", {"Flash 40kb", "ATMega406"}, 13, Fill::A},
    {"9503", {}, -1, Fill::A},
    {"9602", {"Flash 64kb", "ATMega64"}, 12, Fill::A},
    {"9609", {"Flash 64kb", "ATMega644"}, 17, Fill::A},
    {"9603", {"Flash 64kb"}, -1, Fill::A},
    {"9700", {}, -1, Fill::None},
    {"5006", {}, -1, Fill::None},
    {"0000", {}, -1, Fill::None},
};

TEST(Signature, EveryAtmelRow)
{
    for (const AtmelCase& c : kAtmelCases) {
        const QByteArray reply = QByteArray("1E") + c.pairs23 + "10203040";
        SCOPED_TRACE(reply.constData());
        // The AVR group is passed even for the 89 family rows. With an Atmel reply the row found
        // decides the configuration, so Fill::None still clears bytes 1 and 2 here, unlike a reply
        // with a foreign first pair in this group.
        const SignatureResult r = Decode(reply, kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
        QStringList lines{kAtmelLine};
        for (const char* line : c.lines)
            lines << (line ? QString::fromLatin1(line) : kIspLine);
        EXPECT_EQ(r.messageText, Joined(QString::fromLatin1(reply), lines));
        EXPECT_EQ(r.selectPosition, c.position < 0 ? std::nullopt : std::optional<int>(c.position));
        EXPECT_EQ(r.config, Expected(c.fill));
    }
}

TEST(Signature, EverySelectedPositionShowsTheNameOfItsCatalogueEntry)
{
    // The group of the identified chip: MCS51 for the 89 family, AVR otherwise.
    for (const AtmelCase& c : kAtmelCases) {
        // Without a position there is no catalogue entry to compare.
        if (c.position < 0)
            continue;
        SCOPED_TRACE(c.pairs23);
        const QByteArray reply = QByteArray("1E") + c.pairs23;
        const SignatureResult r = Decode(reply);
        const QStringList lines = r.messageText.split(QChar(13));
        // Index 0 is the reply and index 1 the maker line. The name follows at index 2, or at
        // index 3 when a flash line comes between: 9307 gives the reply, the maker, Flash 8kb,
        // then ATMega8.
        const QString shownName = lines.size() > 2 && lines[2].startsWith(QStringLiteral("Flash")) ? lines[3] : lines[2];
        // Positions count within a group, so the same number means different chips: 0 is AT89C1051
        // in MCS51 but ATTiny13 in AVR.
        const QString group = shownName.startsWith(QStringLiteral("AT89")) ? kMcs51 : kAvr;
        const auto chips = ChipsOfGroup(group);
        // Must come before the indexing below, which would read past the end if the position were
        // too large.
        ASSERT_LT(std::size_t(c.position), chips.size());
        EXPECT_EQ(QString::fromLatin1(chips[std::size_t(c.position)].name), shownName);
    }
}

TEST(Signature, ShortPairsFollowTheHexPairRule)
{
    // 13 characters: pair 7 is the single "A", read as AA.
    const SignatureResult r13 = Decode("1E9307E1D9FFA", kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(r13.config, (ChipConfig{255, 225, 217, 0xAA}));
    EXPECT_EQ(r13.selectPosition, std::optional<int>(8));

    // Pairs 5 to 7 missing: empty pairs give 0.
    const SignatureResult r8 = Decode("1E9307E1", kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
    // Only pair 4, E1, is there, and order A puts it in byte 2 as 225. The missing pairs overwrite
    // the other bytes with 0 instead of keeping 1, 3 and 4.
    EXPECT_EQ(r8.config, (ChipConfig{0, 225, 0, 0}));
}

TEST(Signature, HostileRepliesNeverCrash)
{
    QByteArray megabyte("1E9307");
    megabyte.append(QByteArray(1 << 20, 'Z'));
    // The length is given because a zero byte ends a plain C string; the finished reply has eight
    // bytes with the zero in the fourth place.
    QByteArray withNul("1E9", 3);
    withNul.append('\0');
    withNul.append("07\xFF\x80", 4);

    // Covers empty and cut-off replies, raw bytes in place of digits, and characters that are not
    // hex. The literal with \xC3\xA9 is split in two because a hex escape takes in every hex digit
    // after it, so E1D9 would otherwise join the escape.
    const std::vector<QByteArray> replies = {
        QByteArray(),
        QByteArray("1"),
        QByteArray("1E9"),
        QByteArray("1E9307E1D9FFF"),
        megabyte,
        QByteArray("\x1E\x93\x07\xE1\xD9\xFF\xFF"),
        QByteArray("1E93\xC3\xA9" "E1D9FFFF"),
        withNul,
        QByteArray("1e9307e1d9ffff"),
        QByteArray("15fd0072"),
        QByteArray("ff"),
    };
    // An empty group and one that is none of the three constants must be handled too. With eleven
    // replies and three chip names this makes 165 calls.
    const QString groups[] = {kAvr, kMcs51, kPhilips, QString(), QStringLiteral("Serial")};
    const QString chips[] = {QStringLiteral("ATMega8"), QStringLiteral("ATTiny13"), QString()};
    for (const QByteArray& reply : replies) {
        for (const QString& group : groups) {
            for (const QString& chip : chips) {
                const SignatureResult r = DecodeSignature(reply, group, chip, chip, ChipConfig{1, 2, 3, 4});
                // The message always starts with the whole reply, byte for byte.
                EXPECT_TRUE(r.messageText.startsWith(QString::fromLatin1(reply)));
                // The range must hold even when a pair is not valid hex. The earlier bytes 1 to 4
                // lie within it, so a byte that is kept passes as well.
                for (int byte : {r.config.byte1, r.config.byte2, r.config.byte3, r.config.byte4}) {
                    EXPECT_GE(byte, 0);
                    EXPECT_LE(byte, 255);
                }
            }
        }
    }
}

TEST(Signature, LowerCaseRepliesMatchNoTableEntry)
{
    // 1e is not taken as the Atmel pair 1E, so no maker line appears and the bytes follow the rule
    // for other replies outside the AVR group.
    const SignatureResult atmel = Decode("1e9307e1d9ffff", kMcs51, QStringLiteral("AT89C51"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(atmel.messageText, QStringLiteral("1e9307e1d9ffff"));
    EXPECT_FALSE(atmel.selectPosition.has_value());
    EXPECT_EQ(atmel.config, (ChipConfig{0, 0, 3, 4}));

    // Pair 1, 15, has no letters and still matches, as do 00 and 72; only fd fails, which drops
    // the name line and the position.
    const SignatureResult philips = Decode("15a7fd0072", kPhilips, QStringLiteral("P89C51X2"));
    EXPECT_EQ(philips.messageText, Joined("15a7fd0072", {kPhilipsLine, "Not Lock bit",
                                                        "Bit config wasn't programmed : 12 clk "}));
    EXPECT_FALSE(philips.selectPosition.has_value());

    // In the AVR group the bytes still come from the pairs, lower-case digits
    // with their values (the identification hands the decoding upper case).
    const SignatureResult avr = Decode("ff00005fa500A0", kAvr, QStringLiteral("ATMega8"), ChipConfig{1, 2, 3, 4});
    EXPECT_EQ(avr.messageText, QStringLiteral("ff00005fa500A0"));
    EXPECT_EQ(avr.config, (ChipConfig{0, 0x5F, 0xA5, 0xA0}));
}

TEST(Signature, NonAsciiBytesAreShownOneCharacterPerByte)
{
    // E9 80 is an incomplete UTF-8 sequence, so the expected characters E9 and 80 appear only if
    // each byte is mapped directly to the character with its code.
    const QByteArray reply("FF\xE9\x80", 4);
    const SignatureResult r = Decode(reply, kMcs51, QStringLiteral("AT89C51"));
    QString expected;
    expected += QStringLiteral("FF");
    expected += QChar(0xE9);
    expected += QChar(0x80);
    EXPECT_EQ(r.messageText, Joined(expected, {kNotIdentifiedLine}));
}

// Pairs count from 1, and pair n starts at character 2(n - 1). Pair 4 begins at the last character
// and comes back as a single E; the doubling seen with the 13-character reply belongs to reading
// the number. Pair 0 and pairs past the end are empty.
TEST(Signature, PairsAreTakenByPosition)
{
    const QByteArray reply("1E9307E");
    EXPECT_EQ(SignaturePair(reply, 1), QByteArray("1E"));
    EXPECT_EQ(SignaturePair(reply, 3), QByteArray("07"));
    EXPECT_EQ(SignaturePair(reply, 4), QByteArray("E"));
    EXPECT_EQ(SignaturePair(reply, 5), QByteArray());
    EXPECT_EQ(SignaturePair(reply, 1000000), QByteArray());
    EXPECT_EQ(SignaturePair(reply, 0), QByteArray());
}

} // namespace
