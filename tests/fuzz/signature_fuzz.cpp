// The decoding of a signature reply, for every group and chip of the
// catalogue. The first byte picks the chip selected in the list (and whether
// name_chip still names it); the rest is the reply, any bytes at all.
#include "fuzz_support.h"

#include "base/hex_pair.h"
#include "chips/catalogue.h"
#include "chips/signature.h"

#include <vector>

namespace {

const std::vector<const ChipEntry*>& AllChips()
{
    static const std::vector<const ChipEntry*> chips = [] {
        std::vector<const ChipEntry*> all;
        for (const QString& group : GroupNames())
            for (const ChipEntry& chip : ChipsOfGroup(group))
                all.push_back(&chip);
        return all;
    }();
    return chips;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const int pick = in.byte();
    const std::vector<const ChipEntry*>& chips = AllChips();
    const ChipEntry& chip = *chips[std::size_t(pick) % chips.size()];
    const QString group = QString::fromLatin1(chip.group);
    const QString name = QString::fromLatin1(chip.name);
    // Identification can run after the list text was typed over.
    const QString listText = (pick / chips.size()) % 2 ? QStringLiteral("AT") : name;
    const QByteArray reply = in.rest();

    ChipConfig before;
    before.byte1 = 0x11;
    before.byte2 = 0x22;
    before.byte3 = 0x33;
    before.byte4 = 0x44;
    const SignatureResult result = DecodeSignature(reply, group, listText, name, before);

    FUZZ_CHECK(result.caption.endsWith(name));
    FUZZ_CHECK(result.messageText.startsWith(QString::fromLatin1(reply)));
    // Every configuration byte is a byte, taken from the reply or kept.
    for (const int b : {result.config.byte1, result.config.byte2, result.config.byte3, result.config.byte4})
        FUZZ_CHECK(b >= 0 && b <= 255);
    if (result.selectPosition) {
        FUZZ_CHECK(*result.selectPosition >= 0 && *result.selectPosition < 32);
    }
    // Decoding depends on nothing but its arguments.
    const SignatureResult again = DecodeSignature(reply, group, listText, name, before);
    FUZZ_CHECK(again.messageText == result.messageText && again.selectPosition == result.selectPosition);
    for (int n = 1; n <= 8; ++n)
        FUZZ_CHECK(SignaturePair(reply, n).size() <= 2);
    return 0;
}
