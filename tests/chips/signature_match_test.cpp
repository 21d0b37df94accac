#include "chips/signature_match.h"

#include <gtest/gtest.h>

namespace {

QStringList Names(const std::vector<const ChipEntry*>& chips)
{
    QStringList names;
    for (const ChipEntry* chip : chips)
        names << QString::fromLatin1(chip->name);
    return names;
}

struct Case {
    const char* reply;
    QStringList chips;
};

TEST(SignatureMatch, TheCatalogueChipsEachReplyNames)
{
    const Case cases[] = {
        {"1E9307E1D9FFFF", {"ATMega8"}},
        {"1E5106", {"AT89S51"}},
        {"1E51FF", {"AT89C51"}},         // any other pair 3
        {"1E51", {"AT89C51"}},           // pair 3 missing: still "any other"
        {"1E9502", {"ATMega32"}},
        {"1E9609", {"ATMega644"}},
        {"1E910A", {"ATTiny2313"}},
        {"1E8201", {"AT89S8252"}},       // named, though the decoding selects nothing
        {"1E9303", {}},                  // AT90S8535: not in the catalogue
        {"1E93FF", {}},                  // only "Flash 8kb"
        {"1E9500", {}},
        {"1E7777", {}},
        {"15C2FD0072", {"P89C54X2"}},
        {"15C2F8", {"P89C58X2"}},
        {"15C2FE", {"P89C58X2"}},
        {"15C2FA", {"P89C51X2"}},
        {"15C200", {}},
        {"FFFFFFFFFFFFFF", {}},
        {"", {}},
        {"1e9307", {}},                  // the programmer's digits are upper case
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(CatalogueChipsForSignature(QByteArray(c.reply))), c.chips) << c.reply;
}

// Two chips that answer the same signature are both offered, in the order
// of the table; the "any other" row is not among them when exact rows match.
TEST(SignatureMatch, ASharedSignatureGivesEveryChipThatHasIt)
{
    using signature_table::AtmelRow;
    using signature_table::Line;
    const AtmelRow rows[] = {
        {"93", "07", {Line{"Flash 8kb"}, Line{"ATMega8"}}, 8, signature_table::kOrderA},
        {"93", "07", {Line{"Flash 8kb"}, Line{"ATMega88"}}, 9, signature_table::kOrderA},
        {"93", nullptr, {Line{"Flash 8kb"}, Line{"ATMega8535"}}, -1, signature_table::kOrderA},
    };
    EXPECT_EQ(Names(CatalogueChipsForSignature("1E9307E1D9FFFF", rows)), (QStringList{"ATMega8", "ATMega88"}));
    EXPECT_EQ(Names(CatalogueChipsForSignature("1E9399", rows)), (QStringList{"ATMega8535"}));
}

// Every chip the real table selects by name is a chip the lookup finds.
TEST(SignatureMatch, EveryRowThatSelectsAChipFindsIt)
{
    for (const signature_table::AtmelRow& row : signature_table::AtmelRows()) {
        if (row.position < 0 || !row.pair3)
            continue;
        const QByteArray reply = QByteArray("1E") + row.pair2 + row.pair3;
        const auto chips = CatalogueChipsForSignature(reply);
        ASSERT_EQ(chips.size(), 1u) << reply.constData();
        EXPECT_EQ(chips.front()->position, row.position) << reply.constData();
    }
}

} // namespace
